// The inputs of a counting that the operator types: the source, the collection date, the
// banknotes, the inventory and the note. The main window and the save confirmation window show
// the same block of them; each window changes them through the operations of its logic.
#pragma once

#include <QDate>
#include <QString>

namespace zoren::counting {

struct CountingInputs {
  QString source;                           // the source picker's text (`DBLookupComboBox1`): the source's TYP
  QDate collectionDate;                     // `DateTimePicker1`
  QString banknotes = QStringLiteral("0");  // `bankovky`
  QString inventory = QStringLiteral("0");  // `inventura`
  QString note;                             // `Edit_Data`
};

// The inputs typed as text.
enum class CountingInput { Banknotes, Inventory, Note };

inline QString& inputText(CountingInputs& inputs, CountingInput which) {
  switch (which) {
    case CountingInput::Banknotes: return inputs.banknotes;
    case CountingInput::Inventory: return inputs.inventory;
    case CountingInput::Note: break;
  }
  return inputs.note;
}

// A logic that holds a block of counting inputs; every change is announced to its window.
class CountingInputsEditor {
 public:
  [[nodiscard]] virtual const CountingInputs& inputs() const = 0;
  virtual void selectSource(const QString& source) = 0;
  virtual void setCollectionDate(const QDate& date) = 0;
  virtual void setInput(CountingInput which, const QString& text) = 0;

 protected:
  ~CountingInputsEditor() = default;
};

}  // namespace zoren::counting
