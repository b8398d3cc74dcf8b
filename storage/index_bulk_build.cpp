// The bottom-up index builder: keys read in blocks, sorted as fixed-width byte strings, pages
// written in blocks.
#include "storage/index_bulk_build.h"

#include "storage/index_page.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

namespace zoren::storage {
namespace {

constexpr std::size_t kReadBlockBytes = 256 * 1024;
constexpr std::size_t kWriteBlockPages = 128;

// A key turned into bytes whose plain byte order is the index's key order: character
// keys with a-z folded to A-Z, a numeric key as its double's bits made to sort as unsigned
// big-endian. The bytes after the key are zero.
void writeSortBytes(const TIndexLayout& layout, const std::uint8_t* key, std::uint8_t* out, std::size_t width) {
  std::memset(out, 0, width);
  if (layout.characterKeys()) {
    for (int i = 0; i < layout.keyLength; ++i) {
      const std::uint8_t byte = key[i];
      out[i] = (byte >= 'a' && byte <= 'z') ? static_cast<std::uint8_t>(byte - 'a' + 'A') : byte;
    }
    return;
  }
  double value = 0.0;
  std::memcpy(&value, key, sizeof value);
  if (value == 0.0) value = 0.0;  // -0 equals 0 in the index's order
  auto bits = std::bit_cast<std::uint64_t>(value);
  constexpr std::uint64_t kSign = std::uint64_t{1} << 63;
  bits = (bits & kSign) != 0 ? ~bits : bits | kSign;
  for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
}

// A key's sort bytes as big-endian 64-bit words, so that comparing the words in turn gives the
// byte order; equal keys keep record order.
template <std::size_t Words>
struct SortEntry {
  std::array<std::uint64_t, Words> words;
  std::uint32_t record;

  friend bool operator<(const SortEntry& a, const SortEntry& b) {
    for (std::size_t i = 0; i < Words; ++i) {
      if (a.words[i] != b.words[i]) return a.words[i] < b.words[i];
    }
    return a.record < b.record;
  }
};

// The record numbers 1 .. count ordered by their keys (keys: keyLength bytes per record, in
// record order), equal keys by record number.
template <std::size_t Words>
std::vector<std::uint32_t> sortRecords(const TIndexLayout& layout, const std::vector<std::uint8_t>& keys,
                                       std::size_t count) {
  const auto keyLength = static_cast<std::size_t>(layout.keyLength);
  std::vector<SortEntry<Words>> entries(count);
  std::array<std::uint8_t, Words * 8> bytes{};
  for (std::size_t i = 0; i < count; ++i) {
    writeSortBytes(layout, keys.data() + i * keyLength, bytes.data(), bytes.size());
    for (std::size_t w = 0; w < Words; ++w) {
      std::uint64_t word = 0;
      for (std::size_t b = 0; b < 8; ++b) word = (word << 8) | bytes[w * 8 + b];
      entries[i].words[w] = word;
    }
    entries[i].record = static_cast<std::uint32_t>(i + 1);
  }
  std::sort(entries.begin(), entries.end());
  std::vector<std::uint32_t> records(count);
  for (std::size_t i = 0; i < count; ++i) records[i] = entries[i].record;
  return records;
}

std::vector<std::uint32_t> recordsInKeyOrder(const TIndexLayout& layout, const std::vector<std::uint8_t>& keys,
                                             std::size_t count) {
  const int width = layout.characterKeys() ? layout.keyLength : 8;
  if (width <= 8) return sortRecords<1>(layout, keys, count);
  if (width <= 16) return sortRecords<2>(layout, keys, count);
  if (width <= 24) return sortRecords<3>(layout, keys, count);
  if (width <= 32) return sortRecords<4>(layout, keys, count);
  if (width <= 64) return sortRecords<8>(layout, keys, count);
  return sortRecords<(kIndexEntryArea / kMinKeysPerPage + 7) / 8>(layout, keys, count);
}

// The key of every record, keyLength bytes each, in record order.
std::vector<std::uint8_t> readKeys(const TIndexFile& index, TTableFile& table, std::int32_t count) {
  const auto recordLength = static_cast<std::size_t>(table.recordLength());
  const auto keyLength = static_cast<std::size_t>(index.layout().keyLength);
  const auto perBlock = static_cast<std::int32_t>(std::max<std::size_t>(1, kReadBlockBytes / recordLength));
  std::vector<std::uint8_t> block(static_cast<std::size_t>(perBlock) * recordLength);
  std::vector<std::uint8_t> keys(static_cast<std::size_t>(count) * keyLength);
  for (std::int32_t first = 1; first <= count; first += perBlock) {
    const std::int32_t records = std::min(perBlock, count - first + 1);
    table.readRecords(first, records, block);
    for (std::int32_t j = 0; j < records; ++j) {
      const std::span<const std::uint8_t> record(block.data() + static_cast<std::size_t>(j) * recordLength,
                                                 recordLength);
      index.cutKeyOfRecord(record, keys.data() + static_cast<std::size_t>(first - 1 + j) * keyLength);
    }
  }
  return keys;
}

// Numbers pages from 1 on in the order they are added and writes them in blocks.
class PageWriter {
 public:
  explicit PageWriter(TIndexFile& index) : index_(index) {}

