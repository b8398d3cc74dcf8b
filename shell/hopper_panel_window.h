// One hopper panel of the main window (`Panel1` … `Panel6`, channels Z … U from left to right):
// the coin value label (`zzzzvaha` …), the vertical fill bar (`zzzzplnost` …) with the hopper fill
// written inside it, and the capacity label (`zzzzkos` …). It renders one
// counting::HopperDisplay; the blinking of a full hopper shows as the value label's colour and
// the panel's bevel.
#pragma once

#include "settings/channel.h"

#include <QFrame>
#include <QString>

class QLabel;

namespace zoren::counting {
struct HopperDisplay;
}

namespace zoren::shell {

// A vertical green progress bar from 0 to 100 with its caption drawn inside, across the middle.
class FillBar final : public QWidget {
  Q_OBJECT
 public:
  explicit FillBar(QWidget* parent = nullptr);
  // Shows `position` (clamped to 0 … 100) and `caption`; repaints only on a change.
  void showFill(int position, const QString& caption);
  [[nodiscard]] int position() const { return position_; }
  [[nodiscard]] const QString& caption() const { return caption_; }
  [[nodiscard]] QSize sizeHint() const override { return {48, 120}; }
  [[nodiscard]] QSize minimumSizeHint() const override { return {24, 40}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int position_ = 0;
  QString caption_;
};

class HopperPanel final : public QFrame {
  Q_OBJECT
 public:
  // `Panel<panelNumber>` for `channel`; the child names follow the channel's letter.
  HopperPanel(int panelNumber, settings::Channel channel, QWidget* parent = nullptr);
  void render(const counting::HopperDisplay& display);

 private:
  QLabel* value_;
  FillBar* fill_;
  QLabel* capacity_;
};

// The channel shown by `Panel<panelNumber>` (1 … 6): Z at the left to U at the right.
[[nodiscard]] constexpr settings::Channel channelOfPanel(int panelNumber) {
  return settings::kChannels[static_cast<std::size_t>(settings::kChannelCount - panelNumber)];
}

}  // namespace zoren::shell
