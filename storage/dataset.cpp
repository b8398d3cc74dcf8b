// The dataset layer: state, navigation, editing, filter and calculated fields, observers.
#include "storage/dataset.h"

#include "storage/common.h"
#include "storage/messages.h"

#include <algorithm>

namespace zoren::storage {

TDataSet::TDataSet() = default;
TDataSet::~TDataSet() = default;

// ---- opening and closing --------------------------------------------------------------------

void TDataSet::Open() {
  if (Active()) return;
  try {
    internalOpen();
  } catch (...) {
    clearDefaultFields();
    throw;
  }
  setState(DataSetState::Browse);
  try {
    loadEndRow(true);
  } catch (...) {
    internalDiscard();
    clearDefaultFields();
    becomeEmpty();
    setState(DataSetState::Inactive);
    throw;
  }
  notifyChanged();
  if (AfterOpen) AfterOpen(*this);
}

void TDataSet::Close() {
  if (!Active()) return;
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) Cancel();
  if (BeforeClose) BeforeClose(*this);
  const auto finish = [this] {
    clearDefaultFields();
    current_ = DataRow{};
    saved_ = DataRow{};
    next_ = DataRow{};
    bof_ = eof_ = true;
    modified_ = false;
    setState(DataSetState::Inactive);
    notifyChanged();
  };
  try {
    internalClose();
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

void TDataSet::requireActive() const {
  if (!Active()) throw EDataSetError(std::string(messages::kDataSetClosed));
}

void TDataSet::requireInactive() const {
  if (Active()) throw EDataSetError(std::string(messages::kDataSetOpen));
}

// ---- fields ---------------------------------------------------------------------------------

TField& TDataSet::addField(const std::string& name, FieldType type, std::int32_t size) {
  requireInactive();
  const auto firstCalculated =
      std::find_if(fields_.begin(), fields_.end(), [](const auto& f) { return f->IsCalculated(); });
  auto field = std::make_unique<TField>(*this, name, type, size, FieldKind::Data);
  return **fields_.insert(firstCalculated, std::move(field));
}

TField& TDataSet::addCalculatedField(const std::string& name, FieldType type) {
  requireInactive();
  fields_.push_back(std::make_unique<TField>(*this, name, type, 0, FieldKind::Calculated));
  fields_.back()->bind(calculatedCount_++);
  return *fields_.back();
}

TField* TDataSet::FindField(std::string_view name) const {
  for (const auto& field : fields_) {
    if (equalsIgnoreCaseAscii(field->FieldName(), name)) return field.get();
  }
  return nullptr;
}

TField& TDataSet::FieldByName(std::string_view name) const {
  if (TField* field = FindField(name)) return *field;
  throw EFieldError(formatMessage(messages::kFieldNotFound, {name}));
}

TFieldDefs TDataSet::persistentFieldDefs() const {
  TFieldDefs defs;
  for (const auto& field : fields_) {
    if (!field->IsCalculated() && !defaultFields_) {
      defs.add(TFieldDef::forDataSet(field->FieldName(), field->DataType(), field->Size()));
    }
  }
  return defs;
}

void TDataSet::bindFields(const TFieldDefs& defs) {
  const bool anyData = std::any_of(fields_.begin(), fields_.end(), [](const auto& f) { return !f->IsCalculated(); });
  if (!anyData) {
    defaultFields_ = true;
    std::vector<std::unique_ptr<TField>> made;
    for (const auto& def : defs) {
      const std::int32_t size = def.DataType() == FieldType::String ? def.Size() : 0;
      made.push_back(std::make_unique<TField>(*this, def.FieldName(), def.DataType(), size, FieldKind::Data));
      made.back()->setReadOnly(def.DataType() == FieldType::AutoInc);
    }
    fields_.insert(fields_.begin(), std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
  }
  for (const auto& field : fields_) {
    if (field->IsCalculated()) continue;
    const int column = defs.indexOf(field->FieldName());
    if (column < 0) throw EFieldError(formatMessage(messages::kFieldNotFound, {field->FieldName()}));
    const FieldType actual = defs[static_cast<std::size_t>(column)].DataType();
    if (actual != field->DataType()) {
      throw EFieldError(formatMessage(messages::kFieldTypeMismatch,
                                      {field->FieldName(), fieldTypeName(field->DataType()), fieldTypeName(actual)}));
    }
    field->bind(column);
  }
}

void TDataSet::clearDefaultFields() {
  if (defaultFields_) {
    std::erase_if(fields_, [](const auto& f) { return !f->IsCalculated(); });
    defaultFields_ = false;
  }
  for (const auto& field : fields_) {
    if (!field->IsCalculated()) field->bind(-1);
  }
}

FieldValue TDataSet::getFieldData(const TField& field) const {
  const DataRow* row = transientRow_ != nullptr ? transientRow_ : &current_;
  if (field.IsCalculated()) {
    if (row->calculationError) std::rethrow_exception(row->calculationError);
    const auto at = static_cast<std::size_t>(field.fieldNo());
    return at < row->calculated.size() ? row->calculated[at] : FieldValue{};
  }
  if (row->record.empty() || field.fieldNo() < 0) return std::monostate{};
  return readFieldData(field, *row);
}

void TDataSet::setFieldData(const TField& field, const FieldValue& value) {
  if (field.IsCalculated()) {
    DataRow* row = state_ == DataSetState::CalcFields ? calcRow_ : nullptr;
    if (row == nullptr && (state_ == DataSetState::Edit || state_ == DataSetState::Insert)) row = &current_;
    if (row == nullptr) throw EDataSetError(std::string(messages::kNotEditing));
    row->calculated.resize(static_cast<std::size_t>(calculatedCount_));
    row->calculated[static_cast<std::size_t>(field.fieldNo())] = value;
    return;
  }
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) {
    throw EDataSetError(std::string(messages::kNotEditing));
  }
  if (field.ReadOnly()) throw EFieldError(formatMessage(messages::kFieldReadOnly, {field.FieldName()}));
  writeFieldData(field, current_, value);
  modified_ = true;
  notifyRecordChanged(&field);
}

// ---- filter and calculated fields ------------------------------------------------------------

template <typename Work>
void TDataSet::asTransient(DataSetState state, const DataRow* row, Work work) {
  const DataSetState saved = state_;
  state_ = state;
  transientRow_ = row;
  const auto end = [&] {
    state_ = saved;
    transientRow_ = nullptr;
    calcRow_ = nullptr;
  };
  try {
    work();
  } catch (...) {
    end();
    throw;
  }
  end();
}

bool TDataSet::askAbout(const DataRow& row, const std::function<bool()>& question) {
  bool answer = false;
  asTransient(DataSetState::Filter, &row, [&] { answer = question(); });
  return answer;
}

bool TDataSet::acceptRecord(const DataRow& row) {
  if (!filtered_ || !OnFilterRecord) return true;
  bool accept = true;
  asTransient(DataSetState::Filter, &row, [&] { OnFilterRecord(*this, accept); });
  return accept;
}

void TDataSet::calculateFields(DataRow& row) {
  try {
    runCalcFields(row);
  } catch (const std::exception&) {
    row.calculated.assign(static_cast<std::size_t>(calculatedCount_), std::monostate{});
    row.calculationError = std::current_exception();
  }
}

void TDataSet::runCalcFields(DataRow& row) {
  row.calculationError = nullptr;
  row.calculated.assign(static_cast<std::size_t>(calculatedCount_), std::monostate{});
  if (!OnCalcFields || calculatedCount_ == 0) return;
  asTransient(DataSetState::CalcFields, &row, [&] {
    calcRow_ = &row;
    OnCalcFields(*this);
  });
}

void TDataSet::setFiltered(bool filtered) {
  if (filtered == filtered_) return;
  if (Active()) checkBrowseMode();
  filtered_ = filtered;
  if (Active()) First();
}

// ---- navigation ------------------------------------------------------------------------------

void TDataSet::becomeEmpty() {
  current_ = DataRow{};
  bof_ = eof_ = true;
}

void TDataSet::syncCursor() { internalGotoBookmark(current_.position); }

void TDataSet::settle() {
  DataRow row;
  if (getRecord(row, GetMode::Current) == GetResult::Ok || getRecord(row, GetMode::Next) == GetResult::Ok ||
      getRecord(row, GetMode::Prior) == GetResult::Ok) {
    current_ = std::move(row);
    bof_ = eof_ = false;
  } else {
    becomeEmpty();
  }
}

void TDataSet::resync() {
  settle();
  notifyChanged();
}

void TDataSet::First() { moveToEnd(true); }

void TDataSet::Last() { moveToEnd(false); }

void TDataSet::moveToEnd(bool first) {
  requireActive();
  checkBrowseMode();
  loadEndRow(first);
  notifyChanged();
  fireAfterScroll();
}

void TDataSet::loadEndRow(bool first) {
  if (first) {
    internalFirst();
  } else {
    internalLast();
  }
  DataRow row;
  if (getRecord(row, first ? GetMode::Next : GetMode::Prior) == GetResult::Ok) {
    current_ = std::move(row);
    bof_ = first;
    eof_ = !first;
  } else {
    becomeEmpty();
  }
}

void TDataSet::Next() { MoveBy(1); }
void TDataSet::Prior() { MoveBy(-1); }

int TDataSet::MoveBy(int distance) {
  requireActive();
  checkBrowseMode();
  if (IsEmpty() || distance == 0) return 0;
  int moved = 0;
  syncCursor();
  while (moved != distance) {
    const bool forward = distance > 0;
    if ((forward && eof_) || (!forward && bof_)) break;
    if (getRecord(next_, forward ? GetMode::Next : GetMode::Prior) == GetResult::Ok) {
      std::swap(current_, next_);
      bof_ = eof_ = false;
      moved += forward ? 1 : -1;
    } else {
      (forward ? eof_ : bof_) = true;
      syncCursor();
    }
  }
  if (moved != 0) {
    notifyScrolled();
    fireAfterScroll();
  }
  return moved;
}

std::int32_t TDataSet::RecNo() {
  requireActive();
  if (IsEmpty() && state_ != DataSetState::Insert) return 0;
  return cursorSequentialNumber(current_);
}

void TDataSet::setRecNo(std::int32_t n) {
  requireActive();
  checkBrowseMode();
  cursorSetSequentialNumber(n);
  settle();
  notifyChanged();
  fireAfterScroll();
}

std::int32_t TDataSet::RecordCount() {
  requireActive();
  return cursorRecordCount();
}

void TDataSet::Refresh() {
  requireActive();
  checkBrowseMode();
  syncCursor();
  settle();
  notifyChanged();
}

TBookmark TDataSet::GetBookmark() const { return current_.position; }

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
  requireActive();
  checkBrowseMode();
  internalGotoBookmark(bookmark);
  settle();
  notifyChanged();
  fireAfterScroll();
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) {
  requireActive();
  internalGotoBookmark(bookmark);
  DataRow row;
  const bool valid = getRecord(row, GetMode::Current) == GetResult::Ok;
  syncCursor();
  return valid;
}

int TDataSet::VisitRows(const std::optional<TBookmark>& from, bool forward, int count,
                        const std::function<void(const TBookmark&)>& visit) {
  requireActive();
  if (from) {
    internalGotoBookmark(*from);
  } else if (forward) {
    internalFirst();
  } else {
    internalLast();
  }
  int visited = 0;
  try {
    DataRow row;
    while (visited < count && getRecord(row, forward ? GetMode::Next : GetMode::Prior) == GetResult::Ok) {
      asTransient(state_, &row, [&] { visit(row.position); });
      ++visited;
    }
  } catch (...) {
    syncCursor();
    throw;
  }
  syncCursor();
  return visited;
}

// ---- editing ---------------------------------------------------------------------------------

void TDataSet::setState(DataSetState state) {
  if (state == state_) return;
  state_ = state;
  if (controlsDisabled_ == 0) {
    for (auto* observer : observers_) observer->stateChanged();
  }
}

void TDataSet::checkBrowseMode() {
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) {
    if (modified_) {
      Post();
    } else {
      Cancel();
    }
  }
}

