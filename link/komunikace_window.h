// The communication window `Komunikace` (`TKomunikace`) on screen: the terminal view `Terminal`
// with the received characters, the line lamps `ComLed1` … `ComLed6`, the toggle `Connect`,
// "Setup" (`Button3`) with the port set-up dialog, and OK (`BitBtn1`). It renders
// link::Komunikace and forwards the operator's clicks to it.
#pragma once

#include "platform/observable.h"

#include <QColor>
#include <QDialog>
#include <QStringList>
#include <QWidget>

#include <array>

class QPlainTextEdit;
class QPushButton;

namespace zoren::platform {
class Scheduler;
}

namespace zoren::link {

class Komunikace;

// A small round line-state lamp with its label beside it: lit in its colour, dark otherwise.
class ComLamp final : public QWidget {
  Q_OBJECT

 public:
  ComLamp(const QString& label, const QColor& colour, QWidget* parent = nullptr);

  void setLit(bool lit);
  [[nodiscard]] bool isLit() const { return lit_; }
  [[nodiscard]] const QString& label() const { return label_; }

  [[nodiscard]] QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString label_;
  QColor colour_;
  bool lit_ = false;
};

class TKomunikace final : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kTerminalRows = 7;

  // Renders `logic` from now on and gives it the port set-up dialog, which waits through
  // `scheduler`. Both must outlive the window.
  TKomunikace(Komunikace& logic, platform::Scheduler& scheduler, QWidget* parent = nullptr);

 public slots:
  // Escape: the window closes as OK closes it.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void render();
  void renderTerminal();

  Komunikace& logic_;
  QPushButton* connect_;
  QPushButton* setup_;
  QPushButton* ok_;
  std::array<ComLamp*, 6> lamps_{};
  QPlainTextEdit* terminal_;
  QStringList shownLines_;
  platform::Subscription subscription_;
};

}  // namespace zoren::link
