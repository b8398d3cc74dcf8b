// The table file: header and field list, table creation, records and the end marker.
#include "storage/table_file.h"

#include "storage/common.h"
#include "storage/field_codec.h"
#include "storage/messages.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace zoren::storage {
namespace {

constexpr std::int32_t kHeaderSize = 32;
constexpr std::int32_t kMaxFields = 4095;
constexpr std::int32_t kMaxLength = 0xFFFF;
constexpr std::size_t kReadBlockBytes = 256 * 1024;
constexpr std::size_t kHeldBytes = 256 * 1024;

// Where the descriptors of a level start and how long each is.
struct DescriptorLayout {
  std::int32_t first;
  std::int32_t size;
  std::size_t nameBytes;
  std::size_t letter, length, decimals;
};

constexpr DescriptorLayout kLayout3{32, 32, 11, 11, 16, 17};
constexpr DescriptorLayout kLayout5{68, 48, 32, 32, 33, 34};
constexpr std::size_t kAutoIncOffset5 = 42;

int levelOf(std::uint8_t version) {
  switch (version) {
    case 0x83: return 2;
    case 0x04:
    case 0x8C: return 5;
    case 0xF5: return 6;
    case 0x30: return 7;
    default: return 3;
  }
}

const DescriptorLayout& layoutOf(int level) { return level >= 4 ? kLayout5 : kLayout3; }

}  // namespace

std::string normaliseTableName(const std::string& path) {
  std::string name = toLowerAscii(fileNameOf(path));
  const auto dot = name.find_last_of('.');
  if (dot != std::string::npos) name.erase(dot);
  return folderOf(path) + name + ".dbf";
}

TTableFile::TTableFile(FileSystem& fileSystem, const Clock& clock, const std::string& fileName, PagedFileMode mode,
                       bool autoCreate, bool readOnly)
    : TPagedFile(fileSystem, fileName, mode, autoCreate, readOnly), clock_(clock) {
  const std::uint64_t length = fileSize();
  if (length == 0) return;
  if (length < static_cast<std::uint64_t>(kHeaderSize)) {
    corruptError(formatMessage(messages::kTableTooShort, {this->fileName()}));
  }
  setHeaderSize(kHeaderSize);
  level_ = levelOf(header()[0]);
  const std::int32_t recordLength = getLE16(header(), 10);
  const std::int32_t headerLength = getLE16(header(), 8);
  if (recordLength == 0 || headerLength == 0) {
    setHeaderSize(0);
    setPageSize(0);
    return;
  }
  if (static_cast<std::uint64_t>(headerLength) > length) {
    corruptError(formatMessage(messages::kHeaderBeyondFile, {this->fileName(), toText(headerLength)}));
  }
  setPageSize(recordLength);
  setHeaderSize(headerLength);
  readFieldList();
  const std::uint32_t claimed = getLE32(header(), 4);
  const std::int32_t found = recordCount();
  if (claimed > static_cast<std::uint32_t>(found)) {
    missingRecords_ = MissingRecords{
        static_cast<std::int32_t>(std::min<std::uint32_t>(claimed, std::numeric_limits<std::int32_t>::max())), found};
  }
}

TTableFile::~TTableFile() = default;

void TTableFile::corruptError(const std::string& message) const { throw ETableFileError(message); }

