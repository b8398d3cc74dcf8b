// The balanced tree of an index file: finding, inserting (with the split at the insertion
// point), removing, walking in key order, and positions by weights.
//
// The tree keeps one TIndexPage per level, linked root to leaf; the leaf's current entry is the
// index's current place. The pages of the chain stay in memory: a descent or a step reads a page
// only when its level holds another one, or when the store was changed by someone else since
// (pagesCurrent), and a write keeps the bytes it replaces from the page in memory. It reaches its pages only through
// the page hooks below, so the same algorithms run over a file (TIndexFile) and over a plain page store in tests.
//
// Outside bulk work every change reaches the store page by page in an order that keeps the tree
// on disk whole at each step, so a crash never loses or disorders entries: a split writes both
// halves to new pages and only then the parent that names them (the old page is left behind
// unreferenced); a removal never writes a page that leaves the tree, and writes a page before
// the keys above it. A crash between the two changes of a key-changing rewrite (remove, then
// insert) can leave the record's entry missing, which the entry count against the table shows
// (see openIndex).
//
// Damaged files: every page is checked when it is loaded (inside the file, no more keys than
// fit, on the level its parent expects, a leaf below the root holds keys) and the chain built
// at opening refuses a page that points back up the tree, so a bad file gives EIndexError
// instead of a crash or an endless walk. A walk in one direction that passes more entries
// than the file can hold (pages shared between parents) also stops with EIndexError.
#pragma once

#include "storage/cursor.h"
#include "storage/index_header.h"
#include "storage/index_key.h"
#include "storage/index_page.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace zoren::storage {

class TIndexTree {
 public:
  TIndexTree();
  virtual ~TIndexTree();
  TIndexTree(const TIndexTree&) = delete;
  TIndexTree& operator=(const TIndexTree&) = delete;

  const TIndexHeader& indexHeader() const { return header_; }
  const TIndexLayout& layout() const { return header_.layout; }
  // The tree's depth: 1 for a root leaf.
  int levelCount() const { return static_cast<int>(levels_.size()); }

  // Adds the entry (key, record). Nothing happens when the key length is 0.
  void insertEntry(std::int32_t record, std::span<const std::uint8_t> key);
  // Removes the entry of record with key; EIndexError when there is none.
  void removeEntry(std::int32_t record, std::span<const std::uint8_t> key);
  // When the key bytes differ (byte for byte, case-sensitive): removes the old entry of record
  // and inserts the new one.
  void moveEntry(std::int32_t record, std::span<const std::uint8_t> oldKey, std::span<const std::uint8_t> newKey);

  // Walking. first: before the first entry; last: after the last. next and prior return false
  // at the ends and leave the place after the last or before the first entry.
  void first();
  void last();
  bool next();
  bool prior();

  // The record of the current entry, -1 when the place lies off the ends.
  std::int32_t currentRecordNumber() const;
  // The leaf's current entry's key (layout().keyLength bytes). Before: the place is on an entry.
  std::span<const std::uint8_t> currentKey() const;

  // (sum over the levels of index × weight, record); (-1, 0) before the first entry and
  // (-1, kAfterLastRecord) after the last.
  CursorPosition position() const;
  // Goes to the entry the position names: by the weights, or by searching for its record.
  void goToPosition(CursorPosition position);
  // To the entry of record: the current one when it is that record's (as after inserting it),
  // else searched from the first entry on; false (and after the last) when none.
  bool goToRecordNumber(std::int32_t record);

  // A count that moves on whenever the store is written, through any handle of this program.
  virtual std::uint64_t storeChanges() const = 0;

  // Between beginBulk and endBulk (a rebuild, the only user of the file meanwhile) a page the
  // level already holds is not read again and a changed page is written only when its level
  // moves to another page, or at endBulk. Outside, every change is written at once and every
  // page on the way down is read from the file.
  void beginBulk();
  void endBulk();

  // The entries, counted by walking the tree from the first to the last (the place is then after
  // the last).
  std::int64_t countEntries();

  // The root's last valid index times its weight, an estimate for scroll ranges (never below 0).
  std::int64_t sequentialCount() const;
  std::int64_t sequentialNumber() const { return position().sequence; }
  // Descends from the root by the weights and stays on the entry reached.
  void setSequentialNumber(std::int64_t n);

 protected:
  // Page hooks of the store under the tree.
  virtual void readIndexPage(std::int32_t page, std::span<std::uint8_t> bytes) = 0;
  // previous: the page's bytes in the store before the write, when the tree knows them (empty
  // otherwise).
  virtual void writeIndexPage(std::int32_t page, std::span<const std::uint8_t> bytes,
                              std::span<const std::uint8_t> previous) = 0;
  // True while the store holds what the tree last read or wrote (nothing else changed it).
  virtual bool pagesCurrent() const = 0;
  virtual std::int32_t indexPageCount() = 0;
  // Stores the header (root page, last page) in the store.
  virtual void writeIndexHeader(const TIndexHeader& header) = 0;
  // The name used in error texts.
  virtual const std::string& indexName() const = 0;

  // Takes a header read from the store and builds the level chain down the leftmost path.
  // Throws EIndexError for a root outside the store or a damaged chain.
  void loadTree(const TIndexHeader& header);
  // Takes a new header and makes page 1 an empty root leaf (written); the store must already
  // be cut to that one page.
  void resetTree(const TIndexHeader& header);

 private:
  enum class Search { ForEntry, FirstEqual };
  enum class Direction { None, Forward, Backward };

  void findPlace(const std::uint8_t* key, std::uint32_t record, Search search);
  void insertAt(TIndexPage& page, int at, std::uint32_t lower, std::uint32_t record, const std::uint8_t* key);
  void splitAndInsert(TIndexPage& page, int at, std::uint32_t lower, std::uint32_t record, const std::uint8_t* key);
  void growNewRoot();
  void removeCurrent(TIndexPage& page);
  void passKeyUp(TIndexPage& page, const std::uint8_t* key);
  void collapseToEmptyRoot();

  bool stepForward(TIndexPage& page);
  bool stepBack(TIndexPage& page);
  void countStep(Direction direction);
  void descendByWeights(std::int64_t n, bool clamp, bool& reached);

  void loadBelow(TIndexPage& parent);
  void loadPage(TIndexPage& level, std::uint32_t page);
  void readChecked(TIndexPage& level, std::uint32_t page);
  void storePage(TIndexPage& page);
  void flushPage(TIndexPage& page);
  std::int32_t allocatePage();
  void computeWeights();
  [[noreturn]] void fail(std::string_view pattern, std::initializer_list<std::string_view> args) const;
  void check(bool condition, int line) const;

  TIndexHeader header_;
  std::vector<std::unique_ptr<TIndexPage>> levels_;  // root first, leaf last
  Direction walkDirection_ = Direction::None;
  std::int64_t walkSteps_ = 0;
  bool bulk_ = false;

  TIndexPage& root() { return *levels_.front(); }
  TIndexPage& leaf() { return *levels_.back(); }
  const TIndexPage& root() const { return *levels_.front(); }
  const TIndexPage& leaf() const { return *levels_.back(); }
};

}  // namespace zoren::storage
