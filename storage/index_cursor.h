// TIndexCursor: the dataset's way through a table in the key order of one index.
//
// The index's page objects are shared by everything that uses the index (other cursors, the
// table file keeping the index in step), so the cursor keeps its own last position and, before
// each move, compares the record under the index's current entry with its own; when they differ
// it first goes back to its position.
//
// Walking forward, the cursor finds kAhead entries at a time and then steps through them without
// touching the tree; the records of those still ahead are offered to the reader (recordsAhead), so
// that their records can be fetched together. They hold while nothing is written to the index file
// through any handle of this program (its change count stands still); any other move drops them.
#pragma once

#include "storage/cursor.h"
#include "storage/index_tree.h"

#include <cstdint>
#include <span>
#include <vector>

namespace zoren::storage {

class TIndexCursor : public TCursorBase {
 public:
  static constexpr std::size_t kAhead = 64;

  // A cursor before the first entry of tree, which must outlive it.
  explicit TIndexCursor(TIndexTree& tree);

  bool next() override;
  bool prior() override;
  void first() override;
  void last() override;
  // The record of the current entry; -1 off the ends.
  std::int32_t recordNumber() override;
  void gotoRecord(std::int32_t r) override;
  // The index's estimates (Σ index × weight), limited to the 32-bit range.
  std::int32_t sequentialCount() override;
  std::int32_t sequentialNumber() override;
  void setSequentialNumber(std::int32_t n) override;
  CursorPosition position() override;
  void gotoPosition(CursorPosition position) override;
  std::span<const std::int32_t> recordsAhead() override;

 private:
  // Brings the shared tree back to this cursor's position when something else moved it.
  void resync();
  void remember();
  // Steps the tree over the entries after the current one (up to kAhead) and keeps them.
  void findAhead();
  // Entries were found ahead and the index is as it was then: position_ is an entry, and the
  // tree stands past it (or where another cursor of the index left it).
  bool aheadHolds() const { return !ahead_.empty() && aheadChanges_ == tree_.storeChanges(); }
  void dropAhead();

  TIndexTree& tree_;
  CursorPosition position_{-1, 0};
  // The entries found ahead and their records; ahead_[taken_] is the one next() takes. The tree
  // stands on the last of them (or after the last entry).
  std::vector<CursorPosition> ahead_;
  std::vector<std::int32_t> aheadRecords_;
  std::size_t taken_ = 0;
  std::uint64_t aheadChanges_ = 0;  // the index file's change count they were found at
};

}  // namespace zoren::storage
