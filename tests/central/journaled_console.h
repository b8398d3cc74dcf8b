// A console's program directory on the real disk with its three tables written through the
// journal, as the console writes them: every Post and Delete of a table becomes a done entry of
// `zmeny.jnl`; a purge's entry is written as the console's purge writes it.
#pragma once

#include "journal/journal.h"
#include "journal/table_journal.h"
#include "records/table_fields.h"
#include "records/tables.h"
#include "storage/file.h"
#include "storage/table_dataset.h"
#include "storage/table_registry.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace zoren::central::testing {

struct Counting {
  std::string zdroj;
  std::string collected;  // "YYYY-MM-DD"
  double zorensuma = 0;
  double bankovky = 0;
  bool sifra = true;
  double p1 = 0;  // pieces of channel 1 …
  double h1 = 0;  // … and its coin value
};

class JournaledConsole {
 public:
  JournaledConsole()
      : directory_(makeDirectory()),
        registry_(storage::diskFileSystem(), clock_),
        journal_(storage::diskFileSystem(), directory_, [this] { return nextTime(); }),
        countingObserver_(journal_, journal::Table::countings),
        sourcesObserver_(journal_, journal::Table::sources),
        workersObserver_(journal_, journal::Table::workers, records::workers_table::kHeslo) {
    records::configureCountingTable(counting, directory_);
    records::configureSourcesTable(sources, directory_);
    records::configureWorkersTable(workers, directory_);
    counting.setWriteObserver(&countingObserver_);
    sources.setWriteObserver(&sourcesObserver_);
    workers.setWriteObserver(&workersObserver_);
    counting.Open();
    sources.Open();
    workers.Open();
  }

  ~JournaledConsole() {
    counting.Close();
    sources.Close();
    workers.Close();
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }

  JournaledConsole(const JournaledConsole&) = delete;
  JournaledConsole& operator=(const JournaledConsole&) = delete;

  const std::string& directory() const { return directory_; }
  journal::Journal& journal() { return journal_; }

  // Saves a counting; its record number.
  std::int32_t save(const Counting& c) {
    counting.Append();
    counting.FieldByName(records::counting_table::kSifra).setAsBoolean(c.sifra);
    counting.FieldByName(records::counting_table::kDatWorker).setAsString(c.collected);
    counting.FieldByName(records::counting_table::kDatPc).setAsString(c.collected);
    counting.FieldByName(records::counting_table::kZdroj).setAsString(c.zdroj);
    counting.FieldByName(records::counting_table::kZorensuma).setAsFloat(c.zorensuma);
    counting.FieldByName(records::counting_table::kBankovky).setAsFloat(c.bankovky);
    counting.FieldByName(records::counting_table::kPieces[0]).setAsFloat(c.p1);
    counting.FieldByName(records::counting_table::kCoinValues[0]).setAsFloat(c.h1);
    counting.Post();
    return counting.RecordCount();
  }

  // A correction: one field of a record set anew by `actor`.
  void correct(std::int32_t record, const std::string& field, const std::string& text, const std::string& actor) {
    journal_.setActor(actor);
    counting.setRecNo(record);
    counting.Edit();
    counting.FieldByName(field).setAsString(text);
    counting.Post();
    journal_.setActor("");
  }

  void remove(std::int32_t record) {
    counting.setRecNo(record);
    counting.Delete();
  }

  void addSource(const std::string& name) {
    sources.Append();
    sources.FieldByName(records::sources_table::kTyp).setAsString(name);
    sources.Post();
  }

  void addWorker(const std::string& name, const std::string& password) {
    workers.Append();
    workers.FieldByName(records::workers_table::kJmeno).setAsString(name);
    workers.FieldByName(records::workers_table::kHeslo).setAsString(password);
    workers.Post();
  }

  // The purge's entry, as the console writes it beside replacing the counting table.
  void purgeEntry(std::int32_t recordsBefore, std::vector<std::pair<std::int32_t, std::int32_t>> kept) {
    journal::Entry entry;
    entry.table = journal::Table::countings;
    entry.operation = journal::Operation::purge;
    entry.recordsBefore = recordsBefore;
    entry.keptRanges = std::move(kept);
    journal_.done(journal_.begin(std::move(entry)));
  }

 private:
  static std::string makeDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zoren-central-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
    return pattern + "/";
  }

  std::int64_t nextTime() { return time_ += 1000; }

  std::string directory_;
  std::int64_t time_ = 1'765'600'000'000;  // December 2025
  storage::FixedClock clock_{{2026, 12, 9}};
  storage::TTableRegistry registry_;
  journal::Journal journal_;
  journal::TableJournal countingObserver_;
  journal::TableJournal sourcesObserver_;
  journal::TableJournal workersObserver_;

 public:
  storage::TTableDataset counting{registry_};
  storage::TTableDataset sources{registry_};
  storage::TTableDataset workers{registry_};
};

}  // namespace zoren::central::testing
