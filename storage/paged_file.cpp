// The paged file: header buffer, fixed-size pages numbered from 1, page count from the length.
#include "storage/paged_file.h"

#include "storage/common.h"
#include "storage/messages.h"

#include <algorithm>
#include <limits>
#include <map>
#include <mutex>

namespace zoren::storage {

std::string upperCaseFileName(const std::string& path) { return folderOf(path) + toUpperAscii(fileNameOf(path)); }

namespace {

// How many of the last bytes a handle wrote at the end of its file it keeps (an end marker).
constexpr std::size_t kTailBytes = 16;

// What the handles on each file some handle has open share, by path. Files of two file systems
// under one path (a test's file system and a wrapper around it) share it too: a needless recount
// at worst.
template <typename Shared>
std::shared_ptr<Shared> sharedByPath(const std::string& path) {
  static std::mutex guard;
  static std::map<std::string, std::weak_ptr<Shared>> byPath;
  const std::lock_guard<std::mutex> lock(guard);
  std::erase_if(byPath, [](const auto& entry) { return entry.second.expired(); });
  auto& slot = byPath[path];
  auto shared = slot.lock();
  if (!shared) {
    shared = std::make_shared<Shared>();
    slot = shared;
  }
  return shared;
}

}  // namespace

TPagedFile::TPagedFile(FileSystem& fileSystem, const std::string& fileName, PagedFileMode mode, bool autoCreate,
                       bool readOnly)
    : fileSystem_(fileSystem), fileName_(upperCaseFileName(fileName)), readOnly_(readOnly) {
  const std::string existing = fileSystem_.resolveCase(fileName_);
  if (fileSystem_.exists(existing)) {
    file_ = fileSystem_.open(existing, readOnly ? FileAccess::ReadOnly : FileAccess::ReadWrite);
    if (mode == PagedFileMode::Create) file_->setSize(0);
  } else if (autoCreate || mode == PagedFileMode::Create) {
    file_ = fileSystem_.create(fileName_);
  } else {
    throw StorageError(formatMessage(messages::kTableNotFound, {fileName_}));
  }
  shared_ = sharedByPath<SharedFile>(file_->path());
  if (mode == PagedFileMode::Create) countChange();
}

TPagedFile::~TPagedFile() {
  if (shared_ && shared_->holder == this) shared_->holder = nullptr;
}

void TPagedFile::holdWritesBack(bool holding) {
  if (holding) {
    shared_->holder = this;
  } else if (shared_->holder == this) {
    shared_->holder = nullptr;
  }
}

void TPagedFile::settleOtherHandles() {
  if (shared_->holder != nullptr && shared_->holder != this) shared_->holder->writeHeldBack();
}

File& TPagedFile::file() {
  if (!file_) throw StorageError(formatMessage(messages::kFileNotOpen, {fileName_}));
  return *file_;
}

void TPagedFile::corruptError(const std::string& message) const { throw StorageError(message); }

void TPagedFile::setHeaderSize(std::int32_t n) {
  if (n < 0) corruptError(formatMessage(messages::kInvalidSize, {fileName_, toText(n)}));
  if (n == headerSize_) return;
  header_.assign(static_cast<std::size_t>(n), 0);
  headerSize_ = n;
  recountPages_ = true;
  file().read(0, header_);
  headerChanges_ = changeCount();
}

void TPagedFile::setPageSize(std::int32_t n) {
  if (n < 0) corruptError(formatMessage(messages::kInvalidSize, {fileName_, toText(n)}));
  if (n == pageSize_) return;
  pageSize_ = n;
  recountPages_ = true;
}

std::int32_t TPagedFile::pageCount() {
  if (!file_ || pageSize_ == 0) return 0;
  if (recountPages_) {
    const std::uint64_t length = fileSize();
    const auto header = static_cast<std::uint64_t>(headerSize_);
    const std::uint64_t pages = length > header ? (length - header) / static_cast<std::uint64_t>(pageSize_) : 0;
    pageCount_ = static_cast<std::int32_t>(std::min<std::uint64_t>(pages, std::numeric_limits<std::int32_t>::max()));
    recountPages_ = false;
  }
  return pageCount_;
}

void TPagedFile::setPageCount(std::int32_t n) {
  if (n == pageCount()) return;
  const std::uint64_t length = static_cast<std::uint64_t>(headerSize_) +
                               static_cast<std::uint64_t>(std::max(n, 0)) * static_cast<std::uint64_t>(pageSize_);
  const std::uint64_t before = changeCount();
  file().setSize(length);
  countChange();
  noteLength(before, length);
  pageCount_ = std::max(n, 0);
  recountPages_ = false;
}

std::uint64_t TPagedFile::pageOffset(std::int32_t n) const {
  return static_cast<std::uint64_t>(headerSize_) +
         static_cast<std::uint64_t>(n - 1) * static_cast<std::uint64_t>(pageSize_);
}

void TPagedFile::requirePageArgs(std::int32_t n, std::size_t bufferSize) const {
  if (n < 1 || bufferSize < static_cast<std::size_t>(pageSize_)) {
    corruptError(formatMessage(messages::kShortRead, {fileName_, toText(n)}));
  }
}

void TPagedFile::readPage(std::int32_t n, std::span<std::uint8_t> buffer) {
  requirePageArgs(n, buffer.size());
  const auto size = static_cast<std::size_t>(pageSize_);
  if (file().read(pageOffset(n), buffer.first(size)) != size) {
    corruptError(formatMessage(messages::kShortRead, {fileName_, toText(n)}));
  }
}

void TPagedFile::writePage(std::int32_t n, std::span<const std::uint8_t> buffer,
                           std::span<const std::uint8_t> previous) {
  requirePageArgs(n, buffer.size());
  const std::int32_t count = pageCount();
  const auto size = static_cast<std::size_t>(pageSize_);
  writeAt(pageOffset(n), buffer.first(size), previous.size() >= size ? previous.first(size) : previous.first(0));
  if (n >= count) {
    pageCount_ = n;
    recountPages_ = false;
  }
}

void TPagedFile::readPages(std::int32_t n, std::int32_t count, std::span<std::uint8_t> buffer) {
  const auto size = static_cast<std::size_t>(pageSize_) * static_cast<std::size_t>(std::max(count, 0));
  if (n < 1 || buffer.size() < size || file().read(pageOffset(n), buffer.first(size)) != size) {
    corruptError(formatMessage(messages::kShortRead, {fileName_, toText(n)}));
  }
}

void TPagedFile::writePages(std::int32_t n, std::span<const std::uint8_t> pages,
                            std::span<const std::uint8_t> trailer) {
  const auto pageBytes = static_cast<std::size_t>(pageSize_);
  if (pageBytes == 0 || pages.size() % pageBytes != 0 || trailer.size() >= pageBytes) {
    corruptError(formatMessage(messages::kShortRead, {fileName_, toText(n)}));
  }
  const auto count = static_cast<std::int32_t>(pages.size() / pageBytes);
  if (count == 0) return;
  requirePageArgs(n, pageBytes);
  const std::int32_t before = pageCount();
  if (trailer.empty()) {
    writeAt(pageOffset(n), pages);
  } else {
    joined_.assign(pages.begin(), pages.end());
    joined_.insert(joined_.end(), trailer.begin(), trailer.end());
    writeAt(pageOffset(n), joined_);
  }
  if (n + count - 1 >= before) {
    pageCount_ = n + count - 1;
    recountPages_ = false;
  }
}

void TPagedFile::writeHeader() {
  writeAt(0, header_);
  headerChanges_ = changeCount();
}

void TPagedFile::writeByte(std::uint64_t offset, std::uint8_t value) {
  writeAt(offset, std::span<const std::uint8_t>(&value, 1));
}

void TPagedFile::writeAt(std::uint64_t offset, std::span<const std::uint8_t> data,
                         std::span<const std::uint8_t> previous) {
  keepReplacedBytes(offset, data.size(), previous);
  const std::uint64_t before = changeCount();
  const bool lengthKnown = lengthChanges_ == before;
  // A write beside the header leaves the header buffer what the file holds; writeHeader makes it
  // so again after a write over it.
  const bool headerKept = headerChanges_ == before && offset >= static_cast<std::uint64_t>(headerSize_);
  countChange();
  try {
    file().write(offset, data);
  } catch (const StorageError&) {
    recountPages_ = true;  // a short write may have lengthened the file by part of a page
    throw;
  }
  const bool tailKept = tailChanges_ == before;
  const std::uint64_t end = offset + data.size();
  if (lengthKnown) noteLength(before, std::max(length_, end));
  if (headerKept) headerChanges_ = changeCount();
  if (lengthKnown && lengthChanges_ == changeCount() && end == length_) {
    const std::size_t kept = std::min(data.size(), kTailBytes);
    tail_.assign(data.end() - static_cast<std::ptrdiff_t>(kept), data.end());
    tailChanges_ = changeCount();
  } else if (tailKept && lengthKnown && end + tail_.size() <= length_) {
    tailChanges_ = changeCount();
  }
}

void TPagedFile::keepReplacedBytes(std::uint64_t offset, std::size_t size, std::span<const std::uint8_t> previous) {
  if (!change_.open || offset >= change_.length) return;
  const auto kept = static_cast<std::size_t>(std::min<std::uint64_t>(size, change_.length - offset));
  ReplacedBytes replaced{offset, {}};
  if (change_.headerOnFile && offset + kept <= change_.header.size()) {
    // The header as it was when the change began; a later write of it within the change keeps
    // the same bytes, which the undo puts back first-written last.
    const auto from = change_.header.begin() + static_cast<std::ptrdiff_t>(offset);
    replaced.bytes.assign(from, from + static_cast<std::ptrdiff_t>(kept));
  } else if (tailChanges_ == changeCount() && lengthChanges_ == changeCount() && offset + kept <= length_ &&
             offset + tail_.size() >= length_) {
    const auto from = tail_.end() - static_cast<std::ptrdiff_t>(length_ - offset);
    replaced.bytes.assign(from, from + static_cast<std::ptrdiff_t>(kept));
  } else if (previous.size() >= kept) {
    replaced.bytes.assign(previous.begin(), previous.begin() + static_cast<std::ptrdiff_t>(kept));
  } else {
    replaced.bytes.resize(kept);
    replaced.bytes.resize(file().read(offset, replaced.bytes));
  }
  change_.replaced.push_back(std::move(replaced));
}

void TPagedFile::noteLength(std::uint64_t before, std::uint64_t length) {
  if (changeCount() != before + 1) return;  // another handle wrote meanwhile
  length_ = length;
  lengthChanges_ = changeCount();
}

void TPagedFile::beginChange() {
  change_.replaced.clear();
  change_.length = fileSize();
  change_.header = header_;
  change_.headerOnFile = headerCurrent() && change_.length >= header_.size();
  change_.open = true;
}

void TPagedFile::endChange() {
  change_.open = false;
  change_.replaced.clear();
}

void TPagedFile::rollBackChange() {
  if (!change_.open) return;
  change_.open = false;
  header_ = change_.header;
  recountPages_ = true;
  countChange();
  File& target = file();
  // The latest write first, so that bytes written twice end with their first content.
  for (auto replaced = change_.replaced.rbegin(); replaced != change_.replaced.rend(); ++replaced) {
    target.write(replaced->offset, replaced->bytes);
  }
  change_.replaced.clear();
  if (target.size() != change_.length) target.setSize(change_.length);
  length_ = change_.length;
  lengthChanges_ = changeCount();
  if (change_.headerOnFile) headerChanges_ = changeCount();
}

void TPagedFile::rereadHeader() {
  std::fill(header_.begin(), header_.end(), std::uint8_t{0});
  file().read(0, header_);
  headerChanges_ = changeCount();
  recountPages_ = true;
}

void TPagedFile::sync() { file().flush(); }

std::uint64_t TPagedFile::fileSize() {
  if (lengthChanges_ != changeCount()) {
    length_ = file().size();
    lengthChanges_ = changeCount();
  }
  return length_;
}

void TPagedFile::close() { file_.reset(); }

}  // namespace zoren::storage
