// The jam recovery wizard `blokovani` (`Tblokovani`, caption "blokovani") on screen: a fixed,
// modal dialog with the three pages "Uvod", "Nulovani" and "aaa", the six hopper boxes `bbz` …
// `bbu` (channels Z … U from left to right) on the second page, and the button bar `NextBtn`
// "&Další >" (default), `CloseBtn` "Zavřít" (cancel) and `konecnik` "Dokončit - spustit motor".
// It renders counting::Blokovani and forwards the clicks to it.
#pragma once

#include "counting/current_counting.h"
#include "platform/observable.h"

#include <QDialog>

class QCheckBox;
class QPushButton;
class QStackedWidget;

namespace zoren::counting {

class Blokovani;

class Tblokovani final : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kPageWidth = 620;

  // Renders `logic` from now on; it must outlive the window.
  explicit Tblokovani(Blokovani& logic, QWidget* parent = nullptr);

 public slots:
  // Escape: the cancel button "Zavřít".
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* uvodPage();
  QWidget* nulovaniPage();
  QWidget* hotovoPage();
  void render();

  Blokovani& logic_;
  QStackedWidget* pages_;
  QPushButton* next_;
  QPushButton* close_;
  QPushButton* konecnik_;
  PerChannel<QCheckBox*> boxes_{};
  platform::Subscription subscription_;
};

}  // namespace zoren::counting
