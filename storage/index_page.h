// One page of an index tree held in memory: its bytes, the current entry on it, and its place in
// the chain of levels (one TIndexPage per level, the root at the top, the leaf at the bottom).
//
// Page, 512 bytes, numbers little-endian:
//
//   offset  size                 meaning
//        0     4                 number of keys k on the page
//        4     entry length * …  the entries, one after the other
//
// Entry (entry length = key length + 8):
//
//   offset  size        meaning
//        0     4        number of the lower page (0 on a leaf page)
//        4     4        record number (0 in the entries of inner pages)
//        8     key len  the key
//
// A leaf page holds k entries (valid indexes 0 … k-1). An inner page holds k keyed entries and
// one more entry of which only the lower page counts (valid indexes 0 … k); entry i's key is the
// highest key under its lower page and the last entry leads to the keys above all of them. On a
// full inner page only the lower page number of that last entry lies inside the 512 bytes, so
// the in-memory buffer carries one spare entry beyond the page; it is never written.
#pragma once

#include "storage/index_header.h"

#include <cstdint>
#include <span>
#include <vector>

namespace zoren::storage {

class TIndexPage {
 public:
  // A page object for one level; weight is the number of leaf positions one entry stands for.
  TIndexPage(const TIndexLayout& layout, std::int64_t weight);

  std::int32_t pageNumber = 0;
  // The current entry: on a leaf -1 means before the first key and k after the last.
  int index = 0;
  TIndexPage* above = nullptr;
  TIndexPage* below = nullptr;
  std::int64_t weight = 1;
  // Changed since last written (only while the tree defers writes).
  bool changed = false;

  // The level's role in the chain, fixed when the chain is built.
  bool isLeafLevel() const { return below == nullptr; }
  bool isRoot() const { return above == nullptr; }
  // The page's own claim: its first entry has no lower page.
  bool looksLikeLeaf() const { return lowerPage(0) == 0; }

  int keyCount() const;
  void setKeyCount(int k);
  // The highest valid entry index: k - 1 on a leaf level, k on an inner level.
  int lastValidIndex() const { return isLeafLevel() ? keyCount() - 1 : keyCount(); }

  std::uint32_t lowerPage(int i) const;
  std::uint32_t recordNumber(int i) const;
  const std::uint8_t* key(int i) const;

  void setLowerPage(int i, std::uint32_t page);
  void setRecordNumber(int i, std::uint32_t record);
  void setKey(int i, const std::uint8_t* key);
  // Writes all three parts of entry i.
  void setEntry(int i, std::uint32_t lower, std::uint32_t record, const std::uint8_t* key);

  // Moves the entries from i on, and the 8 bytes after them, up by one entry; k grows by one.
  // Before: k < maximum keys and 0 <= i <= k.
  void openGap(int i);
  // Moves the entries after i, and the 8 bytes after them, down over entry i; k shrinks by one.
  // Before: 0 <= i < k.
  void closeGap(int i);

  // Makes this page hold the first count entries of source (and nothing after them), with
  // keyCount keys. Before: both pages share a layout.
  void takeLeadingEntries(const TIndexPage& source, int count, int keyCount);
  // Moves the entries from count on, and the 8 bytes after them, to the start; k shrinks by
  // count. Before: 0 < count <= k.
  void dropLeadingEntries(int count);
  // Exchanges bytes and page number with other (the level links stay).
  void swapContent(TIndexPage& other);

  // The page's 512 bytes as stored, and the whole buffer (page plus spare entry) for loading.
  std::span<const std::uint8_t> pageBytes() const;
  std::span<std::uint8_t> buffer() { return bytes_; }
  // Replaces the page's content by zeros (a new page with 0 keys).
  void clearBytes();

  // The bytes the store holds for this page, as last read or written: kept by noteStored, empty
  // when the page object has since moved to another page number.
  void noteStored();
  std::span<const std::uint8_t> storedBytes() const;

 private:
  std::size_t entryOffset(int i) const;

  TIndexLayout layout_;
  std::vector<std::uint8_t> bytes_;
  std::vector<std::uint8_t> stored_;
  std::int32_t storedPage_ = 0;
};

}  // namespace zoren::storage
