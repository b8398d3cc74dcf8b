// The record-order cursor.
#include "storage/record_cursor.h"

#include <algorithm>

namespace zoren::storage {

bool TRecordCursor::next() {
  const std::int32_t count = table_.recordCount();
  if (current_ < count) {
    ++current_;
    return true;
  }
  current_ = count + 1;
  return false;
}

bool TRecordCursor::prior() {
  const std::int32_t count = table_.recordCount();
  current_ = std::min(current_, count + 1);
  if (current_ > 1) {
    --current_;
    return true;
  }
  current_ = 0;
  return false;
}

void TRecordCursor::gotoRecord(std::int32_t r) { current_ = std::clamp(r, 0, table_.recordCount() + 1); }

}  // namespace zoren::storage
