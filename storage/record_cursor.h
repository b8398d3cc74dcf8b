// The cursor in record order: physical record numbers 1 .. record count, deleted ones included.
//
// Its place is a record number n: 0 before the first record, record count + 1 after the last.
// Its position is (-1, n). The count is asked of the table at every move, so records appended
// through another handle become reachable.
#pragma once

#include "storage/cursor.h"
#include "storage/table_file.h"

namespace zoren::storage {

class TRecordCursor : public TCursorBase {
 public:
  explicit TRecordCursor(TTableFile& table) : table_(table) {}

  bool next() override;
  bool prior() override;
  void first() override { current_ = 0; }
  void last() override { current_ = table_.recordCount() + 1; }
  std::int32_t recordNumber() override { return current_; }
  void gotoRecord(std::int32_t r) override;
  std::int32_t sequentialCount() override { return table_.recordCount(); }
  std::int32_t sequentialNumber() override { return current_; }
  void setSequentialNumber(std::int32_t n) override { gotoRecord(n); }
  CursorPosition position() override { return {-1, current_}; }
  void gotoPosition(CursorPosition position) override { gotoRecord(position.record); }

 private:
  TTableFile& table_;
  std::int32_t current_ = 0;
};

}  // namespace zoren::storage
