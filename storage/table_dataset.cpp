// The table dataset: opening, reading, posting, deleting and closing a table file.
#include "storage/table_dataset.h"

#include "storage/codepage.h"
#include "storage/common.h"
#include "storage/index_errors.h"
#include "storage/index_open.h"
#include "storage/messages.h"
#include "storage/record_cursor.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace zoren::storage {
namespace {

// Plain ASCII is the same text in code page 852 and in UTF-8: it needs no conversion.
bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

TTableDataset::TTableDataset(TTableRegistry& registry) : registry_(registry) {}

TTableDataset::~TTableDataset() {
  try {
    Close();
  } catch (const StorageError&) {
    // A destructor cannot report; the files are released either way.
  }
}

std::string TTableDataset::ComponentInfo() const { return "ZOREN dBase table engine, version " + version_; }

void TTableDataset::requireClosed() const {
  if (Active()) throw EDataSetError(std::string(messages::kDataSetOpen));
}

void TTableDataset::addIndex(const std::string& indexFile, const std::string& sortField) {
  indexes_.push_back(TIndexDef{toUpperAscii(indexFile), sortField});
}

void TTableDataset::setIndexName(const std::string& name) {
  indexName_ = name;
  if (Active()) applyIndexName();
}

void TTableDataset::setReadOnly(bool readOnly) {
  requireClosed();
  readOnly_ = readOnly;
}

void TTableDataset::setDeferSync(bool defer) {
  deferSync_ = defer;
  if (table_) {
    table_->setSyncDeferred(defer);
    table_->setAppendsHeld(defer);
  }
}

void TTableDataset::setShowDeleted(bool show) {
  if (show == showDeleted_) return;
  showDeleted_ = show;
  if (Active()) Refresh();
}

std::string TTableDataset::translate(std::string_view text, bool toFile) const {
  if (OnTranslate) return OnTranslate(text, toFile);
  return toFile ? toCodePage(text, CodePage::Cp852) : fromCodePage(text, CodePage::Cp852);
}

const TFieldDefs* TTableDataset::TableFieldDefs() const { return table_ ? &table_->fieldDefs() : nullptr; }

// ---- opening and closing ---------------------------------------------------------------------

void TTableDataset::internalOpen() {
  if (tableName_.empty()) throw EDataSetError(std::string(messages::kNoTableName));
  table_ = registry_.open(tableFilePath(), PagedFileMode::Open, openMode_ != TOpenMode::omNormal, readOnly_);
  missingRecords_ = table_->missingRecords();
  table_->setSyncDeferred(deferSync_);
  table_->setAppendsHeld(deferSync_);
  try {
    if (!table_->hasFieldList()) {
      table_->createTable(FieldDefs().empty() ? persistentFieldDefs() : FieldDefs());
    }
    FieldDefs() = table_->fieldDefs();
    bindFields(table_->fieldDefs());
    openIndexes();
    applyIndexName();
  } catch (...) {
    internalDiscard();
    throw;
  }
}

void TTableDataset::internalDiscard() {
  cursor_.reset();
  orderIndex_ = nullptr;
  missingRecords_.reset();
  table_->closeTable();
  table_.reset();
}

void TTableDataset::openIndexes() {
  for (auto& def : indexes_) {
    if (def.IndexFile.empty()) def.IndexFile = toUpperAscii(def.SortField);
    openIndex(*table_, indexFilePath(def.IndexFile), def.SortField, false);
  }
}

void TTableDataset::internalClose() {
  cursor_.reset();
  orderIndex_ = nullptr;
  missingRecords_.reset();
  std::exception_ptr failure;
  if (!readOnly_) {
    try {
      table_->syncAll();
    } catch (const StorageError&) {
      failure = std::current_exception();
    }
  }
  table_->closeTable();
  table_.reset();
  if (failure) std::rethrow_exception(failure);
}

void TTableDataset::CreateTable() { CreateTable(FieldDefs().empty() ? persistentFieldDefs() : FieldDefs()); }

void TTableDataset::CreateTable(const TFieldDefs& defs) {
  requireClosed();
  if (tableName_.empty()) throw EDataSetError(std::string(messages::kNoTableName));
  auto table = registry_.open(tableFilePath(), PagedFileMode::Create, true, false);
  table->createTable(defs);
  for (const auto& def : indexes_) {
    const std::string name = def.IndexFile.empty() ? toUpperAscii(def.SortField) : def.IndexFile;
    openIndex(*table, indexFilePath(name), def.SortField, true);
  }
  table->closeTable();
}

void TTableDataset::CopyRecordsTo(TTableDataset& target,
                                  const std::function<void(std::int32_t, std::int32_t)>& progress,
                                  const std::function<bool()>& keep, const std::function<void(std::int32_t)>& copied) {
  if (!Active()) throw EDataSetError(std::string(messages::kDataSetClosed));
  target.CreateTable(table_->fieldDefs());
  target.Open();
  TTableFile& to = *target.table_;
  const bool deferred = to.syncDeferred();
  to.setSyncDeferred(true);
  constexpr std::size_t kBlockBytes = 256 * 1024;
  const auto length = static_cast<std::size_t>(table_->recordLength());
  const auto perBlock = static_cast<std::int32_t>(std::max<std::size_t>(1, kBlockBytes / length));
  std::vector<std::uint8_t> block(static_cast<std::size_t>(perBlock) * length);
  table_->refreshRecordCount();
  const std::int32_t total = table_->recordCount();
  DataRow filterRow;  // the record the filter is asked about, reused for every record
  for (std::int32_t first = 1; first <= total; first += perBlock) {
    const std::int32_t count = std::min(perBlock, total - first + 1);
    table_->readRecords(first, count, block);
    std::size_t kept = 0;
    for (std::int32_t i = 0; i < count; ++i) {
      const std::uint8_t* record = block.data() + static_cast<std::size_t>(i) * length;
      if (!showDeleted_ && record[0] == kDeletedRecord) continue;
      if (Filtered() || keep) {
        filterRow.record.assign(record, record + length);
        if (!acceptRecord(filterRow)) continue;
        if (keep && !askAbout(filterRow, keep)) continue;
      }
      if (copied) copied(first + i);
      if (record != block.data() + kept) std::memmove(block.data() + kept, record, length);
      kept += length;
    }
    to.appendRecords(std::span<const std::uint8_t>(block).first(kept));
    progress(first + count - 1, total);
  }
  to.setSyncDeferred(deferred);
}

// ---- order -----------------------------------------------------------------------------------

void TTableDataset::applyIndexName() {
  TTableIndex* index = indexName_.empty() ? nullptr : table_->findIndex(indexFilePath(indexName_));
  std::int32_t noted = 1;
  if (cursor_) {
    internalGotoBookmark(GetBookmark());
    noted = cursor_->recordNumber();
  }
  orderIndex_ = index;
  if (index != nullptr) {
    cursor_ = index->makeCursor();
  } else {
    cursor_ = std::make_unique<TRecordCursor>(*table_);
  }
  if (noted >= 1 && noted <= table_->recordCount()) {
    cursor_->gotoRecord(noted);
  } else {
    cursor_->first();
  }
  if (State() == DataSetState::Browse) resync();
}

// ---- rows ------------------------------------------------------------------------------------

void TTableDataset::internalFirst() { cursor_->first(); }
void TTableDataset::internalLast() { cursor_->last(); }

TDataSet::GetResult TTableDataset::getRecord(DataRow& row, GetMode mode) {
  row.record.resize(static_cast<std::size_t>(table_->recordLength()));
  for (;;) {
    if (mode == GetMode::Next && !cursor_->next()) {
      row.position = {-1, 0};
      return GetResult::Eof;
    }
    if (mode == GetMode::Prior && !cursor_->prior()) {
      row.position = {-1, 0};
      return GetResult::Bof;
    }
    const std::int32_t r = cursor_->recordNumber();
    if (orderIndex_ != nullptr && r >= 0) requireIndexedRecord(r);
    if (r < 1 || r > table_->recordCount()) {
      row.position = {-1, 0};
      return GetResult::Error;
    }
    table_->readRecord(r, row.record);
    bool accepted = showDeleted_ || row.record[0] != kDeletedRecord;
    if (accepted) accepted = acceptRecord(row);
    if (accepted) break;
    if (mode == GetMode::Current) {
      row.position = {-1, 0};
      return GetResult::Error;
    }
  }
  calculateFields(row);
  row.position = cursor_->position();
  row.bookmarkCurrent = true;
  return GetResult::Ok;
}

void TTableDataset::requireIndexedRecord(std::int32_t r) {
  if (r > table_->recordCount()) table_->refreshRecordCount();  // another handle may have appended
  if (r >= 1 && r <= table_->recordCount()) return;
  throw EIndexError(formatMessage(index_messages::kEntryBeyondTable,
                                  {orderIndex_->indexFileName(), toText(r), toText(table_->recordCount())}));
}

void TTableDataset::internalInitRecord(DataRow& row) {
  row.position = {-1, 0};
  row.bookmarkCurrent = false;
  row.record = table_->blankRecord();
}

template <typename Write>
void TTableDataset::observed(std::int32_t record, std::span<const std::uint8_t> newRecord, bool appending,
                             Write write) {
  if (writeObserver_ == nullptr) {
    write();
    return;
  }
  std::vector<std::uint8_t> oldRecord;
  if (appending) {
    table_->refreshRecordCount();  // the append goes after what other handles appended
    record = table_->recordCount() + 1;
  } else {
    oldRecord.resize(static_cast<std::size_t>(table_->recordLength()));
    table_->readRecord(record, oldRecord);
    if (std::ranges::equal(oldRecord, newRecord)) {
      write();
      return;
    }
  }
  writeObserver_->beforeWrite({table_->fieldDefs(), record, oldRecord, newRecord});
  try {
    write();
  } catch (...) {
    writeObserver_->writeFailed();
    throw;
  }
  writeObserver_->afterWrite();
}

void TTableDataset::internalPost(DataRow& row, bool inserting) {
  row.record[0] = kLiveRecord;
  if (inserting) {
    std::int32_t n = 0;
    observed(0, row.record, true, [&] {
      n = table_->appendRecord(row.record);
      if (orderIndex_ != nullptr) table_->writeHeldBack();  // the index finds the record only then
    });
    cursor_->gotoRecord(n);
    row.position = cursor_->position();
  } else {
    observed(row.position.record, row.record, false, [&] { table_->updateRecord(row.position.record, row.record); });
  }
}

void TTableDataset::internalDelete(DataRow& row) {
  row.record[0] = kDeletedRecord;
  observed(row.position.record, row.record, false, [&] { table_->updateRecord(row.position.record, row.record); });
}

void TTableDataset::internalGotoBookmark(const TBookmark& bookmark) { cursor_->gotoPosition(bookmark); }

std::int32_t TTableDataset::cursorRecordCount() { return cursor_->sequentialCount(); }

std::int32_t TTableDataset::cursorSequentialNumber(const DataRow& row) {
  cursor_->gotoPosition(row.position);
  return cursor_->sequentialNumber();
}

void TTableDataset::cursorSetSequentialNumber(std::int32_t n) { cursor_->setSequentialNumber(n); }

FieldValue TTableDataset::readFieldData(const TField& field, const DataRow& row) const {
  FieldValue value = table_->getFieldValue(field.fieldNo(), field.DataType(), row.record);
  if (auto* text = std::get_if<std::string>(&value); text != nullptr && field.DataType() == FieldType::String) {
    if (OnTranslate || !isAscii(*text)) *text = translate(*text, false);
  }
  return value;
}

void TTableDataset::writeFieldData(const TField& field, DataRow& row, const FieldValue& value) {
  if (const auto* text = std::get_if<std::string>(&value);
      text != nullptr && field.DataType() == FieldType::String && (OnTranslate || !isAscii(*text))) {
    table_->setFieldValue(field.fieldNo(), field.DataType(), row.record, translate(*text, true));
  } else {
    table_->setFieldValue(field.fieldNo(), field.DataType(), row.record, value);
  }
}

}  // namespace zoren::storage
