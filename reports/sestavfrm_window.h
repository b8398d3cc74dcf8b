// The window "Součty počítání" (`sestavfrm`, class `Tsestavfrm`) on screen: a dialog with a close
// box, centred, holding the interval pickers `oddata` and `podatum`, the check boxes `detail`,
// `strankovat` and `sloupce`, the column count `koliksl` (changed only by its arrows) with the word
// `sloupectext`, and the buttons `Button1` "Náhled" and `Button2` "Zavřít". It renders
// reports::Sestavfrm and forwards every change to it.
#pragma once

#include "platform/observable.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLabel;
class QSpinBox;

namespace zoren::reports {

class Sestavfrm;

class Tsestavfrm final : public QDialog {
  Q_OBJECT
 public:
  // Renders `logic` from now on; it must outlive the window.
  explicit Tsestavfrm(Sestavfrm& logic, QWidget* parent = nullptr);

 public slots:
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void render();

  Sestavfrm& logic_;
  QDateEdit* oddata_;
  QDateEdit* podatum_;
  QCheckBox* detail_;
  QCheckBox* strankovat_;
  QCheckBox* sloupce_;
  QSpinBox* koliksl_;
  QLabel* sloupectext_;
  platform::Subscription subscription_;
};

}  // namespace zoren::reports
