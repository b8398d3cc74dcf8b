// The busy cursor on screen: twelve frames of a spinner drawn at start, shown as the application's
// override cursor by the frame shell::NTCursor holds (0: the override is removed and the normal
// cursors return).
#pragma once

#include "platform/observable.h"

#include <QCursor>
#include <QObject>

#include <array>

namespace zoren::shell {

class NTCursor;

class TNTCursor final : public QObject {
  Q_OBJECT
 public:
  static constexpr int kSize = 32;
  // Renders `logic` from now on; it must outlive this object.
  explicit TNTCursor(NTCursor& logic, QObject* parent = nullptr);
  // Removes the override cursor if it is still set.
  ~TNTCursor() override;
  TNTCursor(const TNTCursor&) = delete;
  TNTCursor& operator=(const TNTCursor&) = delete;

  // Frame 1 … 12.
  [[nodiscard]] const QCursor& frameCursor(int frame) const { return frames_.at(static_cast<std::size_t>(frame - 1)); }

 private:
  void render();

  NTCursor& logic_;
  std::array<QCursor, 12> frames_;
  int shown_ = 0;  // the frame now set as the override cursor, 0 for none
  platform::Subscription subscription_;
};

}  // namespace zoren::shell
