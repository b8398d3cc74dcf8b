// The query window `cteni` (`Tcteni`, "Kontrolní okno") on screen: the progress bar `teplo`
// filling the window while the start-up queries go out. It renders link::Cteni; it has no
// controls to forward.
#pragma once

#include "platform/observable.h"

#include <QDialog>

class QProgressBar;

namespace zoren::link {

class Cteni;

class Tcteni final : public QDialog {
  Q_OBJECT

 public:
  // Renders `logic` from now on; it must outlive the window.
  explicit Tcteni(Cteni& logic, QWidget* parent = nullptr);

 public slots:
  // Escape does nothing: the window closes itself when the queries are out.
  void reject() override {}

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void render();

  Cteni& logic_;
  QProgressBar* teplo_;
  platform::Subscription subscription_;
};

}  // namespace zoren::link