void TTableFile::readFieldList() {
  fields_.clear();
  const DescriptorLayout& layout = layoutOf(level_);
  const std::int32_t count = std::max(0, headerSize() - layout.first) / layout.size;
  if (count < 1 || count > kMaxFields) {
    corruptError(formatMessage(messages::kInvalidFieldCount, {toText(count)}));
  }
  // Bytes beyond the descriptors and the terminator would shift every record read.
  const std::int32_t expectedHeader = layout.first + count * layout.size + 1;
  if (level_ <= 3 && headerSize() != expectedHeader) {
    corruptError(formatMessage(messages::kHeaderLengthMismatch,
                               {fileName(), toText(headerSize()), toText(count), toText(expectedHeader)}));
  }
  TFieldDefs read;
  for (std::int32_t i = 0; i < count; ++i) {
    const auto descriptor = header().subspan(static_cast<std::size_t>(layout.first + i * layout.size),
                                             static_cast<std::size_t>(layout.size));
    const auto* nameBytes = reinterpret_cast<const char*>(descriptor.data());
    const std::string name = toUpperAscii(std::string(nameBytes, strnlen(nameBytes, layout.nameBytes)));
    const auto letter = static_cast<char>(descriptor[layout.letter]);
    const std::int32_t length = descriptor[layout.length];
    if (length == 0) corruptError(formatMessage(messages::kZeroLengthField, {fileName(), toText(i + 1)}));
    auto def = TFieldDef::forFile(name, letter, length, descriptor[layout.decimals]);
    if (def.Size() != length) {
      // The letter fixes another length (an "L" of length 5): the record would not match.
      corruptError(formatMessage(messages::kRecordLengthMismatch,
                                 {fileName(), toText(pageSize()), toText(read.recordLength() + length)}));
    }
    if (level_ >= 5) def.setAutoIncNext(static_cast<std::int32_t>(getLE32(descriptor, kAutoIncOffset5)));
    read.add(std::move(def));
  }
  if (read.recordLength() != pageSize()) {
    corruptError(
        formatMessage(messages::kRecordLengthMismatch, {fileName(), toText(pageSize()), toText(read.recordLength())}));
  }
  fields_ = std::move(read);
  scratch_.assign(static_cast<std::size_t>(pageSize()), kLiveRecord);
}

void TTableFile::createTable(const TFieldDefs& defs) {
  const auto count = static_cast<std::int32_t>(defs.size());
  if (count < 1 || count > kMaxFields) {
    throw ETableFileError(formatMessage(messages::kInvalidFieldCount, {toText(count)}));
  }
  const std::int32_t headerLength = kHeaderSize * count + kHeaderSize + 1;
  const std::int32_t recordLength = defs.recordLength();
  if (headerLength > kMaxLength || recordLength > kMaxLength) {
    throw ETableFileError(
        formatMessage(messages::kTableTooWide, {fileName(), toText(headerLength), toText(recordLength)}));
  }

  file().setSize(0);
  countChange();
  setPageSize(kHeaderSize);
  setHeaderSize(kHeaderSize);
  std::fill(header().begin(), header().end(), std::uint8_t{0});
  header()[0] = 0x03;
  level_ = 3;
  fields_.clear();
  for (std::int32_t i = 0; i < count; ++i) {
    const TFieldDef& def = defs[static_cast<std::size_t>(i)];
    std::vector<std::uint8_t> descriptor(kHeaderSize, 0);
    const std::string name = def.FieldName().substr(0, 10);
    std::copy(name.begin(), name.end(), descriptor.begin());
    descriptor[11] = static_cast<std::uint8_t>(def.NativeFieldType());
    descriptor[16] = static_cast<std::uint8_t>(def.Size() & 0xFF);
    descriptor[17] = static_cast<std::uint8_t>(def.Prec() & 0xFF);
    fields_.add(def);
    writePage(i + 1, descriptor);
  }
  writeByte(static_cast<std::uint64_t>(kHeaderSize) * static_cast<std::uint64_t>(count + 1), kHeaderTerminator);
  putLE16(header(), 10, static_cast<std::uint16_t>(recordLength));
  putLE16(header(), 8, static_cast<std::uint16_t>(headerLength));
  TPagedFile::writeHeader();
  setPageSize(recordLength);
  setHeaderSize(headerLength);
  scratch_.assign(static_cast<std::size_t>(recordLength), kLiveRecord);
  writeHeader();
}

void TTableFile::writeHeader() {
  if (headerSize() < kHeaderSize) return;  // no header yet (or none that could be written)
  writeHeldBack();
  refreshRecordCount();
  const std::int32_t count = recordCount();
  writeHeaderOnly();
  writeByte(static_cast<std::uint64_t>(headerSize()) +
                static_cast<std::uint64_t>(count) * static_cast<std::uint64_t>(pageSize()),
            kEndOfFile);
}

