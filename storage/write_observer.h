// What a table dataset tells of each record it writes, so that a journal beside the table can
// record the change in the same step (TTableDataset::setWriteObserver).
//
// For each Post and Delete of the dataset: beforeWrite with the record's old and new bytes; then
// the table write; then afterWrite, or writeFailed when the table write threw (the table is then
// as before it; the write's error goes on to the caller). When beforeWrite throws, nothing is
// written and its error goes to the caller.
#pragma once

#include "storage/field_def.h"

#include <cstdint>
#include <span>

namespace zoren::storage {

struct TTableWrite {
  const TFieldDefs& fields;
  // The record written: for an append, the number it gets.
  std::int32_t record = 0;
  // The record's bytes before (empty for an append) and after the write; byte 0 is the deletion
  // flag.
  std::span<const std::uint8_t> oldRecord;
  std::span<const std::uint8_t> newRecord;
};

class TWriteObserver {
 public:
  virtual ~TWriteObserver() = default;
  virtual void beforeWrite(const TTableWrite& write) = 0;
  // Must not throw: the table holds the change.
  virtual void afterWrite() noexcept = 0;
  virtual void writeFailed() noexcept = 0;
};

}  // namespace zoren::storage
