// The index file: header and pages on a paged file, keys cut from the table's records.
#include "storage/index_file.h"

#include "storage/index_cursor.h"
#include "storage/index_errors.h"
#include "storage/messages.h"

namespace zoren::storage {
namespace {

// The longest key for which a page still holds kMinKeysPerPage keys.
constexpr int kMaxKeyLength = kIndexEntryArea / kMinKeysPerPage - 8;

}  // namespace

TIndexFile::TIndexFile(FileSystem& fileSystem, const std::string& fileName, PagedFileMode mode)
    : TPagedFile(fileSystem, fileName, mode, mode == PagedFileMode::Create, false) {
  setHeaderSize(kIndexHeaderSize);
  setPageSize(kIndexPageSize);
  if (mode == PagedFileMode::Open) loadTree(TIndexHeader::decode(header(), this->fileName()));
  treeChanges_ = changeCount();
}

void TIndexFile::corruptError(const std::string& message) const { throw EIndexError(message); }

void TIndexFile::writeNewHeader(int keyOffset, int keyLength, const std::string& keyFieldName) {
  if (!keyLengthFitsIndex(keyLength)) {
    throw EIndexError(
        formatMessage(index_messages::kKeyTooLong, {keyFieldName, toText(keyLength), toText(kMaxKeyLength)}));
  }
  keyOffset_ = keyOffset;
  fieldLength_ = keyLength;
  const TIndexHeader fresh = TIndexHeader::forNewIndex(keyLength, keyFieldName);
  setPageCount(0);
  treeChanges_ = changeCount();
  resetTree(fresh);
}

void TIndexFile::setKeyField(int keyOffset, int fieldLength) {
  keyOffset_ = keyOffset;
  fieldLength_ = fieldLength;
}

void TIndexFile::clear() {
  setPageCount(0);
  treeChanges_ = changeCount();
  resetTree(indexHeader());
}

IndexKey TIndexFile::keyOfRecord(std::span<const std::uint8_t> recordBytes) const {
  IndexKey key(static_cast<std::size_t>(layout().keyLength));
  cutKeyOfRecord(recordBytes, key.data());
  return key;
}

void TIndexFile::cutKeyOfRecord(std::span<const std::uint8_t> recordBytes, std::uint8_t* key) const {
  const auto offset = static_cast<std::size_t>(keyOffset_);
  const auto length = static_cast<std::size_t>(fieldLength_);
  if (offset > recordBytes.size() || length > recordBytes.size() - offset) {
    throw EIndexError(formatMessage(messages::kIndexUnknownField, {keyExpression()}));
  }
  cutIndexKey(layout(), recordBytes.subspan(offset, length), key);
}

void TIndexFile::adoptWrittenTree(std::uint32_t rootPage, std::uint32_t lastPage) {
  TIndexHeader built = indexHeader();
  built.rootPage = rootPage;
  built.lastPage = lastPage;
  writeIndexHeader(built);
  loadTree(built);
  treeChanges_ = changeCount();
}

void TIndexFile::insertKey(std::int32_t record, std::span<const std::uint8_t> recordBytes) {
  if (layout().keyLength == 0) return;
  insertEntry(record, keyOfRecord(recordBytes));
}

bool TIndexFile::keyChanges(std::span<const std::uint8_t> oldRecordBytes,
                            std::span<const std::uint8_t> newRecordBytes) const {
  if (layout().keyLength == 0) return false;
  return keyOfRecord(oldRecordBytes) != keyOfRecord(newRecordBytes);
}

void TIndexFile::updateKey(std::int32_t record, std::span<const std::uint8_t> oldRecordBytes,
                           std::span<const std::uint8_t> newRecordBytes) {
  if (layout().keyLength == 0) return;
  moveEntry(record, keyOfRecord(oldRecordBytes), keyOfRecord(newRecordBytes));
}

void TIndexFile::beginChange() {
  TPagedFile::beginChange();
  changesAtBegin_ = changeCount();
}

void TIndexFile::endChange() {
  TPagedFile::endChange();
  if (changesAtBegin_ == treeChanges_) treeChanges_ = changeCount();
}

void TIndexFile::rollBackChange() {
  TPagedFile::rollBackChange();
  loadTree(TIndexHeader::decode(header(), fileName()));
  treeChanges_ = changeCount();
}

void TIndexFile::refresh() {
  if (changeCount() == treeChanges_) return;
  rereadHeader();
  loadTree(TIndexHeader::decode(header(), fileName()));
  treeChanges_ = changeCount();
}

std::unique_ptr<TCursorBase> TIndexFile::makeCursor() { return std::make_unique<TIndexCursor>(*this); }

void TIndexFile::readIndexPage(std::int32_t page, std::span<std::uint8_t> bytes) {
  const TPageView::Layout layout{static_cast<std::uint64_t>(headerSize()), static_cast<std::uint64_t>(pageSize())};
  if (bytes.size() < layout.pageLength || !pageView_.read(file(), layout, changeCount(), page, bytes)) {
    readPage(page, bytes);
  }
}

void TIndexFile::writeIndexPage(std::int32_t page, std::span<const std::uint8_t> bytes,
                                std::span<const std::uint8_t> previous) {
  const bool current = pagesCurrent();
  writePage(page, bytes, previous);
  if (current) treeChanges_ = changeCount();
}

std::int32_t TIndexFile::indexPageCount() { return pageCount(); }

void TIndexFile::writeIndexHeader(const TIndexHeader& indexHeader) {
  const bool current = pagesCurrent();
  indexHeader.encode(header());
  writeHeader();
  if (current) treeChanges_ = changeCount();
}

}  // namespace zoren::storage
