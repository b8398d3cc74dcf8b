#include "journal/journal_recovery.h"

#include "journal/record_texts.h"
#include "storage/table_file.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace zoren::journal {
namespace {

constexpr std::size_t kBaselineBatch = 1000;

const JournaledTable* find(std::span<const JournaledTable> tables, Table table) {
  const auto found = std::ranges::find(tables, table, &JournaledTable::table);
  return found == tables.end() ? nullptr : &*found;
}

// The table file opened for reading; null when it does not exist or has no fields yet.
std::unique_ptr<storage::TTableFile> openForReading(storage::TTableRegistry& registry, const std::string& path) {
  storage::FileSystem& files = registry.fileSystem();
  const std::string onDisk = files.resolveCase(storage::normaliseTableName(path));
  if (!files.exists(onDisk)) return nullptr;
  auto file = registry.open(onDisk, storage::PagedFileMode::Open, false, true);
  if (!file->hasFieldList()) return nullptr;
  return file;
}

bool tableHolds(storage::TTableRegistry& registry, const JournaledTable& table, const Entry& entry) {
  const auto file = openForReading(registry, table.filePath);
  const std::int32_t count = file ? file->recordCount() : 0;
  if (entry.operation == Operation::purge) {
    std::int32_t kept = 0;
    for (const auto& [first, last] : entry.keptRanges) kept += last - first + 1;
    return count == kept;
  }
  if (entry.record < 1 || entry.record > count) return false;
  std::vector<std::uint8_t> record(static_cast<std::size_t>(file->recordLength()));
  file->readRecord(entry.record, record);
  if ((record[0] == storage::kDeletedRecord) != entry.deleted) return false;
  const std::vector<FieldValue> now = fieldValues(file->fieldDefs(), {}, record, table.omittedField);
  return std::ranges::equal(now, entry.fields, [](const FieldValue& held, const FieldValue& written) {
    return held.name == written.name && held.newText == written.newText;
  });
}

}  // namespace

void recoverPending(Journal& journal, storage::TTableRegistry& registry, std::span<const JournaledTable> tables) {
  for (const Entry& entry : journal.pendingEntries()) {
    const JournaledTable* table = find(tables, entry.table);
    if (table != nullptr && tableHolds(registry, *table, entry)) {
      journal.done(entry.sequence);
    } else {
      journal.drop(entry.sequence);
    }
  }
}

void writeBaseline(Journal& journal, storage::TTableRegistry& registry, std::span<const JournaledTable> tables) {
  for (const JournaledTable& table : tables) {
    const auto file = openForReading(registry, table.filePath);
    if (!file) continue;
    std::vector<std::uint8_t> record(static_cast<std::size_t>(file->recordLength()));
    std::vector<Entry> batch;
    for (std::int32_t n = 1; n <= file->recordCount(); ++n) {
      file->readRecord(n, record);
      Entry entry;
      entry.table = table.table;
      entry.operation = Operation::append;
      entry.record = n;
      entry.deleted = record[0] == storage::kDeletedRecord;
      entry.fields = fieldValues(file->fieldDefs(), {}, record, table.omittedField);
      batch.push_back(std::move(entry));
      if (batch.size() == kBaselineBatch) journal.appendDone(std::exchange(batch, {}));
    }
    journal.appendDone(std::move(batch));
  }
}

std::unique_ptr<Journal> openAtStart(storage::TTableRegistry& registry, const std::string& programDirectory,
                                     Journal::Clock clock, std::span<const JournaledTable> tables) {
  auto journal = std::make_unique<Journal>(registry.fileSystem(), programDirectory, std::move(clock));
  recoverPending(*journal, registry, tables);
  if (journal->createdNow()) writeBaseline(*journal, registry, tables);
  return journal;
}

}  // namespace zoren::journal