void TTableFile::writeHeaderOnly() {
  const CivilDate today = clock_.today();
  header()[1] = static_cast<std::uint8_t>((today.year - 1900) & 0xFF);
  header()[2] = static_cast<std::uint8_t>(today.month);
  header()[3] = static_cast<std::uint8_t>(today.day);
  const std::int32_t count = recordCount();
  putLE32(header(), 4, static_cast<std::uint32_t>(count));
  if (level_ >= 5) {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      if (fields_[i].NativeFieldType() != '+') continue;
      const auto at = static_cast<std::size_t>(kLayout5.first) + i * static_cast<std::size_t>(kLayout5.size);
      putLE32(header(), at + kAutoIncOffset5, static_cast<std::uint32_t>(fields_[i].AutoIncNext()));
    }
  }
  TPagedFile::writeHeader();
}

void TTableFile::requireRecordBuffer(std::size_t size) const {
  if (!hasFieldList() || size < static_cast<std::size_t>(pageSize())) {
    throw ETableFileError(
        formatMessage(messages::kRecordBufferTooSmall, {fileName(), toText(static_cast<long long>(size))}));
  }
}

void TTableFile::refreshRecordCount() {
  settleOtherHandles();
  recountPages();
}

std::int32_t TTableFile::heldCount() const {
  return held_.empty() ? 0 : static_cast<std::int32_t>(held_.size() / static_cast<std::size_t>(pageSize()));
}

void TTableFile::readRecord(std::int32_t n, std::span<std::uint8_t> buffer, std::span<const std::int32_t> upcoming) {
  requireRecordBuffer(buffer.size());
  settleOtherHandles();
  if (const std::int32_t firstHeld = pageCount() + 1; !held_.empty() && n >= firstHeld && n < firstHeld + heldCount()) {
    const auto length = static_cast<std::size_t>(pageSize());
    const auto* record = held_.data() + static_cast<std::size_t>(n - firstHeld) * length;
    std::copy(record, record + length, buffer.begin());
    return;
  }
  const std::int32_t previous = std::exchange(lastRead_, n);
  if (readFromBlock(n, buffer)) return;
  requireRecordNumber(n);
  // A jump (a walk in index order) is copied out of the mapped file rather than read on its own;
  // the file is mapped at the first jump, so readers in record order never map it.
  const bool jump = !continuesBlock(n) && (pageView_.mapped() || (n != previous + 1 && n != previous - 1));
  const TPageView::Layout layout{static_cast<std::uint64_t>(headerSize()), static_cast<std::uint64_t>(pageSize())};
  if (jump && pageView_.read(file(), layout, changeCount(), n, buffer, upcoming)) {
    return;
  }
  readBlockFor(n);
  if (!readFromBlock(n, buffer)) readPage(n, buffer);
}

bool TTableFile::continuesBlock(std::int32_t n) const {
  return block_.count > 0 && block_.changes == changeCount() &&
         (n == block_.first + block_.count || n == block_.first - 1);
}

bool TTableFile::readFromBlock(std::int32_t n, std::span<std::uint8_t> buffer) const {
  if (n < block_.first || n >= block_.first + block_.count || block_.changes != changeCount()) return false;
  const auto length = static_cast<std::size_t>(pageSize());
  const auto* record = block_.bytes.data() + static_cast<std::size_t>(n - block_.first) * length;
  std::copy(record, record + length, buffer.begin());
  return true;
}

void TTableFile::readBlockFor(std::int32_t n) {
  const auto length = static_cast<std::size_t>(pageSize());
  const auto perBlock = static_cast<std::int32_t>(std::max<std::size_t>(1, kReadBlockBytes / length));
  std::int32_t first = n;
  std::int32_t count = 1;
  if (continuesBlock(n) && n == block_.first + block_.count) {
    count = std::min(perBlock, pageCount() - n + 1);
  } else if (continuesBlock(n)) {
    count = std::min(perBlock, n);
    first = n - count + 1;
  }
  block_.count = 0;
  block_.bytes.resize(static_cast<std::size_t>(perBlock) * length);
  readPages(first, count, block_.bytes);
  block_.first = first;
  block_.count = count;
  block_.changes = changeCount();
}

void TTableFile::keepBlockCurrent(std::uint64_t before, std::int32_t n, std::span<const std::uint8_t> record) {
  if (block_.count == 0 || block_.changes != before) return;
  const auto length = static_cast<std::size_t>(pageSize());
  const std::size_t capacity = block_.bytes.size() / length;
  if (n == block_.first + block_.count && static_cast<std::size_t>(block_.count) < capacity) ++block_.count;
  if (n >= block_.first && n < block_.first + block_.count) {
    std::copy(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(length),
              block_.bytes.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(n - block_.first) * length));
  }
  block_.changes = changeCount();
}

