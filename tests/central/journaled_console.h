// A console's program directory on the real disk with its three tables written through the
// journal, as the console writes them: every Post and Delete of a table becomes a done entry of
// `zmeny.jnl`, and the purge is the console's own (records::CountingPurge with the journal: its
// entry, then the journal's compaction).
#pragma once

#include "journal/journal.h"
#include "journal/table_journal.h"
#include "platform/sim/scripted_dialogs.h"
#include "platform/sim/sim_scheduler.h"
#include "records/counting_purge.h"
#include "records/progress_panel.h"
#include "records/table_fields.h"
#include "records/tables.h"
#include "storage/file.h"
#include "storage/table_dataset.h"
#include "storage/table_registry.h"

#include <cstdio>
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
    records::configureCopyTable(copy, directory_);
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
    copy.Close();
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

  // The console's purge of the countings collected before `cutOff` ("YYYY-MM-DD"), as the
  // corrections window runs it, with a server configured or not. True when the table was replaced.
  bool purgeBefore(const std::string& cutOff, bool serverConfigured) {
    records::ProgressPanel panel;
    platform::SimScheduler scheduler;
    platform::ScriptedDialogs dialogs(&scheduler);
    dialogs.queueAnswer(platform::DialogAnswer::Yes);
    records::CountingPurge purge(counting, copy, panel, scheduler, dialogs);
    purge.setJournal(&journal_, [serverConfigured] { return serverConfigured; });
    return purge.purge(QDateTime(QDate::fromString(QString::fromStdString(cutOff), Qt::ISODate), QTime(0, 0)));
  }

  // The countings the table shows, "record zdroj zorensuma" in record order.
  std::vector<std::string> shown() {
    std::vector<std::string> rows;
    for (counting.First(); !counting.Eof(); counting.Next()) {
      char sum[32];
      std::snprintf(sum, sizeof sum, "%.2f", counting.FieldByName(records::counting_table::kZorensuma).AsFloat());
      rows.push_back(std::to_string(counting.RecNo()) + " " +
                     counting.FieldByName(records::counting_table::kZdroj).AsString() + " " + sum);
    }
    return rows;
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
  storage::TTableDataset copy{registry_};
};

}  // namespace zoren::central::testing
