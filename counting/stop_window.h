// The no-source window `stop` (`Tstop`): the dialog "Stop" that says "Není určen zdroj" when the
// machine's motor started with no source chosen. It stays on top, centred on the screen, and its
// OK closes it. It renders the window's visibility held by counting::Form1.
#pragma once

#include "platform/observable.h"

#include <QDialog>

namespace zoren::counting {

class Form1;

class Tstop final : public QDialog {
  Q_OBJECT

 public:
  // Renders the no-source window of `counting` from now on; `counting` must outlive the window.
  explicit Tstop(Form1& counting, QWidget* parent = nullptr);

 public slots:
  // Escape closes the window as OK does.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void render();

  Form1& counting_;
  platform::Subscription subscription_;
};

}  // namespace zoren::counting
