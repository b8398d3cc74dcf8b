// Reading and changing the entries of one index page in memory.
#include "storage/index_page.h"

#include "storage/common.h"

#include <algorithm>
#include <cstring>

namespace zoren::storage {
namespace {
constexpr std::size_t kKeyCountSize = 4;
constexpr std::size_t kEntryLinkSize = 8;  // lower page and record number
}  // namespace

TIndexPage::TIndexPage(const TIndexLayout& layout, std::int64_t pageWeight)
    : weight(pageWeight),
      layout_(layout),
      bytes_(static_cast<std::size_t>(kIndexPageSize + 2 * layout.entryLength), 0) {}

std::size_t TIndexPage::entryOffset(int i) const {
  return kKeyCountSize + static_cast<std::size_t>(i) * static_cast<std::size_t>(layout_.entryLength);
}

int TIndexPage::keyCount() const { return static_cast<int>(getLE32(bytes_, 0)); }

void TIndexPage::setKeyCount(int k) { putLE32(bytes_, 0, static_cast<std::uint32_t>(k)); }

std::uint32_t TIndexPage::lowerPage(int i) const { return getLE32(bytes_, entryOffset(i)); }

std::uint32_t TIndexPage::recordNumber(int i) const { return getLE32(bytes_, entryOffset(i) + 4); }

const std::uint8_t* TIndexPage::key(int i) const { return bytes_.data() + entryOffset(i) + kEntryLinkSize; }

void TIndexPage::setLowerPage(int i, std::uint32_t page) { putLE32(bytes_, entryOffset(i), page); }

void TIndexPage::setRecordNumber(int i, std::uint32_t record) { putLE32(bytes_, entryOffset(i) + 4, record); }

void TIndexPage::setKey(int i, const std::uint8_t* newKey) {
  std::memmove(bytes_.data() + entryOffset(i) + kEntryLinkSize, newKey, static_cast<std::size_t>(layout_.keyLength));
}

void TIndexPage::setEntry(int i, std::uint32_t lower, std::uint32_t record, const std::uint8_t* newKey) {
  setLowerPage(i, lower);
  setRecordNumber(i, record);
  setKey(i, newKey);
}

void TIndexPage::openGap(int i) {
  const int k = keyCount();
  const std::size_t from = entryOffset(i);
  const std::size_t length = entryOffset(k) - from + kEntryLinkSize;
  std::memmove(bytes_.data() + entryOffset(i + 1), bytes_.data() + from, length);
  setKeyCount(k + 1);
}

void TIndexPage::closeGap(int i) {
  const int k = keyCount();
  const std::size_t from = entryOffset(i + 1);
  const std::size_t length = entryOffset(k) - from + kEntryLinkSize;
  std::memmove(bytes_.data() + entryOffset(i), bytes_.data() + from, length);
  setKeyCount(k - 1);
}

void TIndexPage::takeLeadingEntries(const TIndexPage& source, int count, int keys) {
  clearBytes();
  std::memcpy(bytes_.data() + entryOffset(0), source.bytes_.data() + entryOffset(0),
              entryOffset(count) - entryOffset(0));
  setKeyCount(keys);
}

void TIndexPage::dropLeadingEntries(int count) {
  const int k = keyCount();
  const std::size_t from = entryOffset(count);
  const std::size_t length = entryOffset(k) - from + kEntryLinkSize;
  std::memmove(bytes_.data() + entryOffset(0), bytes_.data() + from, length);
  setKeyCount(k - count);
}

void TIndexPage::swapContent(TIndexPage& other) {
  bytes_.swap(other.bytes_);
  stored_.swap(other.stored_);
  std::swap(pageNumber, other.pageNumber);
  std::swap(storedPage_, other.storedPage_);
}

void TIndexPage::noteStored() {
  const auto page = pageBytes();
  stored_.assign(page.begin(), page.end());
  storedPage_ = pageNumber;
}

std::span<const std::uint8_t> TIndexPage::storedBytes() const {
  if (storedPage_ == 0 || storedPage_ != pageNumber) return {};
  return stored_;
}

std::span<const std::uint8_t> TIndexPage::pageBytes() const {
  return std::span<const std::uint8_t>(bytes_).first(kIndexPageSize);
}

void TIndexPage::clearBytes() { std::fill(bytes_.begin(), bytes_.end(), std::uint8_t{0}); }

}  // namespace zoren::storage
