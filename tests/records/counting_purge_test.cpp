// The purge: which countings stay, the files it leaves, a full disk, and a purge killed at each of
// its steps, after which the counting table is always whole: every record before, or the kept ones.
#include "journal/journal.h"
#include "journal/journal_reader.h"
#include "journal/journal_recovery.h"
#include "journal/table_journal.h"
#include "platform/sim/scripted_dialogs.h"
#include "platform/sim/sim_scheduler.h"
#include "records/counting_purge.h"
#include "records/progress_panel.h"
#include "storage/common.h"
#include "storage/testing/file_doubles.h"
#include "tests/records/counting_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zoren::records {
namespace {

using platform::DialogAnswer;
using testing::Counting;

const QDateTime kNow(QDate(2026, 12, 9), QTime(14, 25));

class PurgeTest : public ::testing::Test {
 protected:
  void fill(const std::vector<std::pair<const char*, int>>& sourcesAndAges) {
    for (const auto& [source, age] : sourcesAndAges) {
      testing::addCounting(tables.counting, Counting{true, kNow.date().addDays(-age), "Novák", source, 10, 0});
    }
  }

  bool purge(const QDateTime& cutOff) {
    dialogs.queueAnswer(DialogAnswer::Yes);
    return CountingPurge(tables.counting, tables.copy, panel, scheduler, dialogs).purge(cutOff);
  }

  std::vector<std::string> shown() {
    std::vector<std::string> rows;
    for (tables.counting.First(); !tables.counting.Eof(); tables.counting.Next()) {
      rows.push_back(tables.counting.FieldByName("ZDROJ").AsString());
    }
    return rows;
  }

