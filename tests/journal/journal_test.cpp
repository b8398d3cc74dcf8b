// The journal file on its own: entries round trip, a torn tail is cut, the reader reads on from
// where it stopped, and the compaction after a purge lets go of exactly the purged records'
// entries (never one the server has not acknowledged) without ever giving a sequence twice.
#include "journal/journal.h"
#include "journal/journal_error.h"
#include "journal/journal_format.h"
#include "journal/journal_reader.h"
#include "storage/testing/file_doubles.h"
#include "tests/journal/journal_fixture.h"

#include <gtest/gtest.h>

namespace zoren::journal {
namespace {

using testing::describe;
using testing::kStartMs;

const std::string kDirectory = "/prog/";
const std::string kPath = "/prog/zmeny.jnl";

class JournalTest : public ::testing::Test {
 protected:
  std::unique_ptr<Journal> open() {
    return std::make_unique<Journal>(files, kDirectory, [this] { return nowMs++; });
  }
  // A counting record entry, done.
  std::uint64_t change(Journal& journal, Operation operation, std::int32_t record) {
    Entry entry;
    entry.operation = operation;
    entry.record = record;
    entry.fields = {{"ZDROJ", operation == Operation::append ? "" : "Automat", "Automat"}};
    const std::uint64_t sequence = journal.begin(entry);
    journal.done(sequence);
    return sequence;
  }
  std::uint64_t purge(Journal& journal, std::int32_t before, std::vector<std::pair<std::int32_t, std::int32_t>> kept) {
    Entry entry;
    entry.operation = Operation::purge;
    entry.recordsBefore = before;
    entry.keptRanges = std::move(kept);
    const std::uint64_t sequence = journal.begin(entry);
    journal.done(sequence);
    return sequence;
  }
  std::vector<std::uint64_t> sequencesInFile() {
    std::vector<std::uint64_t> sequences;
    for (const Entry& entry : JournalReader(files, kDirectory).readDone(0, 1000)) sequences.push_back(entry.sequence);
    return sequences;
  }

  storage::MemoryFileSystem files;
  std::int64_t nowMs = kStartMs;
};

TEST_F(JournalTest, EntriesRoundTripWithCzechTextsACorrectionsOldAndNewValuesAndAPurgesRanges) {
  auto journal = open();
  EXPECT_TRUE(journal->createdNow());
  journal->setActor("Řehoř Žák");
  Entry correction;
  correction.operation = Operation::edit;
  correction.record = 7;
  correction.fields = {{"ZORENSUMA", "100.00", "1234.50"},
                       {"POZNAMKA", "stará poznámka", "nová: žluťoučký kůň úpěl ďábelské ódy"},
                       {"DAT_WORKER", "20261212", ""}};
  journal->done(journal->begin(correction));
  journal->setActor("");
  Entry removal;
  removal.table = Table::sources;
  removal.operation = Operation::remove;
  removal.record = 2;
  removal.deleted = true;
  journal->done(journal->begin(removal));
  purge(*journal, 10, {{2, 3}, {7, 10}});

  journal = open();
  EXPECT_FALSE(journal->createdNow());
  EXPECT_EQ(journal->lastSequence(), 3u);
  EXPECT_EQ(describe(JournalReader(files, kDirectory).readDone(0, 10)),
            (std::vector<std::string>{
                "1 t1797000000000 [Řehoř Žák] 0/1 #7 before 0: ZORENSUMA=100.00>1234.50 POZNAMKA=stará "
                "poznámka>nová: žluťoučký kůň úpěl ďábelské ódy DAT_WORKER=20261212>",
                "2 t1797000000001 [] 1/2 #2 deleted before 0:",
                "3 t1797000000002 [] 0/3 #0 before 10: 2-3 7-10",
            }));
  EXPECT_EQ(journal->begin(Entry{}), 4u) << "sequences go on after a restart";
}

TEST_F(JournalTest, ReaderStopsBeforeAPendingEntrySkipsDroppedOnesAndReadsOnFromWhereItStopped) {
  auto journal = open();
  change(*journal, Operation::append, 1);
  change(*journal, Operation::append, 2);
  const std::uint64_t pending = journal->begin(Entry{});
  change(*journal, Operation::append, 4);  // behind the pending one: not yet readable
  JournalReader reader(files, kDirectory);
  EXPECT_EQ(describe(reader.readDone(0, 1)).size(), 1u) << "at most max";
  EXPECT_EQ(reader.readDone(1, 10).size(), 1u);
  EXPECT_TRUE(reader.readDone(2, 10).empty()) << "stops before the pending entry";
  journal->drop(pending);
  const auto rest = reader.readDone(2, 10);
  ASSERT_EQ(rest.size(), 1u) << "the dropped entry is never read";
  EXPECT_EQ(rest[0].sequence, 4u);
  EXPECT_EQ(reader.readDone(0, 10).size(), 3u) << "an earlier position reads from the start again";
  EXPECT_TRUE(JournalReader(files, "/elsewhere/").readDone(0, 10).empty()) << "no journal, no entries";
}

TEST_F(JournalTest, TheReaderReadsOnlyWhatWasAddedSinceItsLastCall) {
  auto journal = open();
  Entry bulky;
  bulky.fields = {{"POZNAMKA", "", std::string(200, 'x')}};
  journal->appendDone(std::vector<Entry>(5000, bulky));  // about 1.2 MB
  storage::CountingFileSystem counting(files);
  JournalReader reader(counting, kDirectory);
  ASSERT_EQ(reader.readDone(0, 10000).size(), 5000u);
  const auto firstPass = counting.calls(kPath).reads;
  EXPECT_GT(firstPass, 4u);
  journal->done(journal->begin(bulky));
  const auto added = reader.readDone(5000, 10000);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0].sequence, 5001u);
  EXPECT_LE(counting.calls(kPath).reads - firstPass, 2u) << "the header and the new entry, not the whole file";
}

