/*
 * Table model holding a sliding window of a dataset's rows, each stored as a bookmark with the
 * column values read when it was visited. reanchor() rereads up to kBatchRows rows on each side of
 * the current record, and fetchMore and fetchEarlier extend the window at either end. A short read
 * sets atStart_ or atEnd_ to record that the table's edge was reached. Selection from the view
 * moves the table through setCurrentRow, while the observer methods follow the table's own moves
 * and reanchor whenever the current record is outside the window. moving_ and changing_ keep these
 * paths, and the views' fetch requests during resets, from re-entering one another.
 */
#include "admin/records/dataset_model.h"

#include "records/field_dates.h"
#include "reports/report_text.h"

#include <QFont>

#include <algorithm>

namespace zoren::records {
namespace {

// Converts the field's variant value to a QVariant of the matching Qt type; any other alternative
// gives an invalid QVariant.
QVariant valueOf(const storage::TField& field) {
  const storage::FieldValue value = field.Value();
  if (const auto* text = std::get_if<std::string>(&value)) return QString::fromStdString(*text);
  if (const auto* real = std::get_if<double>(&value)) return *real;
  if (const auto* whole = std::get_if<std::int64_t>(&value)) return static_cast<qlonglong>(*whole);
  if (const auto* flag = std::get_if<bool>(&value)) return *flag;
  if (std::holds_alternative<storage::DayNumber>(value)) return dateOf(field);
  return {};
}

}  // namespace

DataSetModel::DataSetModel(storage::TDataSet& table, std::vector<GridColumn> columns, QLocale locale, QObject* parent)
    : QAbstractTableModel(parent), table_(table), columns_(std::move(columns)), locale_(std::move(locale)) {
  table_.addObserver(this);
  reanchor();
}

DataSetModel::~DataSetModel() { table_.removeObserver(this); }

int DataSetModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const QVariant& value = rows_[static_cast<std::size_t>(index.row())].values[static_cast<std::size_t>(index.column())];
  const auto type = value.typeId();
  switch (role) {
    case Qt::DisplayRole:
      // Numbers go out as finished texts, so that no view adds group separators to them.
      if (type == QMetaType::Double) return reports::plainNumber(value.toDouble(), 2, locale_);
      if (type == QMetaType::LongLong) return QString::number(value.toLongLong());
      if (type == QMetaType::QDate) return reports::numericDate(value.toDate());
      // Booleans show no text; they appear as a check box through the check-state role.
      if (type == QMetaType::Bool) return {};
      return value;
    case Qt::CheckStateRole:
      if (type == QMetaType::Bool) return value.toBool() ? Qt::Checked : Qt::Unchecked;
      return {};
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(columns_[static_cast<std::size_t>(index.column())].alignment);
    default: return {};
  }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  switch (role) {
    case Qt::DisplayRole: return columns_[static_cast<std::size_t>(section)].title;
    case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    case Qt::FontRole: {
      QFont bold;
      bold.setBold(true);
      return bold;
    }
    default: return {};
  }
}

bool DataSetModel::browsing() const { return table_.Active() && table_.State() == storage::DataSetState::Browse; }

std::vector<QVariant> DataSetModel::currentValues() const {
  std::vector<QVariant> values;
  values.reserve(fields_.size());
  for (const storage::TField* field : fields_) values.push_back(valueOf(*field));
  return values;
}

std::vector<DataSetModel::Row> DataSetModel::readRows(const storage::TBookmark& from, bool forward, int count) {
  std::vector<Row> read;
  // Each visited bookmark is stored with the field values read during its callback.
  table_.VisitRows(from, forward, count, [&](const storage::TBookmark& bookmark) {
    read.push_back({bookmark, currentValues()});
  });
  // Rows read backwards are reversed so that rows_ stays in table order.
  if (!forward) std::reverse(read.begin(), read.end());
  return read;
}

void DataSetModel::reanchor() {
  // changing_ stays set through the whole reset, so the views cannot fetch while the rows are
  // rebuilt.
  changing_ = true;
  beginResetModel();
  rows_.clear();
  fields_.clear();
  atStart_ = atEnd_ = true;
  currentRow_ = -1;
  if (table_.Active()) {
    for (const GridColumn& column : columns_) fields_.push_back(&table_.FieldByName(column.field));
    // Outside browsing, or on an empty table, the model holds no rows and no current row.
    if (browsing() && !table_.IsEmpty()) {
      const storage::TBookmark current = table_.GetBookmark();
      // With the current record tenth in the table, 9 earlier rows come back, fewer than 64, so
      // atStart_ is set and the current row is 9; reading exactly 64 leaves the flag clear until a
      // later fetch finds nothing.
      rows_ = readRows(current, false, kBatchRows);
      atStart_ = rows_.size() < static_cast<std::size_t>(kBatchRows);
      currentRow_ = static_cast<int>(rows_.size());
      rows_.push_back({current, currentValues()});
      std::vector<Row> after = readRows(current, true, kBatchRows);
      atEnd_ = after.size() < static_cast<std::size_t>(kBatchRows);
      std::move(after.begin(), after.end(), std::back_inserter(rows_));
    }
  }
  endResetModel();
  changing_ = false;
  // The signal is sent after the reset ends, so the view selects a row that already exists.
  emit currentRowChanged(currentRow_);
}

