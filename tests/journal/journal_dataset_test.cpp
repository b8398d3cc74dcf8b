// The journal beside a table dataset: every Post and Delete writes its entry (never the
// password), and a write that fails anywhere, in the journal or in the table, leaves table and
// journal agreeing once the journal has been opened again.
#include "journal/journal_error.h"
#include "storage/testing/file_doubles.h"
#include "tests/journal/journal_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace zoren::journal {
namespace {

using testing::describe;
using testing::JournaledWorkers;

const std::string kDirectory = "/prog/";

// The table as the done entries of the journal describe it: names in record order, deleted
// ones marked with '*' (as JournaledWorkers::names()).
std::vector<std::string> replayed(storage::FileSystem& files) {
  std::vector<std::string> names;
  for (const Entry& entry : JournalReader(files, kDirectory).readDone(0, 100000)) {
    const auto index = static_cast<std::size_t>(entry.record - 1);
    if (names.size() <= index) names.resize(index + 1);
    names[index] = (entry.deleted ? "*" : "") + entry.fields.at(0).newText;
  }
  return names;
}

TEST(JournaledTable, EveryPostAndDeleteIsAnEntryWithTheActorAndNeverThePassword) {
  storage::MemoryFileSystem files;
  JournaledWorkers workers(files);
  workers.open();
  workers.journal->setActor("Správce");
  workers.append("Jiří Řezníček", "tajné-heslo-42", 12.5);
  workers.table->Edit();
  workers.table->FieldByName("CASTKA").setAsFloat(99.25);
  workers.table->FieldByName("SPRAVCE").setAsBoolean(true);
  workers.table->Post();
  workers.table->Edit();
  workers.table->Post();  // nothing changed: no entry
  workers.table->Edit();
  workers.table->FieldByName("HESLO").setAsString("nové-heslo-43");
  workers.table->Post();
  workers.append("Bára", "", 0);
  workers.table->First();
  workers.table->Delete();

  EXPECT_EQ(describe(JournalReader(files, kDirectory).readDone(0, 100)),
            (std::vector<std::string>{
                "1 t1797000000000 [Správce] 2/0 #1 before 0: JMENO=>Jiří Řezníček SPRAVCE=> CASTKA=>12.50",
                "2 t1797000000001 [Správce] 2/1 #1 before 0: JMENO=Jiří Řezníček>Jiří Řezníček SPRAVCE=>T "
                "CASTKA=12.50>99.25",
                "3 t1797000000002 [Správce] 2/1 #1 before 0: JMENO=Jiří Řezníček>Jiří Řezníček SPRAVCE=T>T "
                "CASTKA=99.25>99.25",
                "4 t1797000000003 [Správce] 2/0 #2 before 0: JMENO=>Bára SPRAVCE=> CASTKA=>0.00",
                "5 t1797000000004 [Správce] 2/2 #1 deleted before 0: JMENO=Jiří Řezníček>Jiří Řezníček SPRAVCE=T>T "
                "CASTKA=99.25>99.25",
            }));
  const auto bytes = files.bytes(kDirectory + "zmeny.jnl");
  const std::string text(bytes.begin(), bytes.end());
  for (const char* secret : {"tajné", "taj", "heslo-4", "HESLO"}) {
    EXPECT_EQ(text.find(secret), std::string::npos) << secret;
  }
}

// A save fails at every byte it writes (the pending entry, the table, the done mark), once as an
// input/output error and once as a full disk; the operator may go on working, then the console
// is restarted. Table and journal must agree then, with nothing left pending, and the change is
// in both or in neither.
TEST(JournaledTable, AWriteFailingAnywhereLeavesTableAndJournalAgreeingAfterTheRestart) {
  const std::vector<std::pair<std::string, std::function<void(storage::FailingFileSystem&, std::uint64_t)>>> faults = {
      {"one failed write", [](storage::FailingFileSystem& fs, std::uint64_t at) { fs.failOneWriteAfter(at); }},
      {"full disk", [](storage::FailingFileSystem& fs, std::uint64_t at) { fs.failWritesAfter(at); }},
  };
  const std::vector<std::pair<std::string, std::function<void(JournaledWorkers&)>>> saves = {
      {"append", [](JournaledWorkers& w) { w.append("Cyril", "x", 3); }},
      {"correction",
       [](JournaledWorkers& w) {
         w.table->First();
         w.table->Edit();
         w.table->FieldByName("JMENO").setAsString("Adéla");
         w.table->Post();
       }},
      {"delete",
       [](JournaledWorkers& w) {
         w.table->First();
         w.table->Delete();
       }},
  };
  for (const auto& [faultName, fault] : faults) {
    for (const auto& [saveName, save] : saves) {
      bool failed = true;
      for (std::uint64_t at = 0; failed; ++at) {
        SCOPED_TRACE(faultName + ", " + saveName + " failing after " + std::to_string(at) + " bytes");
        storage::MemoryFileSystem memory;
        storage::FailingFileSystem files(memory);
        {
          JournaledWorkers workers(files);
          workers.open();
          workers.append("Adam", "a", 1);
          workers.append("Bára", "b", 2);
          fault(files, at);
          try {
            save(workers);
            failed = false;
          } catch (const storage::StorageError&) {
            files.allowWrites();
            workers.table->Cancel();
            workers.append("Dan", "d", 4);  // the console goes on after the error
          }
          files.allowWrites();
        }
        JournaledWorkers restarted(files);
        restarted.open();
        EXPECT_TRUE(restarted.journal->pendingEntries().empty());
        EXPECT_EQ(replayed(files), restarted.names());
        if (failed) {
          const auto names = restarted.names();
          EXPECT_TRUE(names[0] == "Adam" && std::ranges::count(names, "Cyril") == 0) << "nothing of the failed save";
        }
      }
    }
  }
}

TEST(JournaledTable, AJournalThatCannotBeWrittenStopsTheTableWriteWithItsMessage) {
  storage::MemoryFileSystem memory;
  storage::FailingFileSystem files(memory);
  JournaledWorkers workers(files);
  workers.open();
  workers.append("Adam", "a", 1);
  files.failWritesAfter(0);
  try {
    workers.append("Bára", "b", 2);
    FAIL() << "saved without its entry";
  } catch (const JournalError& error) {
    EXPECT_EQ(std::string(error.what()).rfind("Změnu nelze zapsat do deníku změn /prog/zmeny.jnl:\r", 0), 0u)
        << error.what();
  }
  files.allowWrites();
  workers.table->Cancel();
  EXPECT_EQ(workers.names(), (std::vector<std::string>{"Adam"}));
}

TEST(JournaledTable, TheBaselineOfTablesThatPredateTheJournalHoldsEveryRecord) {
  storage::MemoryFileSystem files;
  {
    JournaledWorkers workers(files);
    workers.open();
    workers.table->setWriteObserver(nullptr);  // as before the journal existed
    for (const char* name : {"Adam", "Bára", "Cyril"}) workers.append(name, "x", 1);
    workers.table->First();
    workers.table->Delete();
  }
  files.remove(kDirectory + "zmeny.jnl");
  JournaledWorkers workers(files);
  workers.open();
  ASSERT_TRUE(workers.journal->createdNow());
  storage::TTableRegistry registry(files, storage::systemClock());
  writeBaseline(*workers.journal, registry, workers.tables());
  EXPECT_EQ(replayed(files), (std::vector<std::string>{"*Adam", "Bára", "Cyril"}));
  workers.append("Dan", "d", 4);
  EXPECT_EQ(replayed(files), workers.names());
}

}  // namespace
}  // namespace zoren::journal
