// The login window `vstup` (`Tvstup`) on screen: a dialog frame without caption buttons on a teal
// background, across the bottom of the screen, with the worker list `DBLookupComboBox1`, the
// password `Edit1` (shown as "*"), "Vstoupit" (`BitBtn1`, the default button), the exit button
// `BitBtn2` and the version label. It renders shell::Vstup and forwards the choices to it.
#pragma once

#include "platform/observable.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace zoren::shell {

class Vstup;

class Tvstup final : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kScreenMargin = 10;
  static constexpr int kBottomGap = 20;
  // Renders `logic` from now on; it must outlive the window.
  explicit Tvstup(Vstup& logic, QWidget* parent = nullptr);

 public slots:
  // Escape does nothing: the only ways out are a valid login and the exit button.
  void reject() override {}

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void render();
  // Across the bottom of the screen, frame included: Left 10, Width screen − 20,
  // Top screen − height − 20.
  void placeOnScreen();

  Vstup& logic_;
  QComboBox* workers_;
  QLineEdit* password_;
  platform::Subscription subscription_;
};

}  // namespace zoren::shell
