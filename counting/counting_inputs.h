// The inputs of a counting that the operator types: the source, the collection date, the
// banknotes, the inventory and the note. The main window and the save confirmation window show
// the same block of them; each window changes them through the operations of its logic.
#pragma once

#include "platform/observable.h"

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

// A logic that holds a block of counting inputs: the operations a window changes them with, each
// announced to the window.
class CountingInputsEditor : public platform::Observable {
 public:
  [[nodiscard]] const CountingInputs& inputs() const { return inputs_; }
  void selectSource(const QString& source);
  void setCollectionDate(const QDate& date);
  void setInput(CountingInput which, const QString& text);

 protected:
  CountingInputsEditor() = default;
  ~CountingInputsEditor() = default;

  CountingInputs inputs_;
};

}  // namespace zoren::counting
