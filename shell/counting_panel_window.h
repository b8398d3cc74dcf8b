// The counting panel `panel` of the main window: the inputs of the current counting (the source
// picker `DBLookupComboBox1`, the collection date `DateTimePicker1`, `bankovky`, `inventura`,
// `Edit_Data`), the current sum `sumicka` with the currency `kacky`, the hopper total
// `Soucetvpytli`, the speed `rychlost`, the worker `delnik`, and the buttons `spust`, `reverse`,
// `resetovac` and `odhlaseni`. It renders the console's counting part (the main window calls
// `render` on every change) and forwards every edit and click to it.
#pragma once

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>

#include <functional>

class QDateEdit;
class QLabel;
class QPushButton;
class QStandardItemModel;

namespace zoren::shell {

class Console;

// A line edit that selects its whole text when it gets the focus, so a typed number replaces it.
class SelectAllLineEdit final : public QLineEdit {
  Q_OBJECT
 public:
  using QLineEdit::QLineEdit;

 protected:
  void focusInEvent(QFocusEvent* event) override;
};

// The source picker: a drop-down list of the sources with three columns (TYP, UMISTNENI, ZNACKA);
// the shown text is the TYP. The rows are read afresh each time the list drops down.
class SourcePicker final : public QComboBox {
  Q_OBJECT
 public:
  static constexpr int kRowsShown = 8;
  SourcePicker(std::function<QList<QStringList>()> rows, QWidget* parent = nullptr);
  // Reads the rows again.
  void reload();
  // Shows `source` (empty: no source); a source missing from the rows read last reads them again (once
  // per missing source).
  void showSource(const QString& source);
  void showPopup() override;

 private:
  void fillRows();
  [[nodiscard]] int rowOf(const QString& source) const;

  std::function<QList<QStringList>()> rows_;
  QStandardItemModel* model_;
  QString missing_;  // a source not found even after reading the rows again; not read again for it
};

class CountingPanel final : public QFrame {
  Q_OBJECT
 public:
  static constexpr int kSumPixels = 64;
  // Shows `console`, which must outlive the panel, and forwards the operator's edits and clicks.
  explicit CountingPanel(Console& console, QWidget* parent = nullptr);
  // Shows the console's state again; the main window calls it on every change.
  void render();
  [[nodiscard]] SourcePicker& sourcePicker() { return *source_; }

 private:
  Console& console_;
  SourcePicker* source_;
  QDateEdit* date_;
  QLineEdit* banknotes_;
  QLineEdit* inventory_;
  QLineEdit* note_;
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