// Every way a kill or the disk can leave the last entry: cut anywhere, or its bytes changed.
TEST_F(JournalTest, ATornLastEntryIsCutAtOpeningAndTheEntriesBeforeItStay) {
  auto journal = open();
  change(*journal, Operation::append, 1);
  const auto whole = files.bytes(kPath);
  change(*journal, Operation::edit, 1);
  journal.reset();
  const auto both = files.bytes(kPath);
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> damages;
  for (std::size_t length = whole.size() + 1; length < both.size(); ++length) {
    damages.emplace_back("cut at " + std::to_string(length),
                         std::vector<std::uint8_t>(both.begin(), both.begin() + static_cast<std::ptrdiff_t>(length)));
  }
  for (const auto& [what, offset] : {std::pair<std::string, std::size_t>{"marker changed", 0},
                                     {"length changed", 5},
                                     {"unknown state", kStateOffset},
                                     {"payload changed", kEntryHeaderSize + 20},
                                     {"last byte changed", both.size() - whole.size() - 1}}) {
    auto bytes = both;
    bytes[whole.size() + offset] ^= 0x41;
    damages.emplace_back(what, bytes);
  }
  for (const auto& [what, bytes] : damages) {
    SCOPED_TRACE(what);
    files.setBytes(kPath, bytes);
    journal = open();
    EXPECT_EQ(files.bytes(kPath), whole);
    EXPECT_EQ(sequencesInFile(), (std::vector<std::uint64_t>{1}));
    EXPECT_EQ(journal->begin(Entry{}), 2u) << "a torn entry was never done, so never sent";
    journal.reset();
  }
}

TEST_F(JournalTest, AJournalWithAStrangeHeaderIsRefusedAndLeftAlone) {
  files.setBytes(kPath, std::vector<std::uint8_t>(64, 'x'));
  try {
    open();
    FAIL() << "opened";
  } catch (const JournalError& error) {
    EXPECT_STREQ(error.what(), "Soubor /prog/zmeny.jnl není deník změn této verze programu.");
  }
  EXPECT_EQ(files.bytes(kPath).size(), 64u);
}

