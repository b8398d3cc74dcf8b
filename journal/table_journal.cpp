#include "journal/table_journal.h"

#include "journal/record_texts.h"
#include "storage/table_file.h"

namespace zoren::journal {

Entry entryOf(const storage::TTableWrite& write, Table table, std::string_view omitted) {
  Entry entry;
  entry.table = table;
  entry.record = write.record;
  entry.deleted = !write.newRecord.empty() && write.newRecord[0] == storage::kDeletedRecord;
  const bool wasDeleted = !write.oldRecord.empty() && write.oldRecord[0] == storage::kDeletedRecord;
  if (write.oldRecord.empty()) {
    entry.operation = Operation::append;
  } else if (entry.deleted && !wasDeleted) {
    entry.operation = Operation::remove;
  } else {
    entry.operation = Operation::edit;
  }
  entry.fields = fieldValues(write.fields, write.oldRecord, write.newRecord, omitted);
  return entry;
}

void TableJournal::beforeWrite(const storage::TTableWrite& write) {
  pending_ = journal_.begin(entryOf(write, table_, omitted_));
}

void TableJournal::afterWrite() noexcept {
  try {
    journal_.done(pending_);
  } catch (const std::exception&) {
    // The table holds the change: the entry stays pending until the next change marks it, or the
    // recovery at the next start finds the change in the table.
  }
}

void TableJournal::writeFailed() noexcept {
  try {
    journal_.drop(pending_);
  } catch (const std::exception&) {
    // Marked before the next entry, or dropped by the recovery at the next start.
  }
}

}  // namespace zoren::journal