bool DataSetModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && !atEnd_ && !rows_.empty() && !changing_ && browsing();
}

void DataSetModel::fetchMore(const QModelIndex& parent) {
  if (!canFetchMore(parent)) return;
  // Rows are read after the last one held; a short batch sets atEnd_, and an empty one inserts
  // nothing.
  std::vector<Row> more = readRows(rows_.back().bookmark, true, kBatchRows);
  atEnd_ = more.size() < static_cast<std::size_t>(kBatchRows);
  if (more.empty()) return;
  const int first = rowCount();
  changing_ = true;
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(more.size()) - 1);
  std::move(more.begin(), more.end(), std::back_inserter(rows_));
  endInsertRows();
  changing_ = false;
}

bool DataSetModel::canFetchEarlier() const { return !atStart_ && !rows_.empty() && !changing_ && browsing(); }

int DataSetModel::fetchEarlier() {
  if (!canFetchEarlier()) return 0;
  std::vector<Row> earlier = readRows(rows_.front().bookmark, false, kBatchRows);
  atStart_ = earlier.size() < static_cast<std::size_t>(kBatchRows);
  const int count = static_cast<int>(earlier.size());
  if (count == 0) return 0;
  changing_ = true;
  beginInsertRows(QModelIndex(), 0, count - 1);
  rows_.insert(rows_.begin(), std::make_move_iterator(earlier.begin()), std::make_move_iterator(earlier.end()));
  // The current row keeps pointing at the same record once rows are inserted above it.
  if (currentRow_ >= 0) currentRow_ += count;
  endInsertRows();
  changing_ = false;
  return count;
}

int DataSetModel::rowOf(const storage::TBookmark& bookmark) const {
  const auto found =
      std::find_if(rows_.begin(), rows_.end(), [&](const Row& row) { return row.bookmark.record == bookmark.record; });
  return found == rows_.end() ? -1 : static_cast<int>(found - rows_.begin());
}

void DataSetModel::setCurrent(int row) {
  if (row == currentRow_) return;
  currentRow_ = row;
  emit currentRowChanged(row);
}

bool DataSetModel::setCurrentRow(int row) {
  if (!browsing() || row < 0 || row >= rowCount()) return false;
  if (row == currentRow_) return true;
  // moving_ keeps the notifications GotoBookmark causes from being handled here; the flag is
  // cleared before an exception is passed on.
  moving_ = true;
  try {
    table_.GotoBookmark(rows_[static_cast<std::size_t>(row)].bookmark);
  } catch (...) {
    moving_ = false;
    throw;
  }
  moving_ = false;
  // The table may be empty or land on a record outside the held rows; then the window is read
  // again, otherwise only the current row moves.
  const int now = table_.IsEmpty() ? -1 : rowOf(table_.GetBookmark());
  if (now < 0) {
    reanchor();
  } else {
    setCurrent(now);
  }
  return true;
}

void DataSetModel::dataSetChanged() {
  if (moving_) return;
  // In edit or insert state a change leaves the rows as they are; they are read again once the
  // table is browsing or closed.
  if (!table_.Active() || browsing()) reanchor();
}

void DataSetModel::dataSetScrolled() {
  if (moving_ || !browsing()) return;
  const int row = table_.IsEmpty() ? -1 : rowOf(table_.GetBookmark());
  if (row < 0) {
    reanchor();
  } else {
    setCurrent(row);
  }
}

void DataSetModel::recordChanged(const storage::TField* /*field*/) {
  // The record being inserted is not among the rows, so its changes are not shown; otherwise the
  // current row's values are reread and its whole row repainted.
  if (currentRow_ < 0 || table_.State() == storage::DataSetState::Insert) return;
  rows_[static_cast<std::size_t>(currentRow_)].values = currentValues();
  emit dataChanged(index(currentRow_, 0), index(currentRow_, columnCount() - 1));
}

}  // namespace zoren::records
