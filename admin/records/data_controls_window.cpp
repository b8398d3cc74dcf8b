/*
 * Qt widgets that draw the records logic and pass operator actions back to it. The grid shows a
 * DataSetModel, forwards row selection to setCurrentRow, and follows the model's currentRowChanged
 * signal and its resets. The navigator builds one tool button per button the Navigator lists and
 * re-enables them on each notification. The edit, check box and date edit subscribe to
 * BoundFields, rerender on every change and send operator changes through setText, setChecked and
 * setDate. While rendering, each widget blocks or filters its own signals, so a programmatic
 * update is not sent back as an operator change.
 */
#include "admin/records/data_controls_window.h"

#include "admin/records/dataset_model.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>

namespace zoren::records {
namespace {

// The picture and the object name of each navigator button.
struct ButtonLook {
  QStyle::StandardPixmap picture;
  const char* text;
  const char* name;
};

// Maps a navigator button to its standard icon, a fallback text and its object name; the final
// return covers values outside the enum.
ButtonLook lookOf(NavigatorButton button) {
  switch (button) {
    case NavigatorButton::First: return {QStyle::SP_MediaSkipBackward, "|◀", "First"};
    case NavigatorButton::Prior: return {QStyle::SP_MediaSeekBackward, "◀", "Prior"};
    case NavigatorButton::Next: return {QStyle::SP_MediaSeekForward, "▶", "Next"};
    case NavigatorButton::Last: return {QStyle::SP_MediaSkipForward, "▶|", "Last"};
    case NavigatorButton::Insert: return {QStyle::SP_FileDialogNewFolder, "+", "Insert"};
    case NavigatorButton::Delete: return {QStyle::SP_TrashIcon, "−", "Delete"};
    case NavigatorButton::Edit: return {QStyle::SP_FileDialogDetailedView, "✎", "Edit"};
    case NavigatorButton::Post: return {QStyle::SP_DialogApplyButton, "✔", "Post"};
    case NavigatorButton::Cancel: return {QStyle::SP_DialogCancelButton, "✘", "Cancel"};
    case NavigatorButton::Refresh: return {QStyle::SP_BrowserReload, "↻", "Refresh"};
  }
  return {QStyle::SP_CustomBase, "", ""};
}

}  // namespace

DBGrid::DBGrid(DataSetModel& model, QWidget* parent) : QTableView(parent), model_(model) {
  setModel(&model_);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setAlternatingRowColors(true);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setStretchLastSection(true);
  // following_ keeps the selection this class sets itself from being sent back to the table; when
  // the model refuses a move, as while a record is edited, the selection returns to the current
  // row.
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
    if (following_ || !current.isValid()) return;
    if (!model_.setCurrentRow(current.row())) selectCurrent(model_.currentRow());
  });
  connect(&model_, &DataSetModel::currentRowChanged, this, [this](int row) { selectCurrent(row); });
  // After a reset the rows are new, so the current row is selected again.
  connect(&model_, &QAbstractItemModel::modelReset, this, [this] { selectCurrent(model_.currentRow()); });
  // Only the top end is handled here; the view itself asks the model for rows at the bottom
  // through fetchMore.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) { readEarlierAtTop(value); });
  selectCurrent(model_.currentRow());
}

void DBGrid::selectCurrent(int row) {
  following_ = true;
  // A row of -1 means no current record, so the selection is cleared.
  if (row < 0) {
    selectionModel()->clearSelection();
  } else {
    const QModelIndex index = model_.index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
  }
  following_ = false;
}

void DBGrid::readEarlierAtTop(int value) {
  if (value != verticalScrollBar()->minimum() || !model_.canFetchEarlier()) return;
  // Rows are inserted above the visible ones; raising the scroll value by their count keeps the
  // same rows in view when the bar counts rows, and moves the bar off its minimum so the next
  // batch waits for the operator to scroll up again.
  const int added = model_.fetchEarlier();
  verticalScrollBar()->setValue(verticalScrollBar()->value() + added);
}

DBNavigator::DBNavigator(Navigator& logic, QWidget* parent) : QWidget(parent), logic_(logic) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  // Buttons are laid out in the order the logic lists them; buttons_ keeps each widget for
  // render() and button().
  for (NavigatorButton which : logic_.buttons()) {
    const ButtonLook look = lookOf(which);
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(look.name));
    button->setIcon(style()->standardIcon(look.picture));
    button->setText(QString::fromUtf8(look.text));
    button->setToolTip(logic_.hint(which));
    button->setAutoRaise(false);
    button->setMinimumSize(28, 26);
    connect(button, &QToolButton::clicked, this, [this, which] { logic_.click(which); });
    layout->addWidget(button);
    buttons_[which] = button;
  }
  subscription_ = logic_.subscribe([this] { render(); });
  render();
}

void DBNavigator::render() {
  // Whether each button is enabled is asked of the logic on every notification.
  for (const auto& [which, button] : buttons_) button->setEnabled(logic_.enabled(which));
}

DBEdit::DBEdit(BoundFields& fields, int control, QWidget* parent)
    : QLineEdit(parent), fields_(fields), control_(control) {
  // A value of 0 means no limit, so the edit then keeps its default maximum.
  if (fields_.maxLength(control_) > 0) setMaxLength(fields_.maxLength(control_));
  // textEdited fires only for the operator's edits, not for setText in render().
  connect(this, &QLineEdit::textEdited, this, [this](const QString& text) { fields_.setText(control_, text); });
  subscription_ = fields_.subscribe([this] { render(); });
  render();
}

void DBEdit::render() {
  setStyleSheet(fields_.refused(control_) ? QStringLiteral("color: #c00000;") : QString());
  // The text is replaced only when it differs, so rerendering while typing does not move the
  // cursor; signals are blocked meanwhile.
  if (text() != fields_.text(control_)) {
    const QSignalBlocker quiet(this);
    setText(fields_.text(control_));
  }
}

DBCheckBox::DBCheckBox(BoundFields& fields, int control, const QString& caption, QWidget* parent)
    : QCheckBox(caption, parent), fields_(fields), control_(control) {
  // clicked fires only on the operator's click; the subscription sets the state with signals
  // blocked, so rendering never writes.
  connect(this, &QCheckBox::clicked, this, [this](bool ticked) { fields_.setChecked(control_, ticked); });
  subscription_ = fields_.subscribe([this] {
    const QSignalBlocker quiet(this);
    setChecked(fields_.checked(control_));
  });
  setChecked(fields_.checked(control_));
}

DBDateEdit::DBDateEdit(BoundFields& fields, int control, QWidget* parent)
    : QDateEdit(parent), fields_(fields), control_(control) {
  setCalendarPopup(true);
  setDisplayFormat(QStringLiteral("d.M.yyyy"));
  // An empty date shows as a blank: the lowest date stands for it.
  setMinimumDate(QDate(1899, 12, 30));
  setSpecialValueText(QStringLiteral(" "));
  connect(this, &QDateEdit::dateChanged, this, [this](QDate date) {
    // The minimum date is turned back into an invalid QDate, the empty date, and a date equal to
    // the field's is not written again.
    const QDate value = date == minimumDate() ? QDate() : date;
    if (value != fields_.date(control_)) fields_.setDate(control_, value);
  });
  subscription_ = fields_.subscribe([this] { render(); });
  render();
}

void DBDateEdit::render() {
  const QDate value = fields_.date(control_);
  const QSignalBlocker quiet(this);
  // An empty field shows the minimum date, which the blank special-value text displays.
  setDate(value.isValid() ? value : minimumDate());
}

}  // namespace zoren::records
