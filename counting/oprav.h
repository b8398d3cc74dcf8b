// The save confirmation window (`oprav`, class `Toprav`, caption "Opravení zadání"): shown by the
// stop prompt's "Chybné počítání". It holds its own copies of the main window's inputs, lets the
// operator correct them, and asks "Uložit počítání jako správné?". "&Ano" takes the corrected
// inputs over and saves the counting as correct; "&Ne" (the default button) saves it as wrong
// with the main window's inputs as they were. Either answer saves: the window has no way out
// without saving.
#pragma once

#include "counting/form1.h"
#include "platform/observable.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace zoren::platform {
class Scheduler;
}

namespace zoren::counting {

class CountingSaver;

class Oprav final : public CountingInputsEditor {
 public:
  inline static const QString kCaption = QStringLiteral("Opravení zadání");
  inline static const QString kTitle = QStringLiteral("OPRAVA\r\n ZADÁNÍ");
  inline static const QString kQuestion = QStringLiteral("Uložit počítání jako správné?");
  inline static const QString kYesCaption = QStringLiteral("&Ano");  // `BitBtn1`
  inline static const QString kNoCaption = QStringLiteral("&Ne");    // `BitBtn2`, the default button
  // The window's top sits this far below the top of the main counting panel.
  static constexpr int kBelowPanelTop = 15;

  // Every reference must outlive the window.
  Oprav(Form1& counting, CountingSaver& saver, platform::Scheduler& scheduler);

  // Shows the window modally: FormActivate, then events run until an answer closes it.
  void showModal();

  // Each time the window is shown: placed at the counting panel, the main window's inputs copied
  // into its own controls.
  void FormActivate();
  // "&Ano": its inputs back to the main window, save as correct, close.
  void BitBtn1Click();
  // "&Ne": save as wrong with the main window's inputs, close; this window's changes are dropped.
  void BitBtn2Click();

  // Its controls `DBLookupComboBox1`, `DateTimePicker1`, `bankovky`, `Inventura` and `Edit_Data`
  // show its own copy of the main window's inputs (CountingInputsEditor).

  // The rows of its source picker, as the main window's picker lists them: TYP, UMISTNENI and
  // ZNACKA of each source. The main window gives them; until then there are none.
  using SourceRows = std::function<QList<QStringList>()>;
  void setSourceRows(SourceRows rows) { sourceRows_ = std::move(rows); }
  [[nodiscard]] QList<QStringList> sourceRows() const { return sourceRows_ ? sourceRows_() : QList<QStringList>{}; }

  [[nodiscard]] bool visible() const { return visible_; }
  [[nodiscard]] int left() const { return left_; }
  [[nodiscard]] int top() const { return top_; }

 private:
  void close();

  Form1& counting_;
  CountingSaver& saver_;
  platform::Scheduler& scheduler_;
  SourceRows sourceRows_;
  bool visible_ = false;
  int left_ = 0;
  int top_ = 0;
};

}  // namespace zoren::counting
