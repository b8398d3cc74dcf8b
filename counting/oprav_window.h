// The save confirmation window `oprav` (`Toprav`) on screen: borderless and modal, with the red
// title "OPRAVA\r\n ZADÁNÍ", its own source picker `DBLookupComboBox1` (TYP, UMISTNENI and ZNACKA
// of each source in the drop-down list), the collection date `DateTimePicker1`, the banknotes
// `bankovky`, the inventory `Inventura`, the note `Edit_Data`, and the question answered by
// `BitBtn1` "&Ano" or `BitBtn2` "&Ne" (the default button). It renders counting::Oprav:
// the block of inputs edits the logic's copy of them, and the buttons are forwarded to it.
#pragma once

#include "platform/observable.h"

#include <QDialog>

namespace zoren::counting {

class CountingInputsBlock;
class Oprav;

class Toprav final : public QDialog {
  Q_OBJECT

 public:
  // Renders `logic` from now on; it must outlive the window.
  explicit Toprav(Oprav& logic, QWidget* parent = nullptr);

 public slots:
  // Escape does nothing: the window is left only by answering.
  void reject() override {}

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void render();

  Oprav& logic_;
  CountingInputsBlock* inputs_;
  platform::Subscription subscription_;
};

}  // namespace zoren::counting
