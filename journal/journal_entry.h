// One change of a table as the journal keeps it (see journal_format.h for the bytes on disk).
// The console writes an entry for every change of the counting, sources and workers tables; the
// sender ships the done ones to the central database in sequence order.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zoren::journal {

enum class Table : std::uint8_t { countings, sources, workers };
// append: a new record; edit: a record's fields or its delete flag changed (a recall is an edit
// with deleted false); remove: the record marked deleted; purge: the counting table replaced by
// the records it keeps, renumbered.
enum class Operation : std::uint8_t { append, edit, remove, purge };

struct FieldValue {
  std::string name;     // the field's name as in records/table_fields.h (upper case)
  std::string oldText;  // before the change; empty for an append
  std::string newText;  // after the change
};

struct Entry {
  std::uint64_t sequence = 0;  // 1, 2, 3 … per console, never repeats (not even after compaction)
  std::int64_t timeMs = 0;     // when the change was made: ms since the Unix epoch, UTC
  std::string actor;           // the worker logged in at the console; empty when none
  Table table = Table::countings;
  Operation operation = Operation::append;
  std::int32_t record = 0;  // 1-based record number in the table; 0 for a purge
  bool deleted = false;     // the record's delete flag after the change
  // Every field of the record in file order, as its dBase text with trailing blanks removed
  // (character fields in UTF-8; numeric as stored, e.g. "123.45", leading blanks removed;
  // dates "YYYYMMDD" or ""; logical "T", "F" or ""). The workers' password field (HESLO) is
  // never in an entry.
  std::vector<FieldValue> fields;
  // Purge only: how many records the table had, and the old record numbers it keeps, as
  // ascending inclusive ranges; the kept records are numbered 1..n in that order afterwards.
  std::int32_t recordsBefore = 0;
  std::vector<std::pair<std::int32_t, std::int32_t>> keptRanges;
};

}  // namespace zoren::journal
