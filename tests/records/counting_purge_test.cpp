// The purge: which countings stay, the files it leaves, a full disk, and a purge killed at random
// moments, after which the counting table is always whole: every record before, or the kept ones.
#include "platform/sim/scripted_dialogs.h"
#include "platform/sim/sim_scheduler.h"
#include "records/counting_purge.h"
#include "records/progress_panel.h"
#include "storage/testing/file_doubles.h"
#include "tests/records/counting_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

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

// A purge of a few thousand records in a child process, killed after a random pause. Afterwards the
// counting table opens and holds either every record it held before or exactly the kept ones.
TEST(PurgeKilled, LeavesTheCountingTableWhole) {
  constexpr int kRecords = 3000;
  constexpr int kKept = 1000;
  std::mt19937 random(20261209);
  int before = 0;
  int after = 0;
  for (int round = 0; round < 12; ++round) {
    testing::CountingTables tables;
    tables.counting.DisableControls();
    for (int i = 0; i < kRecords; ++i) {
      testing::addCounting(tables.counting, Counting{true, kNow.date().addDays(i < kRecords - kKept ? -500 : -1),
                                                     "Novák", std::to_string(i), 1, 0});
    }
    tables.counting.EnableControls();
    tables.counting.Close();

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      tables.counting.Open();
      ProgressPanel panel;
      platform::SimScheduler scheduler{kNow};
      platform::ScriptedDialogs dialogs{&scheduler};
      dialogs.queueAnswer(DialogAnswer::Yes);
      CountingPurge(tables.counting, tables.copy, panel, scheduler, dialogs).purge(kNow.addDays(-365));
      for (;;) pause();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 400)(random)));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    bool whole = false;
    const std::vector<std::string> rows = tables.sourcesOf("ZOREDATA.DBF", &whole);
    ASSERT_TRUE(whole) << "round " << round;
    if (rows.size() == static_cast<std::size_t>(kRecords)) {
      ++before;
      EXPECT_EQ(rows.back(), std::to_string(kRecords - 1));
    } else {
      ++after;
      ASSERT_EQ(rows.size(), static_cast<std::size_t>(kKept)) << "round " << round;
      EXPECT_EQ(rows.front(), std::to_string(kRecords - kKept));
      EXPECT_EQ(rows.back(), std::to_string(kRecords - 1));
    }
  }
  std::cout << "killed before the table was replaced: " << before << ", after: " << after << "\n";
}

}  // namespace
}  // namespace zoren::records