  std::uint32_t add(const TIndexPage& page) {
    const auto bytes = page.pageBytes();
    block_.insert(block_.end(), bytes.begin(), bytes.end());
    const std::uint32_t number = next_++;
    if (block_.size() >= kWriteBlockPages * kIndexPageSize) flush();
    return number;
  }
  void flush() {
    if (block_.empty()) return;
    index_.writePages(static_cast<std::int32_t>(blockFirst_), block_);
    block_.clear();
    blockFirst_ = next_;
  }
  std::uint32_t lastPage() const { return next_ - 1; }

 private:
  TIndexFile& index_;
  std::vector<std::uint8_t> block_;
  std::uint32_t next_ = 1;
  std::uint32_t blockFirst_ = 1;
};

// A written page and the highest key under it.
struct Child {
  std::uint32_t page;
  const std::uint8_t* highestKey;
};

std::vector<Child> writeLeaves(PageWriter& writer, const TIndexLayout& layout, const std::vector<std::uint8_t>& keys,
                               const std::vector<std::uint32_t>& records) {
  const auto keyLength = static_cast<std::size_t>(layout.keyLength);
  const auto keyOf = [&](std::uint32_t record) { return keys.data() + (record - 1) * keyLength; };
  const auto perPage = static_cast<std::size_t>(bulkLeafKeys(layout));
  std::vector<Child> leaves;
  leaves.reserve(records.size() / perPage + 1);
  TIndexPage page(layout, 1);
  for (std::size_t first = 0; first < records.size(); first += perPage) {
    const std::size_t count = std::min(perPage, records.size() - first);
    page.clearBytes();
    for (std::size_t j = 0; j < count; ++j) {
      page.setEntry(static_cast<int>(j), 0, records[first + j], keyOf(records[first + j]));
    }
    page.setKeyCount(static_cast<int>(count));
    leaves.push_back({writer.add(page), keyOf(records[first + count - 1])});
  }
  return leaves;
}

std::vector<Child> writeInnerLevel(PageWriter& writer, const TIndexLayout& layout, const std::vector<Child>& below) {
  const auto fanOut = static_cast<std::size_t>(layout.maxKeys) + 1;
  std::vector<Child> level;
  level.reserve(below.size() / fanOut + 1);
  TIndexPage page(layout, 1);
  for (std::size_t first = 0; first < below.size();) {
    std::size_t count = std::min(fanOut, below.size() - first);
    if (below.size() - first - count == 1) --count;  // the level's last page gets two children
    page.clearBytes();
    for (std::size_t j = 0; j + 1 < count; ++j) {
      page.setEntry(static_cast<int>(j), below[first + j].page, 0, below[first + j].highestKey);
    }
    page.setLowerPage(static_cast<int>(count - 1), below[first + count - 1].page);
    page.setKeyCount(static_cast<int>(count - 1));
    level.push_back({writer.add(page), below[first + count - 1].highestKey});
    first += count;
  }
  return level;
}

}  // namespace

int bulkLeafKeys(const TIndexLayout& layout) { return layout.maxKeys - layout.maxKeys / 3; }

void buildIndexBottomUp(TIndexFile& index, TTableFile& table) {
  index.clear();
  const TIndexLayout layout = index.layout();
  const std::int32_t count = table.recordCount();
  if (layout.keyLength == 0 || count == 0) return;
  const std::vector<std::uint8_t> keys = readKeys(index, table, count);
  const std::vector<std::uint32_t> records = recordsInKeyOrder(layout, keys, static_cast<std::size_t>(count));
  PageWriter writer(index);
  std::vector<Child> level = writeLeaves(writer, layout, keys, records);
  while (level.size() > 1) level = writeInnerLevel(writer, layout, level);
  writer.flush();
  index.adoptWrittenTree(level.front().page, writer.lastPage());
}

}  // namespace zoren::storage
