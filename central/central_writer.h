// Applies one console's journal entries to the central database, idempotently.
//
// Each call is one transaction with the console's row in zoren.consoles: the row is locked
// (SELECT … FOR UPDATE), entries at or below its position are skipped (they were applied before:
// a resend after a lost reply or a crash), the rest applied, the position moved to the last of
// them, and all of it committed together. A resend therefore changes nothing twice, and two
// senders of the same console wait for each other instead of interleaving.
//
// Applying a batch: append, edit and remove carry the whole record, so within a run of entries
// between purges only each record's last entry matters. The rows of records above the console's
// highest record on the server go by COPY straight into the table; the others by COPY into a
// temporary staging table and from there in one INSERT … ON CONFLICT (console, record) DO
// UPDATE. A purge
// deletes the console's countings it does not keep and renumbers the kept ones 1..n in their
// order, as the console did. Every entry also becomes a row of the trail zoren.changes (by COPY).
#pragma once

#include "central/connection.h"
#include "journal/journal_entry.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zoren::central {

class CentralWriter {
 public:
  // The schema must be current (ensureSchema); makes this session's staging tables.
  CentralWriter(Connection& connection, std::string console);

  // Applies `entries` (ascending sequences) and returns the console's position after the
  // commit. No entries: records the contact only. CentralError when the server fails; then
  // nothing of the call is kept.
  std::uint64_t apply(const std::vector<journal::Entry>& entries);
  // The console's position on the server; 0 when the server does not know the console.
  std::uint64_t position();

 private:
  void flush(const std::vector<const journal::Entry*>& rows, journal::Table table);
  void purge(const journal::Entry& entry);
  void writeTrail(const std::vector<const journal::Entry*>& entries);

  Connection& connection_;
  std::string console_;
  std::array<bool, 3> stagingUsed_{};  // in this transaction, per journal::Table
};

// The columns of a table of records in the order of its COPY rows (appendCopyRow).
std::string copyColumns(journal::Table table);
// The row of a record entry of `console` in COPY's text format, line end included. CentralError
// when the entry carries a field the table has no column for (the workers' password is left out).
void appendCopyRow(std::string& data, const std::string& console, const journal::Entry& entry);

// "YYYY-MM-DD HH:MM:SS.mmm+00" of a time in ms since the Unix epoch, UTC.
std::string utcTimestamp(std::int64_t ms);

}  // namespace zoren::central
