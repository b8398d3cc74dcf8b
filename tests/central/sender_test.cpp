// The sender against the private cluster with real journals: saves reach the server in order and
// once, across a server that goes away, a crash before the acknowledgement, two consoles and the
// console's corrections, count sheets and purges; failures show in its status and never stop
// the console's saves.
#include "central/central_writer.h"
#include "central/journal_source.h"
#include "central/schema.h"
#include "central/sender.h"
#include "eventually.h"
#include "journal/journal_reader.h"
#include "journaled_console.h"
#include "records/table_fields.h"
#include "server_rows.h"
#include "synthetic_countings.h"
#include "test_cluster.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace zoren::central {
namespace {

using testing::columnOf;
using testing::Counting;
using testing::eventually;
using testing::JournaledConsole;
using testing::TestCluster;
using testing::valueOf;
using State = SenderStatus::State;

SenderTiming quickTiming() {
  SenderTiming timing;
  timing.firstRetry = std::chrono::milliseconds(20);
  timing.maxRetry = std::chrono::milliseconds(200);
  return timing;
}

bool caughtUp(const Sender& sender) {
  const SenderStatus status = sender.status();
  return status.state == State::connected && status.waiting == 0;
}

Counting coins(const std::string& zdroj, double zorensuma) { return {zdroj, "2026-12-01", zorensuma, 0, true, 0, 0}; }

class SenderTest : public ::testing::Test {
 protected:
  SenderTest() : database_(TestCluster::instance().freshDatabase()) {}
  ~SenderTest() override {
    if (paused_) TestCluster::instance().resume();
  }
  CentralConfig config(const std::string& console) const { return TestCluster::instance().config(database_, console); }
  std::unique_ptr<Sender> sender(const JournaledConsole& console, const std::string& name,
                                 const std::function<void(CentralConfig&)>& change = {}) {
    CentralConfig c = config(name);
    if (change) change(c);
    auto made = makeJournalSender(c, console.directory(), quickTiming());
    made->start();
    return made;
  }
  // The server's connection of the test; opened anew after the server was stopped.
  Connection& server() {
    if (!server_) server_ = std::make_unique<Connection>(config(""));
    return *server_;
  }
  void pause() {
    server_.reset();
    TestCluster::instance().pause();
    paused_ = true;
  }
  void resume() {
    TestCluster::instance().resume();
    paused_ = false;
  }
  // The console's countings on the server; none before the sender made the tables.
  std::vector<std::string> countings(const std::string& console) {
    if (schemaVersion(server()) == 0) return {};
    return columnOf(
        server(), "SELECT record || ' ' || zdroj || ' ' || zorensuma FROM zoren.countings WHERE console = '" + console +
                      "' ORDER BY record");
  }