void TDataSet::Edit() {
  requireActive();
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return;
  if (!CanModify()) throw EDataSetError(std::string(messages::kDataSetReadOnly));
  if (IsEmpty()) {
    Append();
    return;
  }
  syncCursor();
  DataRow fresh;
  if (getRecord(fresh, GetMode::Current) == GetResult::Ok) current_ = std::move(fresh);
  saved_ = current_;
  modified_ = false;
  setState(DataSetState::Edit);
  notifyRecordChanged(nullptr);
}

void TDataSet::startNewRow() {
  requireActive();
  checkBrowseMode();
  if (!CanModify()) throw EDataSetError(std::string(messages::kDataSetReadOnly));
  saved_ = current_;
  DataRow row;
  internalInitRecord(row);
  row.calculated.assign(static_cast<std::size_t>(calculatedCount_), std::monostate{});
  current_ = std::move(row);
  setState(DataSetState::Insert);
  modified_ = false;
  if (OnNewRecord) OnNewRecord(*this);
  notifyChanged();
}

void TDataSet::Append() { startNewRow(); }
void TDataSet::Insert() { startNewRow(); }

void TDataSet::Post() {
  requireActive();
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
  if (BeforePost) BeforePost(*this);
  runCalcFields(current_);
  internalPost(current_, state_ == DataSetState::Insert);
  modified_ = false;
  setState(DataSetState::Browse);
  syncCursor();
  settle();
  notifyChanged();
  if (AfterPost) AfterPost(*this);
}