void TTableFile::readRecords(std::int32_t first, std::int32_t count, std::span<std::uint8_t> buffer) {
  if (count <= 0) return;
  settleOtherHandles();
  writeHeldBack();
  requireRecordNumber(first);
  requireRecordNumber(first + count - 1);
  readPages(first, count, buffer);
}

void TTableFile::requireRecordNumber(std::int32_t n) {
  if (n > recordCount()) refreshRecordCount();
  if (n < 1 || n > recordCount()) {
    throw ETableFileError(formatMessage(messages::kNoSuchRecord, {fileName(), toText(n)}));
  }
}

// Only the table file is synced: an index file that a power cut leaves behind the table is out
// of step with it and built anew when the table is next opened (and at every start).
template <typename Write>
void TTableFile::changeAllOrNothing(const std::vector<TTableIndex*>& indexes, Write write) {
  for (TTableIndex* index : indexes) index->refresh();
  std::vector<std::int32_t> autoIncBefore;
  for (const auto& def : fields_) autoIncBefore.push_back(def.AutoIncNext());
  beginChange();
  for (TTableIndex* index : indexes) index->beginChange();
  try {
    write();
    if (!syncDeferred_) sync();
  } catch (...) {
    for (std::size_t i = 0; i < fields_.size(); ++i) fields_[i].setAutoIncNext(autoIncBefore[i]);
    rollBackAll(indexes);
    throw;
  }
  endChange();
  for (TTableIndex* index : indexes) index->endChange();
}

std::vector<TTableIndex*> TTableFile::allIndexes() const {
  std::vector<TTableIndex*> all;
  for (const auto& index : indexes_) all.push_back(index.get());
  return all;
}

// Puts every file back. When even that fails (the disk refuses to take back its own bytes), the
// error of the write is the one raised; an index left out of step is built anew when the table
// is next opened.
void TTableFile::rollBackAll(const std::vector<TTableIndex*>& indexes) {
  for (TTableIndex* index : indexes) {
    try {
      index->rollBackChange();
    } catch (const StorageError&) {
      // See above.
    }
  }
  try {
    rollBackChange();
  } catch (const StorageError&) {
    // See above.
  }
}

std::int32_t TTableFile::appendRecord(std::span<const std::uint8_t> buffer) {
  requireRecordBuffer(buffer.size());
  if (appendsHeld_) return holdAppend(buffer);
  refreshRecordCount();  // records other handles appended meanwhile
  const std::int32_t n = recordCount() + 1;
  const std::uint64_t before = changeCount();
  const auto record = buffer.first(static_cast<std::size_t>(recordLength()));
  changeAllOrNothing(allIndexes(), [&] {
    if (syncDeferred_) {
      writePage(n, record);
    } else {
      writePages(n, record, std::span<const std::uint8_t>(&kEndOfFile, 1));
    }
    for (const auto& index : indexes_) index->insertKey(n, buffer);
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      if (fields_[i].NativeFieldType() == '+') fields_[i].setAutoIncNext(fields_[i].AutoIncNext() + 1);
    }
    if (!syncDeferred_) writeHeaderOnly();
  });
  keepBlockCurrent(before, n, buffer);
  return n;
}

std::int32_t TTableFile::holdAppend(std::span<const std::uint8_t> buffer) {
  const auto length = static_cast<std::size_t>(recordLength());
  if (held_.size() + length > kHeldBytes) writeHeldBack();
  if (held_.empty()) {
    refreshRecordCount();  // records other handles appended meanwhile
    held_.reserve(std::max(kHeldBytes, length));
    holdWritesBack(true);
  }
  const std::int32_t n = recordCount() + 1;
  held_.insert(held_.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(length));
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i].NativeFieldType() == '+') fields_[i].setAutoIncNext(fields_[i].AutoIncNext() + 1);
  }
  return n;
}

void TTableFile::setAppendsHeld(bool held) {
  if (!held) writeHeldBack();
  appendsHeld_ = held;
}

