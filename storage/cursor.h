// Cursors: the dataset's way through a table, in record order or in the order of an index.
//
// A cursor has a current place that can also lie before the first record or after the last. Its
// position is the pair (sequential number, record number): the sequential number is the rank of
// the place in the cursor's order (an estimate for an index), the record number the physical
// record there. The position is also the dataset's bookmark.
#pragma once

#include <cstdint>
#include <limits>
#include <span>

namespace zoren::storage {

struct CursorPosition {
  std::int32_t sequence = -1;
  std::int32_t record = 0;
  friend bool operator==(const CursorPosition&, const CursorPosition&) = default;
};

// The record number that stands for the place after the last entry of an index.
inline constexpr std::int32_t kAfterLastRecord = std::numeric_limits<std::int32_t>::max();

class TCursorBase {
 public:
  virtual ~TCursorBase() = default;

  // One step on. Returns false (and stays after the last) when there is no next record.
  virtual bool next() = 0;
  // One step back. Returns false (and stays before the first) when there is no prior record.
  virtual bool prior() = 0;
  // Before the first record.
  virtual void first() = 0;
  // After the last record.
  virtual void last() = 0;

  // The physical record number at the current place; outside 1..record count (0, -1, or the
  // count + 1) when the place lies off the ends.
  virtual std::int32_t recordNumber() = 0;
  // Moves to physical record r (for an index: its entry; off the end when it has none).
  virtual void gotoRecord(std::int32_t r) = 0;

  // The number of places in the cursor's order (an estimate for an index) and the rank of the
  // current one; setting the rank moves there.
  virtual std::int32_t sequentialCount() = 0;
  virtual std::int32_t sequentialNumber() = 0;
  virtual void setSequentialNumber(std::int32_t n) = 0;

  virtual CursorPosition position() = 0;
  virtual void gotoPosition(CursorPosition position) = 0;

  // The records of the places after the current one that the cursor has already found, in the
  // order next() reaches them (none when it looks no further than the current place). A reader
  // may fetch them together with the current record; they hold until the order is changed.
  virtual std::span<const std::int32_t> recordsAhead() { return {}; }
};

}  // namespace zoren::storage
