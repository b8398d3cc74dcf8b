/*
 * Builds the on-screen block of counting inputs and the source picker it uses. Edits flow one way:
 * a widget's user signal calls the editor's operation, and the owner later calls render().
 * render() writes the editor's values back only where they differ, so a redraw during typing
 * leaves the cursor and selection alone. The picker keeps a three-column model filled by a
 * row-supplying function. It fills again on every drop-down, on reload(), and when asked to show a
 * source it does not yet hold.
 */
#include "counting/counting_inputs_window.h"

#include "counting/counting_inputs.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

namespace zoren::counting {
namespace {

constexpr int kSourceColumns = 3;  // TYP, UMISTNENI, ZNACKA

// Puts `text` into `line` only when it differs, so the operator's cursor stays where it is.
void showText(QLineEdit& line, const QString& text) {
  if (line.text() != text) line.setText(text);
}

template <typename Widget>
Widget* named(Widget* widget, const QString& name) {
  widget->setObjectName(name);
  return widget;
}

QLabel* caption(const char* text, QWidget* parent) { return new QLabel(QString::fromUtf8(text), parent); }

}  // namespace

void SelectAllLineEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // After the click that brought the focus has placed the cursor.
  QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

SourcePicker::SourcePicker(std::function<QList<QStringList>()> rows, QWidget* parent)
    : QComboBox(parent), rows_(std::move(rows)), model_(new QStandardItemModel(0, kSourceColumns, this)) {
  setModel(model_);
  // Column 0, the TYP, is both the text shown in the closed box and the column rowOf searches.
  setModelColumn(0);
  setMaxVisibleItems(kRowsShown);
  // A table view as the drop-down shows all three columns of each row, and a click selects the
  // whole row.
  auto* list = new QTableView(this);
  list->horizontalHeader()->hide();
  list->verticalHeader()->hide();
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setShowGrid(false);
  list->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  setView(list);
}

void SourcePicker::reload() {
  // currentText() is kept only when a row is selected, so an unselected picker stays unselected
  // after the refill.
  const QString shown = currentIndex() >= 0 ? currentText() : QString();
  fillRows();
  showSource(shown);
}

void SourcePicker::fillRows() {
  model_->removeRows(0, model_->rowCount());
  for (const QStringList& row : rows_()) {
    QList<QStandardItem*> items;
    for (int column = 0; column < kSourceColumns; ++column) {
      // Short rows are padded with empty cells and any columns past the third are dropped, so each
      // model row has exactly three items.
      items << new QStandardItem(column < row.size() ? row.at(column) : QString());
    }
    model_->appendRow(items);
  }
}

int SourcePicker::rowOf(const QString& source) const {
  if (source.isEmpty()) return -1;
  // Exact match in column 0 only; with duplicate TYPs the first row wins.
  const QList<QStandardItem*> found = model_->findItems(source, Qt::MatchExactly, 0);
  return found.isEmpty() ? -1 : found.first()->row();
}

void SourcePicker::showSource(const QString& source) {
  int row = rowOf(source);
  // A nonempty source that is absent, and is not already recorded as missing, triggers a refill.
  // Example: showing "A" when it is absent refills; if "A" is still absent, missing_ becomes "A"
  // and the next showSource("A") skips the refill. Finding it clears missing_.
  if (!source.isEmpty() && row < 0 && source != missing_) {
    fillRows();
    row = rowOf(source);
    missing_ = row < 0 ? source : QString();
  }
  // A row of -1 clears the selection, so an empty or unknown source shows nothing.
  if (currentIndex() != row) setCurrentIndex(row);
}

void SourcePicker::showPopup() {
  // The rows are read before the list opens, so sources added meanwhile appear; reload() keeps the
  // shown source selected.
  reload();
  QComboBox::showPopup();
}

CountingInputsBlock::CountingInputsBlock(CountingInputsEditor& logic, std::function<QList<QStringList>()> sourceRows,
                                         const Look& look, QWidget* parent)
    : QWidget(parent), logic_(logic) {
  source_ = named(new SourcePicker(std::move(sourceRows), this), QStringLiteral("DBLookupComboBox1"));
  source_->reload();
  date_ = named(new QDateEdit(this), QStringLiteral("DateTimePicker1"));
  date_->setCalendarPopup(true);
  date_->setDisplayFormat(look.dateFormat);
  banknotes_ = named(new SelectAllLineEdit(this), QStringLiteral("bankovky"));
  // Only an optional minus and digits are accepted, and an empty text is allowed while typing.
  banknotes_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), banknotes_));
  inventory_ = named(new SelectAllLineEdit(this), look.inventoryName);
  // At most one decimal separator, "." or ",", with digits optional on either side of it.
  inventory_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*([.,][0-9]*)?")), inventory_));
  note_ = named(new QLineEdit(this), QStringLiteral("Edit_Data"));
  note_->setToolTip(QStringLiteral("Poznámka k počítání"));

  auto* inputs = new QGridLayout(this);
  inputs->setContentsMargins(0, 0, 0, 0);
  inputs->addWidget(caption("Zdroj:", this), 0, 0);
  inputs->addWidget(caption("Umístění:", this), 0, 1);
  inputs->addWidget(caption("Typ:", this), 0, 2);
  inputs->addWidget(source_, 1, 0, 1, 4);
  inputs->addWidget(caption("Datum výběru mincí:", this), 2, 0, 1, 2);
  inputs->addWidget(date_, 2, 2, 1, 2);
  inputs->addWidget(caption("Bankovky:", this), 3, 0);
  inputs->addWidget(banknotes_, 3, 1);
  inputs->addWidget(caption("Inventura:", this), 3, 2);
  inputs->addWidget(inventory_, 3, 3);
  inputs->addWidget(caption("Poznámka:", this), 4, 0);
  inputs->addWidget(note_, 4, 1, 1, 3);
  inputs->setRowStretch(5, 1);
  inputs->setVerticalSpacing(4);

  // activated is emitted only for the operator's choice, not for setCurrentIndex in showSource, so
  // rendering never feeds back into the logic; choosing the same source again is not reported.
  connect(source_, &QComboBox::activated, this, [this](int row) {
    const QString source = source_->itemText(row);
    if (source != logic_.inputs().source) logic_.selectSource(source);
  });
  // dateChanged also fires when render() sets the date; the comparison keeps that echo from
  // reaching the logic.
  connect(date_, &QDateEdit::dateChanged, this, [this](QDate date) {
    if (date != logic_.inputs().collectionDate) logic_.setCollectionDate(date);
  });
  const auto editsInput = [this](QLineEdit* line, CountingInput input) {
    // textEdited, unlike textChanged, is not emitted by setText in render(), so only typing
    // reaches the logic.
    connect(line, &QLineEdit::textEdited, this, [this, input](const QString& text) { logic_.setInput(input, text); });
  };
  editsInput(banknotes_, CountingInput::Banknotes);
  editsInput(inventory_, CountingInput::Inventory);
  editsInput(note_, CountingInput::Note);
  render();
}

void CountingInputsBlock::render() {
  const CountingInputs& inputs = logic_.inputs();
  source_->showSource(inputs.source);
  // An invalid date in the logic leaves the date editor showing whatever it had.
  if (inputs.collectionDate.isValid() && date_->date() != inputs.collectionDate) date_->setDate(inputs.collectionDate);
  showText(*banknotes_, inputs.banknotes);
  showText(*inventory_, inputs.inventory);
  showText(*note_, inputs.note);
}

}  // namespace zoren::counting