void TTableFile::writeHeldBack() {
  if (held_.empty()) return;
  std::vector<std::uint8_t> records;
  records.swap(held_);
  holdWritesBack(false);
  appendBlock(records, false);
  records.clear();
  held_.swap(records);  // the buffer is used again
}

std::int32_t TTableFile::appendRecords(std::span<const std::uint8_t> records) {
  writeHeldBack();
  return appendBlock(records, true);
}

std::int32_t TTableFile::appendBlock(std::span<const std::uint8_t> records, bool countAutoInc) {
  const auto length = static_cast<std::size_t>(recordLength());
  if (length == 0 || records.size() % length != 0) requireRecordBuffer(0);
  const auto count = static_cast<std::int32_t>(records.size() / length);
  refreshRecordCount();
  const std::int32_t first = recordCount() + 1;
  if (count == 0) return first;
  changeAllOrNothing(allIndexes(), [&] {
    if (syncDeferred_) {
      writePages(first, records);
    } else {
      writePages(first, records, std::span<const std::uint8_t>(&kEndOfFile, 1));
    }
    for (std::int32_t i = 0; i < count; ++i) {
      const auto record = records.subspan(static_cast<std::size_t>(i) * length, length);
      for (const auto& index : indexes_) index->insertKey(first + i, record);
    }
    for (std::size_t i = 0; countAutoInc && i < fields_.size(); ++i) {
      if (fields_[i].NativeFieldType() == '+') fields_[i].setAutoIncNext(fields_[i].AutoIncNext() + count);
    }
    if (!syncDeferred_) writeHeaderOnly();
  });
  return first;
}

void TTableFile::updateRecord(std::int32_t n, std::span<const std::uint8_t> buffer) {
  requireRecordBuffer(buffer.size());
  writeHeldBack();
  requireRecordNumber(n);
  // Only the index files whose key the rewrite changes are touched (a delete changes none).
  // The record as it is (often from the block read ahead) is also what an undo puts back.
  readRecord(n, scratch_);
  std::vector<TTableIndex*> changed;
  for (const auto& index : indexes_) {
    if (index->keyChanges(scratch_, buffer)) changed.push_back(index.get());
  }
  const std::uint64_t before = changeCount();
  changeAllOrNothing(changed, [&] {
    writePage(n, buffer, scratch_);
    for (TTableIndex* index : changed) index->updateKey(n, scratch_, buffer);
  });
  keepBlockCurrent(before, n, buffer);
}

void TTableFile::syncAll() {
  writeHeader();  // held appends first
  sync();
  for (const auto& index : indexes_) index->sync();
}

FieldValue TTableFile::getFieldValue(int field, FieldType type, std::span<const std::uint8_t> record) const {
  return zoren::storage::getFieldValue(fields_[static_cast<std::size_t>(field)], type, record, clock_);
}

void TTableFile::setFieldValue(int field, FieldType type, std::span<std::uint8_t> record,
                               const FieldValue& value) const {
  zoren::storage::setFieldValue(fields_[static_cast<std::size_t>(field)], type, record, value);
}

std::vector<std::uint8_t> TTableFile::blankRecord() const {
  const auto length = static_cast<std::size_t>(std::max(pageSize(), 1));
  if (level_ < 5) return std::vector<std::uint8_t>(length, kLiveRecord);
  std::vector<std::uint8_t> record(length, 0);
  record[0] = kLiveRecord;
  for (const auto& def : fields_) {
    if (def.NativeFieldType() == '+') {
      zoren::storage::setFieldValue(def, FieldType::AutoInc, record, std::int64_t{def.AutoIncNext()});
    }
  }
  return record;
}

void TTableFile::addIndex(std::unique_ptr<TTableIndex> index) { indexes_.push_back(std::move(index)); }

TTableIndex* TTableFile::findIndex(std::string_view fileName) const {
  const std::string wanted = toUpperAscii(fileName);
  for (const auto& index : indexes_) {
    if (toUpperAscii(index->indexFileName()) == wanted) return index.get();
  }
  return nullptr;
}

void TTableFile::closeTable() {
  held_.clear();
  holdWritesBack(false);
  indexes_.clear();
  block_ = ReadBlock{};
  pageView_.release();
  close();
}

}  // namespace zoren::storage