// Counting records 1..5; record 4 corrected; purge 1 keeps 1, 3, 4, 5 (now 1..4); a new record 5;
// the old record 3 (now 2) corrected; purge 2 keeps 1, 3, 4, 5 of the new numbers, so the old
// record 3 goes too, followed through purge 1's renumbering.
class CompactionTest : public JournalTest {
 protected:
  void SetUp() override {
    journal = open();
    for (std::int32_t record = 1; record <= 5; ++record) change(*journal, Operation::append, record);  // 1..5
    change(*journal, Operation::edit, 4);                                                              // 6
    Entry source;
    source.table = Table::sources;
    source.record = 2;
    journal->done(journal->begin(source));          // 7: another table, never compacted
    purge1 = purge(*journal, 5, {{1, 1}, {3, 5}});  // 8
    Entry failedPurge;
    failedPurge.operation = Operation::purge;
    failedPurge.recordsBefore = 5;
    failedPurge.keptRanges = {{1, 1}};
    journal->drop(journal->begin(failedPurge));  // 9: a purge whose rename failed: it renumbered nothing
    change(*journal, Operation::append, 5);      // 10
    change(*journal, Operation::edit, 2);        // 11: the old record 3
    purge(*journal, 5, {{1, 1}, {3, 5}});        // 12
  }
  std::unique_ptr<Journal> journal;
  std::uint64_t purge1 = 0;
};

TEST_F(CompactionTest, WithoutAServerThePurgedRecordsEntriesAndTheDroppedOnesGo) {
  journal->compact(false);
  EXPECT_EQ(sequencesInFile(), (std::vector<std::uint64_t>{1, 4, 5, 6, 7, 8, 10, 12}));
}

TEST_F(CompactionTest, WithAServerNothingAboveTheAcknowledgedPositionGoes) {
  writeAcknowledged(files, kDirectory, purge1);
  EXPECT_EQ(readAcknowledged(files, kDirectory), purge1);
  journal->compact(true);
  EXPECT_EQ(sequencesInFile(), (std::vector<std::uint64_t>{1, 4, 5, 6, 7, 8, 10, 11, 12}))
      << "11 is not acknowledged yet; 9 was never to be sent";
  writeAcknowledged(files, kDirectory, 12);
  journal->compact(true);
  EXPECT_EQ(sequencesInFile(), (std::vector<std::uint64_t>{1, 4, 5, 6, 7, 8, 10, 12}));
}

TEST_F(CompactionTest, SequencesNeverRepeatEvenWhenTheLastEntriesGo) {
  journal->drop(journal->begin(Entry{}));  // 13
  journal->compact(false);
  EXPECT_EQ(sequencesInFile().back(), 12u);
  journal = open();
  EXPECT_EQ(journal->begin(Entry{}), 14u);
}

TEST_F(CompactionTest, AReaderPlacedInTheOldFileFindsItsPlaceByTheSequence) {
  JournalReader reader(files, kDirectory);
  EXPECT_EQ(reader.readDone(0, 10).back().sequence, 11u);
  journal->compact(false);
  change(*journal, Operation::append, 4);  // 13
  std::vector<std::uint64_t> read;
  for (const Entry& entry : reader.readDone(11, 10)) read.push_back(entry.sequence);
  EXPECT_EQ(read, (std::vector<std::uint64_t>{12, 13}));
}

TEST_F(CompactionTest, AFailedCompactionLeavesTheJournalAsItWas) {
  storage::FailingFileSystem failing(files);
  auto onFailing = std::make_unique<Journal>(failing, kDirectory, [this] { return nowMs++; });
  const auto before = files.bytes(kPath);
  failing.failWritesAfter(100);
  EXPECT_THROW(onFailing->compact(false), JournalError);
  failing.allowWrites();
  EXPECT_EQ(files.bytes(kPath), before);
  EXPECT_FALSE(files.exists(kPath + ".new"));
  EXPECT_EQ(onFailing->begin(Entry{}), 13u) << "the journal still writes";
}

}  // namespace
}  // namespace zoren::journal