  // The disk, full on demand.
  storage::FailingFileSystem failing{storage::diskFileSystem()};
  testing::CountingTables tables{failing};
  ProgressPanel panel;
  platform::SimScheduler scheduler{kNow};
  platform::ScriptedDialogs dialogs{&scheduler};
};

TEST_F(PurgeTest, KeepsWhatWasCollectedSinceTheCutOffAndLeavesTheBackupAndTheKeptCopy) {
  fill({{"stary", 400}, {"presne 365", 365}, {"364", 364}, {"dnes", 0}});
  testing::addCounting(tables.counting, Counting{true, QDate(), "Novák", "bez data", 0, 0});
  ASSERT_TRUE(purge(kNow.addDays(-365))) << dialogs.texts().join("|").toStdString();
  EXPECT_EQ(dialogs.texts(), QStringList{kPurgeQuestion});
  EXPECT_EQ(shown(), (std::vector<std::string>{"364", "dnes"}));
  EXPECT_EQ(tables.sourcesOf("TEMP.DBF"), (std::vector<std::string>{"364", "dnes"}));
  EXPECT_EQ(purgeBackupName(kNow), QStringLiteral("26120914.dbf"));
  EXPECT_EQ(tables.sourcesOf("26120914.DBF"),
            (std::vector<std::string>{"stary", "presne 365", "364", "dnes", "bez data"}));
  EXPECT_FALSE(panel.visible());
  EXPECT_EQ(panel.caption(), QStringLiteral("Zálohuji do:") + QString::fromStdString(tables.directory()) +
                                 QStringLiteral("26120914.DBF"));
  // The table goes on working: its index was built anew for the records it holds now.
  testing::addCounting(tables.counting, Counting{true, kNow.date(), "Novák", "nový", 0, 0});
  tables.counting.setIndexName("ZDROJ");
  EXPECT_EQ(shown(), (std::vector<std::string>{"364", "dnes", "nový"}));
}

TEST_F(PurgeTest, ACutOffAtMidnightKeepsItsDayAndOneBeforeTheOldestKeepsEverything) {
  fill({{"a", 10}, {"b", 5}});
  ASSERT_TRUE(purge(QDateTime(kNow.date().addDays(-5), QTime(0, 0))));
  EXPECT_EQ(shown(), (std::vector<std::string>{"b"}));

  ASSERT_TRUE(purge(kNow.addDays(-3000)));
  EXPECT_EQ(shown(), (std::vector<std::string>{"b"}));
  EXPECT_EQ(tables.sourcesOf("TEMP.DBF"), (std::vector<std::string>{"b"}));
}

TEST_F(PurgeTest, NoWritesNothing) {
  fill({{"a", 500}});
  dialogs.queueAnswer(DialogAnswer::No);
  EXPECT_FALSE(CountingPurge(tables.counting, tables.copy, panel, scheduler, dialogs).purge(kNow));
  EXPECT_EQ(shown(), (std::vector<std::string>{"a"}));
  EXPECT_EQ(QDir(tables.dir.path()).entryList(QDir::Files), (QStringList{"ZDROJ.NDX", "ZOREDATA.DBF"}));
}

TEST_F(PurgeTest, WalksTheWholeTableWhileItIsFiltered) {
  fill({{"a", 1}, {"b", 2}, {"c", 3}});
  tables.counting.OnFilterRecord = [](storage::TDataSet& table, bool& accept) {
    accept = table.FieldByName("ZDROJ").AsString() == "b";
  };
  tables.counting.setFiltered(true);
  ASSERT_TRUE(purge(kNow.addDays(-10)));
  EXPECT_EQ(tables.sourcesOf("TEMP.DBF"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(tables.counting.Filtered());
  EXPECT_EQ(shown(), (std::vector<std::string>{"b"}));
}

// The purge's entry and the compaction after it: the entries of the purged countings go (the
// correction of one of them too), unless a server is configured that has not acknowledged them.
TEST_F(PurgeTest, WritesItsEntryAndCompactsTheJournalWithinTheAcknowledgedPosition) {
  struct Case {
    const char* what;
    bool serverConfigured;
    std::uint64_t acknowledged;
    std::vector<std::uint64_t> left;
  };
  for (const Case& c : {Case{"no server", false, 0, {2, 4, 6}}, Case{"server at 3", true, 3, {2, 4, 5, 6}}}) {
    SCOPED_TRACE(c.what);
    testing::CountingTables journaled{failing};
    journal::Journal changes(failing, journaled.directory(), [] { return std::int64_t{0}; });
    journal::TableJournal watch(changes, journal::Table::countings);
    journaled.counting.setWriteObserver(&watch);
    for (const auto& [source, age] :
         std::vector<std::pair<const char*, int>>{{"a", 400}, {"b", 1}, {"c", 400}, {"d", 2}}) {
      testing::addCounting(journaled.counting, Counting{true, kNow.date().addDays(-age), "Novák", source, 10, 0});
    }
    journaled.counting.setRecNo(3);
    journaled.counting.Edit();
    journaled.counting.FieldByName("POZNAMKA").setAsString("opraveno");
    journaled.counting.Post();
    journal::writeAcknowledged(failing, journaled.directory(), c.acknowledged);

    CountingPurge purge(journaled.counting, journaled.copy, panel, scheduler, dialogs);
    purge.setJournal(&changes, [&] { return c.serverConfigured; });
    dialogs.queueAnswer(DialogAnswer::Yes);
    ASSERT_TRUE(purge.purge(kNow.addDays(-365)));

    const auto entries = journal::JournalReader(failing, journaled.directory()).readDone(0, 100);
    std::vector<std::uint64_t> left;
    for (const journal::Entry& entry : entries) left.push_back(entry.sequence);
    EXPECT_EQ(left, c.left);
    const journal::Entry& entry = entries.back();
    EXPECT_EQ(entry.operation, journal::Operation::purge);
    EXPECT_EQ(entry.recordsBefore, 4);
    EXPECT_EQ(entry.keptRanges, (std::vector<std::pair<std::int32_t, std::int32_t>>{{2, 2}, {4, 4}}));
    testing::addCounting(journaled.counting, Counting{true, kNow.date(), "Novák", "e", 10, 0});
    EXPECT_EQ(journal::JournalReader(failing, journaled.directory()).readDone(6, 100).at(0).record, 3)
        << "the table goes on journaled, in the new numbering";
  }
}

TEST_F(PurgeTest, OnAFullDiskSaysSoAndLeavesTheTableAndAnEarlierBackupAsTheyWere) {
  fill({{"a", 400}, {"b", 1}, {"c", 2}});
  QFile earlier(tables.dir.filePath("26120914.DBF"));
  ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
  earlier.write("an earlier backup of this hour");
  earlier.close();
  // Enough for the kept copy, not for the full backup beside it.
  failing.failWritesAfter(2000);
  EXPECT_FALSE(purge(kNow.addDays(-365)));
  failing.allowWrites();

  ASSERT_EQ(dialogs.shown().size(), 2u);
  EXPECT_TRUE(dialogs.shown()[1].text.startsWith(QStringLiteral("Záznamy se nepodařilo smazat:")));
  EXPECT_TRUE(dialogs.shown()[1].text.endsWith(QStringLiteral("Tabulka počítání zůstala beze změny.")));
  EXPECT_EQ(shown(), (std::vector<std::string>{"a", "b", "c"}));
  ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
  EXPECT_EQ(earlier.readAll(), QByteArray("an earlier backup of this hour"));
  EXPECT_FALSE(QFile::exists(tables.dir.filePath("~ZORENZALOHA.DBF")));
  EXPECT_FALSE(panel.visible());
}

// The real disk, with a process that kills itself at one chosen step: before or after a file
// is created, renamed (matched by its new name) or removed, or in the middle of a block write
// (one of more than 64 KiB: records, never a header), half of whose bytes land.
class KillingDisk final : public storage::FileSystem {
 public:
  enum class Operation { Create, BlockWrite, Rename, Remove };
  enum class Moment { Before, Midway, After };
  struct Step {
    Operation operation;
    std::string file;  // the file name, in upper case
    Moment moment;
  };

  void killAt(const Step& step) { step_ = step; }

  std::unique_ptr<storage::File> open(const std::string& path, storage::FileAccess access) override {
    return std::make_unique<KillingFile>(*this, disk_.open(path, access));
  }
  std::unique_ptr<storage::File> create(const std::string& path) override {
    reach(Operation::Create, path, Moment::Before);
    auto created = std::make_unique<KillingFile>(*this, disk_.create(path));
    reach(Operation::Create, path, Moment::After);
    return created;
  }
  bool exists(const std::string& path) override { return disk_.exists(path); }
  void remove(const std::string& path) override {
    reach(Operation::Remove, path, Moment::Before);
    disk_.remove(path);
    reach(Operation::Remove, path, Moment::After);
  }
  void rename(const std::string& from, const std::string& to) override {
    reach(Operation::Rename, to, Moment::Before);
    disk_.rename(from, to);
    reach(Operation::Rename, to, Moment::After);
  }
  void setReadOnly(const std::string& path, bool readOnly) override { disk_.setReadOnly(path, readOnly); }
  bool isReadOnly(const std::string& path) override { return disk_.isReadOnly(path); }
  std::string resolveCase(const std::string& path) override { return disk_.resolveCase(path); }

 private:
  class KillingFile final : public storage::File {
   public:
    KillingFile(KillingDisk& disk, std::unique_ptr<storage::File> inner) : disk_(disk), inner_(std::move(inner)) {}
    std::size_t read(std::uint64_t offset, std::span<std::uint8_t> buffer) override {
      return inner_->read(offset, buffer);
    }
    void write(std::uint64_t offset, std::span<const std::uint8_t> data) override {
      if (data.size() > 64 * 1024 && disk_.at(Operation::BlockWrite, inner_->path(), Moment::Midway)) {
        inner_->write(offset, data.first(data.size() / 2));
        kill(getpid(), SIGKILL);
      }
      inner_->write(offset, data);
    }
    std::uint64_t size() override { return inner_->size(); }
    void setSize(std::uint64_t size) override { inner_->setSize(size); }
    void flush() override { inner_->flush(); }
    const std::string& path() const override { return inner_->path(); }

   private:
    KillingDisk& disk_;
    std::unique_ptr<storage::File> inner_;
  };

  [[nodiscard]] bool at(Operation operation, const std::string& path, Moment moment) const {
    return step_ && step_->operation == operation && step_->moment == moment &&
           step_->file == storage::toUpperAscii(storage::fileNameOf(path));
  }
  void reach(Operation operation, const std::string& path, Moment moment) const {
    if (at(operation, path, moment)) kill(getpid(), SIGKILL);
  }

  storage::FileSystem& disk_ = storage::diskFileSystem();
  std::optional<Step> step_;
};

// A purge killed at each of its steps, in a child process: afterwards the counting table opens
// and holds every record it held before, or exactly the kept ones once the new table was renamed
// into place; and the next purge works, whatever the killed one left behind.
TEST(PurgeKilled, AtAnyStepLeavesTheCountingTableWholeAndTheNextPurgeWorks) {
  constexpr int kRecords = 600;
  constexpr int kKept = 400;  // two blocks of records, the first more than 64 KiB
  using Operation = KillingDisk::Operation;
  using Moment = KillingDisk::Moment;
  struct Case {
    const char* when;
    KillingDisk::Step step;
    bool replaced;
  };
  const Case cases[] = {
      {"while the kept records are copied", {Operation::BlockWrite, "TEMP.DBF", Moment::Midway}, false},
      {"before the backup", {Operation::Create, "~ZORENZALOHA.DBF", Moment::Before}, false},
      {"while the backup is written", {Operation::BlockWrite, "~ZORENZALOHA.DBF", Moment::Midway}, false},
      {"after the backup, before the new table", {Operation::Rename, "26120914.DBF", Moment::After}, false},
      {"while the new table is copied", {Operation::BlockWrite, "~ZOREDATA.DBF", Moment::Midway}, false},
      {"between the copy and the rename", {Operation::Rename, "ZOREDATA.DBF", Moment::Before}, false},
      {"after the rename", {Operation::Rename, "ZOREDATA.DBF", Moment::After}, true},
      {"after the old index was removed", {Operation::Remove, "ZDROJ.NDX", Moment::After}, true},
      {"before the journal is compacted", {Operation::Rename, "ZMENY.JNL", Moment::Before}, true},
      {"after the journal was compacted", {Operation::Rename, "ZMENY.JNL", Moment::After}, true},
  };
  const auto purge = [](testing::CountingTables& tables, storage::FileSystem& files) {
    ProgressPanel panel;
    platform::SimScheduler scheduler{kNow};
    platform::ScriptedDialogs dialogs{&scheduler};
    dialogs.queueAnswer(DialogAnswer::Yes);
    journal::Journal changes(files, tables.directory(), [] { return std::int64_t{0}; });
    CountingPurge purging(tables.counting, tables.copy, panel, scheduler, dialogs);
    purging.setJournal(&changes, [] { return false; });
    return purging.purge(kNow.addDays(-365));
  };
  // The journal after a restart: the pending entry settled against the table; the done purge
  // entries and the appends left.
  const auto journalAfterRestart = [](testing::CountingTables& tables) {
    journal::Journal changes(storage::diskFileSystem(), tables.directory(), [] { return std::int64_t{0}; });
    const journal::JournaledTable counting{journal::Table::countings, tables.counting.tableFilePath(), ""};
    journal::recoverPending(changes, tables.registry, std::span(&counting, 1));
    EXPECT_TRUE(changes.pendingEntries().empty());
    std::pair<int, int> purgesAndAppends;
    for (const journal::Entry& entry : journal::JournalReader(tables.directory()).readDone(0, 10000)) {
      ++(entry.operation == journal::Operation::purge ? purgesAndAppends.first : purgesAndAppends.second);
    }
    return purgesAndAppends;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    KillingDisk disk;
    testing::CountingTables tables{disk};
    tables.counting.setDeferSync(true);
    for (int i = 0; i < kRecords; ++i) {
      testing::addCounting(tables.counting, Counting{true, kNow.date().addDays(i < kRecords - kKept ? -500 : -1),
                                                     "Novák", std::to_string(i), 1, 0});
    }
    tables.counting.Close();
    tables.counting.setDeferSync(false);
    {
      journal::Journal changes(storage::diskFileSystem(), tables.directory(), [] { return std::int64_t{0}; });
      const journal::JournaledTable counting{journal::Table::countings, tables.counting.tableFilePath(), ""};
      journal::writeBaseline(changes, tables.registry, std::span(&counting, 1));
    }

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      disk.killAt(c.step);
      tables.counting.Open();
      purge(tables, disk);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the purge was not killed there";

    bool whole = false;
    const std::vector<std::string> rows = tables.sourcesOf("ZOREDATA.DBF", &whole);
    ASSERT_TRUE(whole);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.replaced ? kKept : kRecords));
    EXPECT_EQ(rows.front(), std::to_string(c.replaced ? kRecords - kKept : 0));
    EXPECT_EQ(rows.back(), std::to_string(kRecords - 1));

    const auto [purges, appends] = journalAfterRestart(tables);
    EXPECT_EQ(purges, c.replaced ? 1 : 0) << "the purge's entry is done exactly when the table was replaced";
    EXPECT_EQ(appends, c.replaced && c.step.file == "ZMENY.JNL" && c.step.moment == Moment::After ? kKept : kRecords);

    tables.counting.Open();
    ASSERT_TRUE(purge(tables, storage::diskFileSystem()));
    EXPECT_EQ(tables.sourcesOf("ZOREDATA.DBF").size(), static_cast<std::size_t>(kKept));
    EXPECT_EQ(journalAfterRestart(tables), std::make_pair(c.replaced ? 2 : 1, kKept))
        << "the compaction after the next purge lets go of the purged records' entries";
  }
}

}  // namespace
}  // namespace zoren::records
