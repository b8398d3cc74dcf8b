/*
 * Each setter stores its value into inputs_ and then calls changed(), so every edit is announced
 * to the window showing the editor.
 */
#include "counting/counting_inputs.h"

namespace zoren::counting {

void CountingInputsEditor::selectSource(const QString& source) {
  inputs_.source = source;
  changed();
}

void CountingInputsEditor::setCollectionDate(const QDate& date) {
  inputs_.collectionDate = date;
  changed();
}

void CountingInputsEditor::setInput(CountingInput which, const QString& text) {
  inputText(inputs_, which) = text;
  changed();
}

}  // namespace zoren::counting
