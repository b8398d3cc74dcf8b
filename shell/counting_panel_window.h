// The counting panel `panel` of the main window: the inputs of the current counting (the source
// picker `DBLookupComboBox1`, the collection date `DateTimePicker1`, `bankovky`, `inventura`,
// `Edit_Data`), the current sum `sumicka` with the currency `kacky`, the hopper total
// `Soucetvpytli`, the speed `rychlost`, the worker `delnik`, and the buttons `spust`, `reverse`,
// `resetovac` and `odhlaseni`. It renders the console's counting part (the main window calls
// `render` on every change) and forwards every edit and click to it.
#pragma once

#include "counting/counting_inputs_window.h"

#include <QFrame>

class QLabel;
class QPushButton;

namespace zoren::shell {

class Console;

class CountingPanel final : public QFrame {
  Q_OBJECT
 public:
  static constexpr int kSumPixels = 64;
  // Shows `console`, which must outlive the panel, and forwards the operator's edits and clicks.
  explicit CountingPanel(Console& console, QWidget* parent = nullptr);
  // Shows the console's state again; the main window calls it on every change.
  void render();
  [[nodiscard]] counting::SourcePicker& sourcePicker() { return inputs_->sourcePicker(); }

 private:
  Console& console_;
  counting::CountingInputsBlock* inputs_;
  QLabel* sum_;
  QLabel* currency_;
  QLabel* hopperTotal_;
  QLabel* speed_;
  QLabel* worker_;
  QPushButton* spust_;
  QPushButton* reverse_;
  QPushButton* reset_;
};

}  // namespace zoren::shell
