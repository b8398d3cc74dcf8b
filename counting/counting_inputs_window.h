// The block of counting inputs on screen, shared by the main window's counting panel and the save
// confirmation window: the source picker `DBLookupComboBox1` (TYP, UMISTNENI and ZNACKA of each
// source in its drop-down list), the collection date `DateTimePicker1`, the banknotes `bankovky`,
// the inventory and the note `Edit_Data`. It renders a CountingInputsEditor and forwards every
// edit to it through the editor's operations; its owner calls render() when the logic changes.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include <functional>

class QDateEdit;
class QStandardItemModel;

namespace zoren::counting {

class CountingInputsEditor;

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

class CountingInputsBlock final : public QWidget {
  Q_OBJECT
 public:
  // What differs between the windows that show the block.
  struct Look {
    QString inventoryName;  // the inventory's control: `inventura` on the main window, `Inventura` in `oprav`
    QString dateFormat;     // the collection date's display format
  };

  // Renders `logic`, which must outlive the block; `sourceRows` gives the source picker's rows.
  CountingInputsBlock(CountingInputsEditor& logic, std::function<QList<QStringList>()> sourceRows, const Look& look,
                      QWidget* parent = nullptr);
  // Shows the logic's inputs again.
  void render();
  [[nodiscard]] SourcePicker& sourcePicker() { return *source_; }

 private:
  CountingInputsEditor& logic_;
  SourcePicker* source_;
  QDateEdit* date_;
  QLineEdit* banknotes_;
  QLineEdit* inventory_;
  QLineEdit* note_;
};

}  // namespace zoren::counting
