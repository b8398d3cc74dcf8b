// A program directory with a journal and a journaled table (a workers table: name, password,
// administrator flag, an amount), for the journal's tests.
#pragma once

#include "journal/journal.h"
#include "journal/journal_reader.h"
#include "journal/journal_recovery.h"
#include "journal/record_texts.h"
#include "journal/table_journal.h"
#include "storage/table_dataset.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zoren::journal::testing {

inline constexpr std::int64_t kStartMs = 1'797'000'000'000;

// Entries compare field by field (the entry type has no comparison of its own).
inline std::string describe(const Entry& e) {
  std::string text = std::to_string(e.sequence) + " t" + std::to_string(e.timeMs) + " [" + e.actor + "] " +
                     std::to_string(static_cast<int>(e.table)) + "/" + std::to_string(static_cast<int>(e.operation)) +
                     " #" + std::to_string(e.record) + (e.deleted ? " deleted" : "") + " before " +
                     std::to_string(e.recordsBefore) + ":";
  for (const FieldValue& f : e.fields) text += " " + f.name + "=" + f.oldText + ">" + f.newText;
  for (const auto& [first, last] : e.keptRanges) text += " " + std::to_string(first) + "-" + std::to_string(last);
  return text;
}

inline std::vector<std::string> describe(const std::vector<Entry>& entries) {
  std::vector<std::string> texts;
  for (const Entry& e : entries) texts.push_back(describe(e));
  return texts;
}

class JournaledWorkers {
 public:
  JournaledWorkers(storage::FileSystem& files, std::string directory = "/prog/")
      : clock_{storage::CivilDate{2026, 12, 13}}, registry_(files, clock_), directory_(std::move(directory)) {}

  // The table closes while the clock and registry it uses are still there.
  ~JournaledWorkers() { close(); }
  JournaledWorkers(const JournaledWorkers&) = delete;
  JournaledWorkers& operator=(const JournaledWorkers&) = delete;

  // Opens the journal (recovery included, as the console does at start) and the table.
  void open() {
    journal = std::make_unique<Journal>(registry_.fileSystem(), directory_, [this] { return nowMs++; });
    recoverPending(*journal, registry_, tables());
    watch = std::make_unique<TableJournal>(*journal, Table::workers, "HESLO");
    table = std::make_unique<storage::TTableDataset>(registry_);
    table->setProgramDirectory(directory_);
    table->setTableName("makac.dbf");
    table->addField("JMENO", storage::FieldType::String, 20);
    table->addField("HESLO", storage::FieldType::String, 20);
    table->addField("SPRAVCE", storage::FieldType::Boolean);
    table->addField("CASTKA", storage::FieldType::Float);
    table->setWriteObserver(watch.get());
    table->Open();
  }

  void close() {
    table.reset();
    watch.reset();
    journal.reset();
  }

  [[nodiscard]] std::vector<JournaledTable> tables() const {
    return {{Table::workers, directory_ + "makac.dbf", "HESLO"}};
  }

  void append(const std::string& name, const std::string& password, double amount) {
    table->Append();
    table->FieldByName("JMENO").setAsString(name);
    table->FieldByName("HESLO").setAsString(password);
    table->FieldByName("CASTKA").setAsFloat(amount);
    table->Post();
  }

  // The names in the table in record order, deleted ones marked with '*'.
  [[nodiscard]] std::vector<std::string> names() const {
    std::vector<std::string> out;
    const auto file = registry_.open(directory_ + "makac.dbf", storage::PagedFileMode::Open, false, true);
    std::vector<std::uint8_t> record(static_cast<std::size_t>(file->recordLength()));
    for (std::int32_t n = 1; n <= file->recordCount(); ++n) {
      file->readRecord(n, record);
      out.push_back((record[0] == storage::kDeletedRecord ? "*" : "") + fieldText(file->fieldDefs()[0], record));
    }
    return out;
  }

  // The text of field `field` of record n, as the journal writes it.
  [[nodiscard]] std::string text(std::int32_t n, int field) const {
    const auto file = registry_.open(directory_ + "makac.dbf", storage::PagedFileMode::Open, false, true);
    std::vector<std::uint8_t> record(static_cast<std::size_t>(file->recordLength()));
    file->readRecord(n, record);
    return fieldText(file->fieldDefs()[static_cast<std::size_t>(field)], record);
  }

  std::int64_t nowMs = kStartMs;
  std::unique_ptr<Journal> journal;
  std::unique_ptr<TableJournal> watch;
  std::unique_ptr<storage::TTableDataset> table;

 private:
  storage::FixedClock clock_;
  mutable storage::TTableRegistry registry_;
  std::string directory_;
};

}  // namespace zoren::journal::testing
