// TIndexCursor: the dataset's way through a table in the key order of one index.
//
// The index's page objects are shared by everything that uses the index (other cursors, the
// table file keeping the index in step), so the cursor keeps its own last position and, before
// each move, compares the record under the index's current entry with its own; when they differ
// it first goes back to its position.
#pragma once

#include "storage/cursor.h"
#include "storage/index_tree.h"

namespace zoren::storage {

class TIndexCursor : public TCursorBase {
 public:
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

 private:
  // Brings the shared tree back to this cursor's position when something else moved it.
  void resync();
  void remember();

  TIndexTree& tree_;
  CursorPosition position_{-1, 0};
};

}  // namespace zoren::storage
