// The journal at start: pending entries a kill left behind are settled against the tables, and a
// journal made beside tables that already hold records starts with those records.
#pragma once

#include "journal/journal.h"
#include "storage/table_registry.h"

#include <memory>
#include <span>
#include <string>

namespace zoren::journal {

// A journaled table: its file and the field never written into the journal (empty for none).
struct JournaledTable {
  Table table = Table::countings;
  std::string filePath;
  std::string omittedField;
};

// Marks each pending entry done when its table holds the change and dropped when it does not:
// a record entry by comparing the record at its number (its delete flag and the new texts of
// its fields), a purge by the table's record count (the kept records: done; otherwise dropped).
// Call before the tables are opened for writing. Throws JournalError or the engine's error when
// a table cannot be read.
void recoverPending(Journal& journal, storage::TTableRegistry& registry, std::span<const JournaledTable> tables);

// Writes every record of the tables (deleted ones included, with their flag) as a done append
// entry, table after table in record order.
void writeBaseline(Journal& journal, storage::TTableRegistry& registry, std::span<const JournaledTable> tables);

// The journal of programDirectory as a program opens it at start, before the tables: opened or
// created, the pending entries settled, and a new journal beside tables with records begun with
// them (writeBaseline). Throws JournalError or the engine's error.
std::unique_ptr<Journal> openAtStart(storage::TTableRegistry& registry, const std::string& programDirectory,
                                     Journal::Clock clock, std::span<const JournaledTable> tables);

}  // namespace zoren::journal
