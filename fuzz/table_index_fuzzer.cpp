// Fuzzes opening a table and its index from arbitrary bytes, walking the index both ways,
// reading and decoding every record it names, and keeping the index in step with an append
// and a rewrite. The engine may refuse a file only with its own errors (StorageError and its
// kinds); anything else (a crash, a sanitizer finding, a foreign exception, a hang) is a fault.
#include "fuzz/fuzz_input.h"
#include "storage/file.h"
#include "storage/index_cursor.h"
#include "storage/index_open.h"
#include "storage/messages.h"
#include "storage/table_file.h"
#include "storage/testing/file_doubles.h"

#include <cstdint>
#include <vector>

namespace {

using namespace zoren::storage;

constexpr int kMaxSteps = 5000;

void readAll(TTableFile& table, std::int32_t record) {
  if (record < 1 || record > table.recordCount()) return;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(table.recordLength()));
  table.readRecord(record, bytes);
  for (std::size_t f = 0; f < table.fieldDefs().size(); ++f) {
    table.getFieldValue(static_cast<int>(f), table.fieldDefs()[f].DataType(), bytes);
  }
}

void exercise(MemoryFileSystem& fs) {
  FixedClock clock{CivilDate{2026, 12, 9}};
  TTableFile table(fs, clock, "/F/T.dbf", PagedFileMode::Open, false, false);
  if (!table.hasFieldList()) return;
  auto& index = dynamic_cast<TIndexFile&>(openIndex(table, "/F/T.NDX", table.fieldDefs()[0].FieldName(), false));

  TIndexCursor cursor(index);
  CursorPosition middle{-1, 0};
  for (int step = 0; step < kMaxSteps && cursor.next(); ++step) {
    readAll(table, cursor.recordNumber());
    if (step == 3) middle = cursor.position();
  }
  cursor.last();
  for (int step = 0; step < kMaxSteps && cursor.prior(); ++step) readAll(table, cursor.recordNumber());
  cursor.gotoPosition(middle);
  cursor.setSequentialNumber(cursor.sequentialCount() / 2);
  readAll(table, cursor.recordNumber());

  // Keep the index in step with a change, as the dataset does.
  std::vector<std::uint8_t> record = table.blankRecord();
  if (table.recordCount() > 0) table.readRecord(1, record);
  const std::int32_t added = table.appendRecord(record);
  record[static_cast<std::size_t>(table.recordLength()) - 1] ^= 0x01;
  table.updateRecord(added, record);
  cursor.first();
  for (int step = 0; step < kMaxSteps && cursor.next(); ++step) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto files = zoren::fuzz::splitInput({data, size});
  MemoryFileSystem fs;
  fs.setBytes("/F/T.DBF", files.table);
  fs.setBytes("/F/T.NDX", files.index);
  try {
    exercise(fs);
  } catch (const StorageError&) {
    // A refused file: the engine said why.
  }
  return 0;
}