void TDataSet::Cancel() {
  requireActive();
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
  const bool wasEmpty = saved_.record.empty();
  current_ = saved_;
  modified_ = false;
  setState(DataSetState::Browse);
  if (wasEmpty) {
    loadEndRow(true);
  } else {
    syncCursor();
    settle();
  }
  notifyChanged();
  if (AfterCancel) AfterCancel(*this);
}

void TDataSet::Delete() {
  requireActive();
  if (state_ == DataSetState::Insert) {
    Cancel();
    return;
  }
  if (IsEmpty()) throw EDataSetError(std::string(messages::kDataSetEmpty));
  if (!CanModify()) throw EDataSetError(std::string(messages::kDataSetReadOnly));
  if (state_ == DataSetState::Edit) {
    current_ = saved_;
    modified_ = false;
    setState(DataSetState::Browse);
  }
  if (BeforeDelete) BeforeDelete(*this);
  internalDelete(current_);
  syncCursor();
  settle();
  notifyChanged();
  if (AfterDelete) AfterDelete(*this);
  fireAfterScroll();
}

// ---- observers -------------------------------------------------------------------------------

void TDataSet::addObserver(DataSetObserver* observer) { observers_.push_back(observer); }

void TDataSet::removeObserver(DataSetObserver* observer) { std::erase(observers_, observer); }

void TDataSet::DisableControls() { ++controlsDisabled_; }

void TDataSet::EnableControls() {
  if (controlsDisabled_ > 0 && --controlsDisabled_ == 0) notifyChanged();
}

void TDataSet::fireAfterScroll() {
  if (quietScroll_ == 0 && AfterScroll) AfterScroll(*this);
}

void TDataSet::notifyChanged() {
  if (controlsDisabled_ > 0) return;
  for (auto* observer : std::vector<DataSetObserver*>(observers_)) observer->dataSetChanged();
}

void TDataSet::notifyScrolled() {
  if (controlsDisabled_ > 0) return;
  for (auto* observer : std::vector<DataSetObserver*>(observers_)) observer->dataSetScrolled();
}

void TDataSet::notifyRecordChanged(const TField* field) {
  if (controlsDisabled_ > 0) return;
  for (auto* observer : std::vector<DataSetObserver*>(observers_)) observer->recordChanged(field);
}

}  // namespace zoren::storage