  std::string database_;
  std::unique_ptr<Connection> server_;
  bool paused_ = false;
};

TEST_F(SenderTest, ASaveReachesTheServerAndIsAcknowledged) {
  JournaledConsole console;
  const auto pushing = sender(console, "pokladna-1");
  console.save(coins("Automat 1", 125.5));
  pushing->notify();
  ASSERT_TRUE(eventually([&] { return caughtUp(*pushing) && countings("pokladna-1").size() == 1; }));
  EXPECT_EQ(countings("pokladna-1"), std::vector<std::string>{"1 Automat 1 125.50"});
  EXPECT_EQ(journal::readAcknowledged(console.directory()), console.journal().lastSequence());
  const SenderStatus status = pushing->status();
  EXPECT_TRUE(status.lastSuccessMs.has_value());
  EXPECT_EQ(status.lastError, "");
}

TEST_F(SenderTest, TenSavesWhileTheServerIsAwayArriveOnceInOrderWhenItIsBack) {
  JournaledConsole console;
  const auto pushing = sender(console, "pokladna-1");
  console.save(coins("A0", 1));
  pushing->notify();
  ASSERT_TRUE(eventually([&] { return caughtUp(*pushing); }));

  pause();
  for (int i = 1; i <= 10; ++i) {
    console.save(coins("A" + std::to_string(i), i));
    pushing->notify();
  }
  ASSERT_TRUE(eventually([&] { return pushing->status().state == State::away && pushing->status().waiting == 10; }));
  EXPECT_FALSE(pushing->status().lastError.empty());

  resume();
  ASSERT_TRUE(eventually([&] { return caughtUp(*pushing); }));
  std::vector<std::string> expected;
  for (int i = 0; i <= 10; ++i)
    expected.push_back(std::to_string(i + 1) + " A" + std::to_string(i) + " " + std::to_string(i) + ".00");
  expected[0] = "1 A0 1.00";
  EXPECT_EQ(countings("pokladna-1"), expected);
  std::vector<std::string> sequences;
  for (std::uint64_t s = 1; s <= console.journal().lastSequence(); ++s) sequences.push_back(std::to_string(s));
  EXPECT_EQ(columnOf(server(), "SELECT sequence FROM zoren.changes ORDER BY time, sequence"), sequences);
}

TEST_F(SenderTest, AResendAfterACrashBeforeTheAcknowledgementChangesNothing) {
  JournaledConsole console;
  for (int i = 1; i <= 5; ++i) console.save(coins("B" + std::to_string(i), i));
  {
    // The sender that crashed: its batch committed, its acknowledgement never written.
    Connection connection(config("pokladna-1"));
    ensureSchema(connection);
    CentralWriter writer(connection, "pokladna-1");
    journal::JournalReader reader(console.directory());
    EXPECT_EQ(writer.apply(reader.readDone(0, 100)), 5u);
  }
  EXPECT_EQ(journal::readAcknowledged(console.directory()), 0u);
  console.save(coins("B6", 6));

  const auto restarted = sender(console, "pokladna-1");
  ASSERT_TRUE(eventually([&] { return caughtUp(*restarted); }));
  EXPECT_EQ(countings("pokladna-1"),
            (std::vector<std::string>{"1 B1 1.00", "2 B2 2.00", "3 B3 3.00", "4 B4 4.00", "5 B5 5.00", "6 B6 6.00"}));
  EXPECT_EQ(valueOf(server(), "SELECT count(*) || ' ' || count(DISTINCT sequence) FROM zoren.changes"), "6 6");
  EXPECT_EQ(journal::readAcknowledged(console.directory()), 6u);
}

TEST_F(SenderTest, ADatabaseLostAndSetUpAnewIsRebuiltFromTheJournal) {
  JournaledConsole console;
  console.addSource("Automat 1");
  for (int i = 1; i <= 3; ++i) console.save(coins("E" + std::to_string(i), i));
  console.correct(2, records::counting_table::kZorensuma, "22", "Novák");
  {
    const auto before = sender(console, "pokladna-1");
    ASSERT_TRUE(eventually([&] { return caughtUp(*before); }));
  }
  EXPECT_EQ(journal::readAcknowledged(console.directory()), console.journal().lastSequence());

  server_.reset();
  database_ = TestCluster::instance().freshDatabase();  // the same name, empty
  console.save(coins("E4", 4));
  const auto after = sender(console, "pokladna-1");
  ASSERT_TRUE(eventually([&] { return caughtUp(*after) && countings("pokladna-1").size() == 4; }));
  EXPECT_EQ(countings("pokladna-1"), (std::vector<std::string>{"1 E1 1.00", "2 E2 22.00", "3 E3 3.00", "4 E4 4.00"}));
  EXPECT_EQ(columnOf(server(), "SELECT typ FROM zoren.sources"), std::vector<std::string>{"Automat 1"});
  EXPECT_EQ(valueOf(server(), "SELECT count(*) FROM zoren.changes"), std::to_string(console.journal().lastSequence()));
}

TEST_F(SenderTest, ABacklogLongerThanTheSendersQueueIsCountedWholeAndSentWhole) {
  JournaledConsole console;
  const std::size_t backlog = Sender::kQueuedEntries * 2 + 500;
  std::vector<journal::Entry> entries;
  for (std::size_t s = 1; s <= backlog; ++s) {
    entries.push_back(testing::syntheticCounting(s, static_cast<std::int32_t>(s), 0));
  }
  console.journal().appendDone(std::move(entries));
  {
    const auto away = sender(console, "pokladna-1", [](CentralConfig& c) { c.connection += " port=1"; });
    ASSERT_TRUE(eventually([&] { return away->status().state == State::away && away->status().waiting == backlog; }))
        << away->status().waiting;
  }
  const auto pushing = sender(console, "pokladna-1");
  ASSERT_TRUE(eventually([&] { return caughtUp(*pushing); }));
  EXPECT_EQ(valueOf(server(), "SELECT count(*) || ' ' || min(record) || ' ' || max(record) FROM zoren.countings"),
            std::to_string(backlog) + " 1 " + std::to_string(backlog));
  EXPECT_EQ(journal::readAcknowledged(console.directory()), backlog);
}

TEST_F(SenderTest, AConsoleUnderANameTheServerHasFurtherEntriesOfIsRefused) {
  JournaledConsole first;
  for (int i = 1; i <= 5; ++i) first.save(coins("F" + std::to_string(i), i));
  {
    const auto pushing = sender(first, "pokladna-1");
    ASSERT_TRUE(eventually([&] { return caughtUp(*pushing); }));
  }
  JournaledConsole second;  // a journal of its own, shorter, under the same name
  second.save(coins("G1", 1));
  const auto clashing = sender(second, "pokladna-1");
  ASSERT_TRUE(eventually([&] { return !clashing->status().lastError.empty(); }));
  EXPECT_EQ(clashing->status().state, State::away);
  EXPECT_EQ(clashing->status().lastError,
            "Centrála už má od konzole „pokladna-1“ záznamy až po č. 5, ale deník této konzole končí dřív: totéž "
            "jméno nejspíš používá jiná konzole, nebo byl deník této konzole založen znovu. Dejte této konzoli jiné "
            "jméno.");
  EXPECT_EQ(clashing->status().waiting, 1u);
  clashing->stop();
  EXPECT_EQ(countings("pokladna-1").size(), 5u);
  EXPECT_EQ(journal::readAcknowledged(second.directory()), 0u);
}

TEST_F(SenderTest, TwoConsolesKeepTheirOwnRecordsInOneDatabase) {
  JournaledConsole first;
  JournaledConsole second;
  const auto one = sender(first, "pokladna-1");
  const auto two = sender(second, "pokladna-2");
  first.save(coins("A", 1));
  second.save(coins("B", 2));
  second.save(coins("C", 3));
  one->notify();
  two->notify();
  ASSERT_TRUE(eventually([&] { return countings("pokladna-1").size() == 1 && countings("pokladna-2").size() == 2; }));
  EXPECT_EQ(countings("pokladna-1"), std::vector<std::string>{"1 A 1.00"});
  EXPECT_EQ(countings("pokladna-2"), (std::vector<std::string>{"1 B 2.00", "2 C 3.00"}));
  EXPECT_EQ(columnOf(server(), "SELECT name || ' ' || position FROM zoren.consoles ORDER BY name"),
            (std::vector<std::string>{"pokladna-1 1", "pokladna-2 2"}));
}

TEST_F(SenderTest, CorrectionsCountSheetsSourcesWorkersAndAPurgeAreReflected) {
  JournaledConsole console;
  console.addSource("Automat 1");
  console.addWorker("Novák", "tajne-heslo");
  console.save({"Automat 1", "2025-11-01", 10, 0, true, 0, 0});  // collected before the cut-off
  console.save(coins("Automat 1", 20));
  console.save(coins("Automat 2", 30));
  console.save({"DENOMINATIONAL BREAK", "2026-12-02", 0, 0, false, 0, 0});
  console.correct(2, records::counting_table::kZorensuma, "25", "Novák");
  console.remove(3);
  {
    // Part of it sent before the purge, so that the purge's compaction has something to keep.
    const auto before = sender(console, "pokladna-1");
    ASSERT_TRUE(eventually([&] { return caughtUp(*before); }));
  }
  ASSERT_TRUE(console.purgeBefore("2025-12-09", true));
  console.save(coins("Automat 3", 50));
  const std::vector<std::string> table = {"1 Automat 1 25.00", "2 DENOMINATIONAL BREAK 0.00", "3 Automat 3 50.00"};
  ASSERT_EQ(console.shown(), table);

  const auto pushing = sender(console, "pokladna-1");
  ASSERT_TRUE(eventually([&] { return caughtUp(*pushing); }));
  const std::string notDeleted =
      "SELECT record || ' ' || zdroj || ' ' || zorensuma FROM zoren.countings WHERE "
      "NOT deleted ORDER BY record";
  EXPECT_EQ(columnOf(server(), notDeleted), table);
  EXPECT_EQ(valueOf(server(), "SELECT count(*) FROM zoren.countings"), "3");
  EXPECT_EQ(valueOf(server(),
                    "SELECT actor || ' ' || (changes -> 'ZORENSUMA')::text FROM zoren.changes "
                    "WHERE operation = 'edit'"),
            R"(Novák {"new": "25.00", "old": "20.00"})");
  EXPECT_EQ(valueOf(server(), "SELECT changes::text FROM zoren.changes WHERE operation = 'purge'"),
            R"({"kept": [[2, 2], [4, 4]], "records_before": 4})");
  EXPECT_EQ(columnOf(server(), "SELECT typ FROM zoren.sources"), std::vector<std::string>{"Automat 1"});
  EXPECT_EQ(columnOf(server(), "SELECT jmeno FROM zoren.workers"), std::vector<std::string>{"Novák"});
  EXPECT_EQ(valueOf(server(), "SELECT count(*) FROM zoren.changes WHERE changes::text LIKE '%tajne%'"), "0");
}

TEST_F(SenderTest, AJournalCompactedByPurgesRebuildsALostDatabaseAsTheTableIs) {
  JournaledConsole console;
  console.save({"stary", "2025-01-01", 1, 0, true, 0, 0});
  console.save(coins("A", 2));
  console.save({"stary", "2025-02-01", 3, 0, true, 0, 0});
  console.save(coins("B", 4));
  ASSERT_TRUE(console.purgeBefore("2025-12-09", false));  // no server yet: compacted freely
  console.save(coins("C", 5));
  console.correct(1, records::counting_table::kZorensuma, "2.5", "Novák");
  const std::vector<std::string> table = {"1 A 2.50", "2 B 4.00", "3 C 5.00"};
  ASSERT_EQ(console.shown(), table);

  const auto pushing = sender(console, "pokladna-1");
  ASSERT_TRUE(eventually([&] { return caughtUp(*pushing); }));
  EXPECT_EQ(countings("pokladna-1"), table);
}

TEST_F(SenderTest, FailuresShowInTheStatusAndTheConsoleGoesOnSaving) {
  const std::string newerDatabase = TestCluster::instance().freshDatabase("_newer");
  {
    Connection newer(TestCluster::instance().config(newerDatabase, ""));
    ensureSchema(newer);
    newer.exec("UPDATE zoren.schema_version SET version = " + std::to_string(knownSchemaVersion() + 1));
  }
  struct Case {
    const char* what;
    std::function<void(CentralConfig&)> change;
    const char* message;
  };
  const Case cases[] = {
      {"wrong password", [](CentralConfig& c) { c.password = "wrong"; }, "Server nepřijal jméno uživatele nebo heslo."},
      {"unknown host", [](CentralConfig& c) { c.connection = "host=zoren-central.invalid"; },
       "Server nebyl nalezen: jméno jeho počítače nelze přeložit na adresu."},
      {"newer schema",
       [&](CentralConfig& c) { c.connection = TestCluster::instance().config(newerDatabase, "").connection; },
       "Databázi na serveru založila novější verze programu"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    JournaledConsole console;
    const auto pushing = sender(console, "pokladna-1", test.change);
    for (int i = 1; i <= 3; ++i) {
      console.save(coins("C", i));
      pushing->notify();
    }
    ASSERT_TRUE(eventually([&] {
      const SenderStatus status = pushing->status();
      return status.state == State::away && status.waiting == 3 && status.lastError.starts_with(test.message);
    })) << pushing->status().lastError;
    EXPECT_EQ(console.counting.RecordCount(), 3);
    EXPECT_FALSE(pushing->status().lastSuccessMs.has_value());
    pushing->stop();
  }
  Connection newer(TestCluster::instance().config(newerDatabase, ""));
  EXPECT_EQ(valueOf(newer, "SELECT count(*) FROM zoren.consoles"), "0");
}

TEST_F(SenderTest, SwitchedOffItDoesNothing) {
  JournaledConsole console;
  const auto off = sender(console, "pokladna-1", [](CentralConfig& c) { c.enabled = false; });
  console.save(coins("D", 1));
  off->notify();
  EXPECT_EQ(off->status().state, State::off);
  EXPECT_EQ(schemaVersion(server()), 0);
}

}  // namespace
}  // namespace zoren::central
