// The table dataset over an in-memory disk: creation, reading in record and index order,
// editing, deletion, filter and calculated fields, locate, bookmarks, paths and failures.
#include "storage/common.h"
#include "storage/messages.h"
#include "storage/table_dataset.h"
#include "storage/testing/file_doubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace zoren::storage {
namespace {

// Every test shares one in-memory file system and fixed clock, and every dataset a test makes sits
// on the registry built over them, so two datasets naming the same table reach the same files.
class TableDatasetTest : public ::testing::Test {
 protected:
  // Configuring here gives people its persistent fields and index before any test body runs; tests
  // needing a second handle or extra events call configure on their own dataset over the same
  // registry.
  TableDatasetTest() { configure(people); }

  // Persistent fields and the index are set before Open, and with the default open mode a missing
  // table is created from them. Only JMENO gets a width; the stored bytes checked later show
  // CASTKA taking 16 characters, so a record here is 38 bytes: flag, 20, 1 and 16.
  void configure(TTableDataset& ds) {
    ds.setProgramDirectory("/prog");
    ds.setTableName("lide.dbf");
    ds.addField("JMENO", FieldType::String, 20);
    ds.addField("SPRAVCE", FieldType::Boolean);
    ds.addField("CASTKA", FieldType::Float);
    ds.addIndex("JMENO", "JMENO");
  }

  // Append, set and Post leave the cursor on the new row; the dataset must already be open and in
  // browse mode.
  void append(const std::string& name, double amount = 0, bool admin = false) {
    people.Append();
    people.FieldByName("JMENO").setAsString(name);
    people.FieldByName("CASTKA").setAsFloat(amount);
    people.FieldByName("SPRAVCE").setAsBoolean(admin);
    people.Post();
  }

  // The walk moves the shared cursor and leaves it at Eof, following whatever order, filter and
  // deleted-row setting is current, so it yields exactly the visible rows.
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (people.First(); !people.Eof(); people.Next()) out.push_back(people.FieldByName("JMENO").AsString());
    return out;
  }

  MemoryFileSystem fs;
  // A fixed date makes the header's date bytes predictable; tests that move the clock use
  // unchanged bytes to prove nothing rewrote the header.
  FixedClock clock{CivilDate{2026, 12, 9}};
  TTableRegistry registry{fs, clock};
  TTableDataset people{registry};
};

TEST_F(TableDatasetTest, AutoCreatesFromPersistentFieldsAndStoresTextInCodePage852) {
  people.Open();
  EXPECT_TRUE(people.IsEmpty());
  EXPECT_TRUE(fs.exists("/prog/LIDE.DBF"));
  EXPECT_TRUE(fs.exists("/prog/JMENO.NDX"));
  append("Čeněk Šíma", 1234);
  people.Close();

  const auto bytes = fs.bytes("/prog/LIDE.DBF");
  // The first record follows a 32-byte header, three 32-byte field descriptors and a one-byte
  // terminator: 32 * 3 + 33 = 129, where its deletion flag sits.
  const std::size_t first = 32 * 3 + 33;
  EXPECT_EQ(bytes[first], 0x20);
  EXPECT_EQ(bytes[first + 1], 0xAC) << "Č in code page 852";
  // CASTKA starts after the flag, the 20 bytes of JMENO and the one of SPRAVCE, at offset 22, and
  // holds 1234 right-aligned in 16 characters with two decimals.
  EXPECT_EQ(std::string(bytes.begin() + first + 22, bytes.begin() + first + 38), "         1234.00");

  people.Open();
  // The lower-case name still finds the field, and the code page 852 bytes come back as the same
  // UTF-8 text.
  EXPECT_EQ(people.FieldByName("jmeno").AsString(), "Čeněk Šíma");
  EXPECT_EQ(people.FieldByName("CASTKA").AsFloat(), 1234.0);
}

TEST_F(TableDatasetTest, DeletedRecordsAreHiddenButCountedAndShowDeletedBringsThemBack) {
  people.Open();
  append("ADAM");
  append("BERTA");
  append("CYRIL");
  people.First();
  people.Next();
  // BERTA stays in the file with only its flag set, which is why RecordCount still gives 3.
  people.Delete();
  EXPECT_EQ(people.FieldByName("JMENO").AsString(), "CYRIL") << "deleting moves on";
  EXPECT_EQ(names(), (std::vector<std::string>{"ADAM", "CYRIL"}));
  EXPECT_EQ(people.RecordCount(), 3);

  people.setShowDeleted(true);
  EXPECT_EQ(names(), (std::vector<std::string>{"ADAM", "BERTA", "CYRIL"}));
  people.First();
  people.Next();
  // Editing a deleted row shown through ShowDeleted and posting it writes the record back live, so
  // BERTA stays visible once deleted rows are hidden again.
  people.Edit();
  people.FieldByName("CASTKA").setAsFloat(5);
  people.Post();
  people.setShowDeleted(false);
  EXPECT_EQ(names(), (std::vector<std::string>{"ADAM", "BERTA", "CYRIL"})) << "posting undeletes";
}

TEST_F(TableDatasetTest, IndexNameOrdersByKeyAndAnUnknownNameGivesRecordOrder) {
  people.Open();
  for (const char* name : {"cyril", "ADAM", "Berta"}) append(name);
  people.setIndexName("JMENO");
  EXPECT_EQ(names(), (std::vector<std::string>{"ADAM", "Berta", "cyril"}));
  // A name with no index behind it is not an error; the order falls back to record order.
  people.setIndexName("NEEXISTUJE");
  EXPECT_EQ(names(), (std::vector<std::string>{"cyril", "ADAM", "Berta"}));

  // The index name matches without regard to case, and the choice survives Close, so the reopened
  // dataset walks in key order including the later append.
  people.setIndexName("jmeno");
  people.Close();
  people.Open();
  append("Alois");
  EXPECT_EQ(names(), (std::vector<std::string>{"ADAM", "Alois", "Berta", "cyril"}))
      << "the index definitions survive a close and follow later appends";
}

TEST_F(TableDatasetTest, SwitchingOrderStaysOnTheSameRecord) {
  people.Open();
  for (const char* name : {"C", "A", "B"}) append(name);
  people.First();
  people.Next();  // A in record order
  // Changing the order keeps the current record, so Next moves to the record after A in key order.
  people.setIndexName("JMENO");
  EXPECT_EQ(people.FieldByName("JMENO").AsString(), "A");
  people.Next();
  EXPECT_EQ(people.FieldByName("JMENO").AsString(), "B");
}

TEST_F(TableDatasetTest, AnInsertInTheMiddleIsStoredAsTheLastRecord) {
  people.Open();
  append("ADAM");
  append("BERTA");
  people.First();
  // Insert on the first row still adds the record at the end of the file, which RecNo 3 confirms.
  people.Insert();
  people.FieldByName("JMENO").setAsString("NOVY");
  people.Post();
  EXPECT_EQ(people.RecNo(), 3);
  EXPECT_EQ(names(), (std::vector<std::string>{"ADAM", "BERTA", "NOVY"}));
}

TEST_F(TableDatasetTest, NavigationFlagsBookmarksAndCancel) {
  people.Open();
  // An empty open dataset is at Bof and at Eof together.
  EXPECT_TRUE(people.Bof() && people.Eof());
  for (const char* name : {"A", "B", "C"}) append(name);
  people.First();
  EXPECT_TRUE(people.Bof());
  people.Prior();
  EXPECT_EQ(people.RecNo(), 1);
  people.Last();
  // Last sets Eof while showing C, and a Next from there stays on C.
  EXPECT_TRUE(people.Eof());
  people.Next();
  EXPECT_EQ(people.FieldByName("JMENO").AsString(), "C");
  // From C, the third of three rows, only two steps back exist, so MoveBy returns the -2 it
  // actually moved rather than -5.
  EXPECT_EQ(people.MoveBy(-5), -2);

  people.Next();
  const TBookmark mark = people.GetBookmark();
  people.Last();
  people.GotoBookmark(mark);
  EXPECT_EQ(people.FieldByName("JMENO").AsString(), "B");

  people.Edit();
  people.FieldByName("JMENO").setAsString("ZMENA");
  people.Cancel();
  EXPECT_EQ(people.FieldByName("JMENO").AsString(), "B");
  // An append cancelled before Post adds nothing and returns to the row it started from, so the
  // count stays 3.
  people.Append();
  people.Cancel();
  EXPECT_EQ(people.FieldByName("JMENO").AsString(), "B");
  EXPECT_EQ(people.RecordCount(), 3);
  EXPECT_THROW(people.FieldByName("JMENO").setAsString("X"), EDataSetError) << "browse mode";
}

TEST_F(TableDatasetTest, FilterEventHidesRowsAndCalculatedFieldsFollowEachRow) {
  // A separate dataset takes the calculated field and both events before it opens, leaving people
  // as configured.
  TTableDataset ds(registry);
  configure(ds);
  TField& doubled = ds.addCalculatedField("DVOJNASOBEK", FieldType::Float);
  // The event runs for each row made current, so after the fourth post the field holds 2 * 4 = 8.
  ds.OnCalcFields = [&](TDataSet& set) { doubled.setAsFloat(2 * set.FieldByName("CASTKA").AsFloat()); };
  // Set here, the filter hides nothing until setFiltered; only rows with SPRAVCE true pass, i = 2
  // and 4, giving 4.0 and 8.0 below.
  ds.OnFilterRecord = [](TDataSet& set, bool& accept) { accept = set.FieldByName("SPRAVCE").AsBoolean(); };
  ds.Open();
  for (int i = 1; i <= 4; ++i) {
    ds.Append();
    ds.FieldByName("JMENO").setAsString("P" + std::to_string(i));
    ds.FieldByName("CASTKA").setAsFloat(i);
    ds.FieldByName("SPRAVCE").setAsBoolean(i % 2 == 0);
    ds.Post();
  }
  EXPECT_EQ(doubled.AsFloat(), 8.0);
  ds.setFiltered(true);
  std::vector<double> seen;
  for (ds.First(); !ds.Eof(); ds.Next()) seen.push_back(doubled.AsFloat());
  EXPECT_EQ(seen, (std::vector<double>{4.0, 8.0}));
}

TEST_F(TableDatasetTest, LocateMatchesInTheCurrentOrderWithItsOptions) {
  people.Open();
  for (const char* name : {"Zdeněk", "Čeněk", "Adam", "Čestmír"}) append(name, 7);
  people.setIndexName("JMENO");
  people.First();

  // With both options a name starting with "če" in any case matches, and the search lands on
  // Čeněk.
  EXPECT_TRUE(people.Locate("JMENO", {std::string("če")}, {.caseInsensitive = true, .partialKey = true}));
  EXPECT_EQ(people.FieldByName("JMENO").AsString(), "Čeněk");
  // Without case folding "če" matches no stored name, each starting with a capital; a failed
  // Locate leaves the cursor where it was.
  EXPECT_FALSE(people.Locate("JMENO", {std::string("če")}, {.partialKey = true}));
  EXPECT_EQ(people.FieldByName("JMENO").AsString(), "Čeněk") << "not found: nothing moves";
  // A full-key, case-sensitive search for "adam" misses "Adam".
  EXPECT_FALSE(people.Locate("JMENO", {std::string("adam")}));
  // Several fields are named with semicolons and take one value each in the same order; a count
  // mismatch returns false rather than throwing.
  EXPECT_TRUE(people.Locate("JMENO;CASTKA", {std::string("Zdeněk"), 7.0}));
  EXPECT_EQ(people.FieldByName("JMENO").AsString(), "Zdeněk");
  EXPECT_FALSE(people.Locate("JMENO;CASTKA", {std::string("Zdeněk")})) << "one value for two fields";
}

TEST_F(TableDatasetTest, LocateTakesAMalformedByteOfTheSoughtValueForItself) {
  people.Open();
  append("Ádám", 7);
  people.First();
  const LocateOptions folded{.caseInsensitive = true, .partialKey = true};
  // The well-formed "á" folds to match the start of Ádám, while the single byte below is compared
  // as it stands and matches nothing.
  EXPECT_TRUE(people.Locate("JMENO", {std::string("á")}, folded));
  EXPECT_FALSE(people.Locate("JMENO", {std::string("\xC1")}, folded)) << "a lone lead byte is not the letter Á";
}

// Counts what a data source would be told.
struct CountingObserver : DataSetObserver {
  void dataSetChanged() override { ++changed; }
  void dataSetScrolled() override { ++scrolled; }
  // Public counters let a test reset them by assigning an empty observer.
  int changed = 0;
  int scrolled = 0;
};

TEST_F(TableDatasetTest, ObserversFollowAndDisableControlsSilencesThemUntilEnabled) {
  CountingObserver observer;
  people.addObserver(&observer);
  people.Open();
  for (const char* name : {"A", "B", "C"}) append(name);
  people.First();
  observer = {};
  // With the counts reset after setup, this one step is the only notification.
  people.Next();
  EXPECT_EQ(observer.scrolled, 1);

  people.DisableControls();
  people.Next();
  people.First();
  // The one scroll from before DisableControls is all there is: the two moves made while disabled
  // told the observer nothing.
  EXPECT_EQ(observer.scrolled + observer.changed, 1);
  people.EnableControls();
  // EnableControls sends a single changed notification in place of the silenced moves.
  EXPECT_EQ(observer.changed, 1);
  people.removeObserver(&observer);
}

TEST_F(TableDatasetTest, VisitRowsReadsNearbyRowsWithoutMovingOrTellingAnyone) {
  people.Open();
  for (const char* name : {"A", "B", "C", "D", "E"}) append(name);
  // The filter hides B, so the visible rows are A, C, D and E, and two Next calls from A land on
  // D.
  people.OnFilterRecord = [](TDataSet& ds, bool& accept) { accept = ds.FieldByName("JMENO").AsString() != "B"; };
  people.setFiltered(true);
  people.First();
  people.Next();
  people.Next();  // D, the B being filtered out
  const TBookmark here = people.GetBookmark();
  CountingObserver observer;
  people.addObserver(&observer);
  // Each visited row is readable through FieldByName inside the callback; from is the starting
  // bookmark or nullopt for an end of the table, and count is an upper bound.
  const auto visit = [&](std::optional<TBookmark> from, bool forward, int count) {
    std::vector<std::string> seen;
    people.VisitRows(from, forward, count,
                     [&](const TBookmark&) { seen.push_back(people.FieldByName("JMENO").AsString()); });
    return seen;
  };
  // Going back from D visits C and A and stops at the first row, so five asked for gives two; the
  // start row itself is not visited.
  EXPECT_EQ(visit(here, false, 5), (std::vector<std::string>{"C", "A"}));
  EXPECT_EQ(visit(here, true, 1), (std::vector<std::string>{"E"}));
  // Without a bookmark the walk starts at an end and includes that row: A then C forward, E then D
  // backward.
  EXPECT_EQ(visit(std::nullopt, true, 2), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(visit(std::nullopt, false, 2), (std::vector<std::string>{"E", "D"}));
  // The cursor still shows D and the observer heard nothing, so the visits neither moved nor
  // notified.
  EXPECT_EQ(people.FieldByName("JMENO").AsString(), "D");
  EXPECT_EQ(observer.changed + observer.scrolled, 0);
  people.Next();
  EXPECT_EQ(people.FieldByName("JMENO").AsString(), "E") << "the cursor stayed with the current row";
  people.removeObserver(&observer);
}

TEST_F(TableDatasetTest, MissingTableWithNormalModeFailsAndStaysClosed) {
  // Normal mode does not create a missing table, so Open throws with the upper-cased path, and not
  // even the index file is made.
  people.setOpenMode(TOpenMode::omNormal);
  try {
    people.Open();
    FAIL();
  } catch (const StorageError& error) {
    EXPECT_EQ(std::string(error.what()), "Open: Table file not found : /prog/LIDE.DBF");
  }
  EXPECT_FALSE(people.Active());
  EXPECT_TRUE(fs.paths().empty());
}

TEST_F(TableDatasetTest, AFieldOfAnotherKindInTheFileRefusesToOpen) {
  // Another handle creates the table with SPRAVCE as a one-character string while people declares
  // it Boolean; people refuses to open and keeps its three persistent field definitions.
  TTableDataset other(registry);
  other.setProgramDirectory("/prog");
  other.setTableName("lide.dbf");
  other.addField("JMENO", FieldType::String, 20);
  other.addField("SPRAVCE", FieldType::String, 1);
  other.CreateTable();
  EXPECT_THROW(people.Open(), EFieldError);
  EXPECT_FALSE(people.Active());
  EXPECT_EQ(people.Fields().size(), 3u);
}

TEST_F(TableDatasetTest, ReadOnlyRefusesChangesAndLeavesTheHeaderAlone) {
  people.Open();
  append("A");
  people.Close();
  const auto before = fs.bytes("/prog/LIDE.DBF");
  // With the clock moved, any header rewrite would change the date bytes, so equal bytes
  // afterwards prove the read-only open and close wrote nothing.
  clock.set({2030, 1, 1});
  people.setReadOnly(true);
  people.Open();
  EXPECT_THROW(people.Edit(), EDataSetError);
  EXPECT_THROW(people.Append(), EDataSetError);
  people.Close();
  EXPECT_EQ(fs.bytes("/prog/LIDE.DBF"), before);
}

TEST_F(TableDatasetTest, CopiesATableWithIdenticalDescriptors) {
  people.Open();
  append("A");
  const TFieldDefs defs = *people.TableFieldDefs();
  people.Close();
  TTableDataset copy(registry);
  copy.setProgramDirectory("/prog");
  // A folder in the table name becomes FilePath, and the file is created on disk as KOPIE.DBF.
  copy.setTableName("/zaloha/kopie.dbf");
  EXPECT_EQ(copy.FilePath(), "/zaloha/");
  copy.CreateTable(defs);
  const auto original = fs.bytes("/prog/LIDE.DBF");
  const auto created = fs.bytes("/zaloha/KOPIE.DBF");
  // The range from byte 32 through 32 * 4 covers the three descriptors and the terminator, so the
  // copy's descriptors match byte for byte.
  EXPECT_EQ(std::vector<std::uint8_t>(original.begin() + 32, original.begin() + 32 * 4 + 1),
            std::vector<std::uint8_t>(created.begin() + 32, created.begin() + 32 * 4 + 1));
  copy.Open();
  // The copy has no persistent fields, so it takes all three from the file.
  EXPECT_EQ(copy.Fields().size(), 3u) << "fields taken from the file";
}

TEST_F(TableDatasetTest, FullFolderFromFilePathAndTheProgramDirectory) {
  TTableDataset ds(registry);
  ds.setProgramDirectory("/opt/zoren/");
  EXPECT_EQ(ds.fullFolder(), "/opt/zoren/");
  // A relative FilePath is joined under the program directory while an absolute one replaces it;
  // each result ends with one slash.
  ds.setFilePath("data");
  EXPECT_EQ(ds.fullFolder(), "/opt/zoren/data/");
  ds.setFilePath("/srv/zaloha");
  EXPECT_EQ(ds.fullFolder(), "/srv/zaloha/");
  // Backslashes become forward slashes and the trailing one is kept.
  ds.setFilePath("C:\\zorennew\\");
  EXPECT_EQ(ds.fullFolder(), "C:/zorennew/");
  ds.setFilePath("");
  // A folder in the table name is resolved, ".." included; the name keeps only the file part and
  // FilePath stays empty.
  ds.setTableName("/opt/zoren/sub/../makac.dbf");
  EXPECT_EQ(ds.TableName(), "makac.dbf");
  EXPECT_EQ(ds.FilePath(), "");
  EXPECT_EQ(ds.tableFilePath(), "/opt/zoren/makac.dbf");
}

TEST_F(TableDatasetTest, AFullDiskDuringPostKeepsEveryEarlierRecord) {
  FailingFileSystem failing(fs);
  TTableRegistry failingRegistry(failing, clock);
  TTableDataset ds(failingRegistry);
  configure(ds);
  ds.Open();
  for (const char* name : {"A", "B"}) {
    ds.Append();
    ds.FieldByName("JMENO").setAsString(name);
    ds.Post();
  }
  // Ten more bytes fit, fewer than one 38-byte record, so the third Post fails part-way through
  // its writes.
  failing.failWritesAfter(10);
  ds.Append();
  ds.FieldByName("JMENO").setAsString("C");
  EXPECT_THROW(ds.Post(), StorageError);
  // A failed Post keeps the row in Insert state with its values, so the caller can cancel or
  // retry.
  EXPECT_EQ(ds.State(), DataSetState::Insert);
  ds.Cancel();
  ds.Close();  // the header takes no room: the file already holds it

  failing.allowWrites();
  people.Open();
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(TableDatasetTest, APostRetriedAfterAFailedWriteStoresTheRecordOnce) {
  FailingFileSystem failing(fs);
  TTableRegistry failingRegistry(failing, clock);
  TTableDataset ds(failingRegistry);
  configure(ds);
  ds.Open();
  for (const char* name : {"A", "B"}) {
    ds.Append();
    ds.FieldByName("JMENO").setAsString(name);
    ds.Post();
  }
  ds.Append();
  ds.FieldByName("JMENO").setAsString("C");
  failing.failOneWriteAfter(38 + 100);  // the record is written, the index page fails part-way
  EXPECT_THROW(ds.Post(), StorageError);
  // The retry succeeds, and the checks below show C once in both record order and key order.
  ds.Post();
  ds.Close();

  people.Open();
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));
  people.setIndexName("JMENO");
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));
}

// An index entry naming a record past the end of the table is damage, not the end of the rows:
// a walk in index order stops with the index's error instead of offering fewer rows.
TEST_F(TableDatasetTest, AnIndexEntryPastTheTableIsTheIndexsErrorNeverAShortWalk) {
  people.Open();
  for (const char* name : {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"}) append(name);
  people.Close();
  auto index = fs.bytes("/prog/JMENO.NDX");
  // Root-leaf entries lie 28 bytes apart; the fourth entry's record number becomes 99 in a table
  // of ten records.
  putLE32(index, 512 + 4 + 3 * 28 + 4, 99);  // the fourth entry of the root leaf: record 99
  fs.setBytes("/prog/JMENO.NDX", index);

  // The index is chosen before Open, so the damaged entry may surface while opening or during the
  // walk, and both sit inside the try.
  people.setIndexName("JMENO");
  try {
    people.Open();
    for (people.First(); !people.Eof(); people.Next()) {
    }
    FAIL() << "the walk ended without an error";
  } catch (const EIndexError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Index out of step with its table : /prog/JMENO.NDX (an entry names record 99, the table has 10 "
              "records)");
  }
}

TEST_F(TableDatasetTest, TwoHandlesAppendingInTurnKeepEveryRecordOfBoth) {
  TTableDataset other(registry);
  configure(other);
  people.Open();
  other.Open();
  // The handles alternate, so each append lands after one made through the other handle.
  for (int i = 0; i < 30; ++i) {  // enough for the index to split pages
    append("P" + std::to_string(i));
    other.Append();
    other.FieldByName("JMENO").setAsString("O" + std::to_string(i));
    other.Post();
  }
  other.Close();
  people.Close();

  people.Open();
  EXPECT_EQ(people.RecordCount(), 60);
  people.setIndexName("JMENO");
  const std::vector<std::string> walked = names();
  std::vector<std::string> expected;
  for (int i = 0; i < 30; ++i) {
    expected.push_back("O" + std::to_string(i));
    expected.push_back("P" + std::to_string(i));
  }
  // std::sort uses byte order, the order the index walk must match for these names.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(walked, expected);
}

// Every post reaches the disk with the header's count current, in one sync of the table: the
// index, built anew whenever it is out of step, is synced only on closing, and a delete or an
// edit of other fields leaves it alone. Bulk work syncs once at its end.
TEST_F(TableDatasetTest, EachPostSyncsTheTableOnceAndLeavesTheIndexToClosing) {
  people.Open();
  // The pair holds the flush counts of the table file and of the index file.
  const auto syncs = [&] { return std::make_pair(fs.flushes("/prog/LIDE.DBF"), fs.flushes("/prog/JMENO.NDX")); };
  const auto before = syncs();
  append("A");
  EXPECT_EQ(syncs(), std::make_pair(before.first + 1, before.second));
  // The record count at header offset 4 is current straight after the post.
  EXPECT_EQ(getLE32(fs.bytes("/prog/LIDE.DBF"), 4), 1u);
  people.Edit();
  people.FieldByName("JMENO").setAsString("B");
  people.Post();
  // The index bytes are saved after the key edit from A to B; a non-key edit and a delete follow.
  const auto index = fs.bytes("/prog/JMENO.NDX");
  people.Edit();
  people.FieldByName("CASTKA").setAsFloat(5);
  people.Post();
  people.Delete();
  EXPECT_EQ(fs.bytes("/prog/JMENO.NDX"), index) << "neither a delete nor a non-key edit touches the index";
  // The append, two edits and the delete each flushed the table once: four flushes, and none of
  // the index.
  EXPECT_EQ(syncs(), std::make_pair(before.first + 4, before.second));

  // With sync deferred, 50 appends flush nothing and the header count stays at 1.
  people.setDeferSync(true);
  for (int i = 0; i < 50; ++i) append("C" + std::to_string(i));
  EXPECT_EQ(syncs(), std::make_pair(before.first + 4, before.second));
  EXPECT_EQ(getLE32(fs.bytes("/prog/LIDE.DBF"), 4), 1u) << "the header waits for the end";
  people.Close();
  // Close flushes each file once and writes 51, the earlier record plus the 50 appends.
  EXPECT_EQ(syncs(), std::make_pair(before.first + 5, before.second + 1));
  EXPECT_EQ(getLE32(fs.bytes("/prog/LIDE.DBF"), 4), 51u);
}

// A save with the index open, counted at the file system: the tree's path and the table's header
// stay in memory, so a post reads at most the one byte its record replaces and a page of the
// tree it has not met, and writes the record with the end marker, the header and one leaf.
TEST_F(TableDatasetTest, APostWithTheIndexOpenReadsAtMostTwiceAndWritesThreeTimes) {
  // Deferring sync keeps 1000 setup appends from flushing one by one; i % 50 gives 50 names of 20
  // records each, so new keys land among many equal ones.
  people.setDeferSync(true);
  people.Open();
  for (int i = 0; i < 1000; ++i) append("P" + std::to_string(i % 50));
  people.Close();
  fs.remove("/prog/JMENO.NDX");  // built anew from the table when it opens, as at every start
  CountingFileSystem counting(fs);
  TTableRegistry countingRegistry(counting, clock);
  TTableDataset saved(countingRegistry);
  configure(saved);
  saved.Open();
  // Reads and writes of both files; flushes of the table, then of the index, side by side.
  const auto post = [&](const std::string& name) {
    const auto calls = [&] {
      const auto table = counting.calls("/prog/LIDE.DBF");
      const auto index = counting.calls("/prog/JMENO.NDX");
      // Packing flushes as table * 1000 + index lets one number check both: 1000 is one table
      // flush and no index flush.
      return CountingFileSystem::Calls{table.reads + index.reads, table.writes + index.writes,
                                       table.flushes * 1000 + index.flushes};
    };
    const auto before = calls();
    saved.Append();
    saved.FieldByName("JMENO").setAsString(name);
    saved.Post();
    const auto after = calls();
    return CountingFileSystem::Calls{after.reads - before.reads, after.writes - before.writes,
                                     after.flushes - before.flushes};
  };
  // The first post is left unchecked so later posts find the tree path already in memory.
  post("P7");
  for (const char* name : {"P7", "P7", "P31", "P31"}) {
    SCOPED_TRACE(name);
    const auto calls = post(name);
    EXPECT_LE(calls.reads, 2u);
    EXPECT_EQ(calls.writes, 3u);
    EXPECT_EQ(calls.flushes, 1000u) << "one sync of the table, none of the index";
  }
  saved.Close();
  people.Open();
  people.setIndexName("JMENO");
  // 1000 setup records and five posts make 1005 rows in key order.
  EXPECT_EQ(names().size(), 1005u);
}

TEST_F(TableDatasetTest, AFileCutShortOpensWithTheRecordsThereAndSaysHowManyOnce) {
  people.Open();
  for (const char* name : {"A", "B", "C"}) append(name);
  people.Close();
  auto bytes = fs.bytes("/prog/LIDE.DBF");
  bytes.resize(32 * 3 + 33 + 2 * 38 + 20);  // the third record half gone
  fs.setBytes("/prog/LIDE.DBF", bytes);

  people.Open();
  // The header claims three records but the length holds two whole ones and 20 bytes of the third,
  // so 3 claimed and 2 found.
  ASSERT_TRUE(people.MissingRecordsOnOpen());
  EXPECT_EQ(people.MissingRecordsOnOpen()->claimed, 3);
  EXPECT_EQ(people.MissingRecordsOnOpen()->found, 2);
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "B"}));
  people.Close();
  EXPECT_FALSE(people.MissingRecordsOnOpen());

  people.Open();
  EXPECT_FALSE(people.MissingRecordsOnOpen()) << "closing stored the count that is there";
  // D becomes record 3, taking the place of the half record.
  append("D");
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "D"}));
}

// A record whose calculated fields cannot be computed is refused before anything is written; one
// already stored can be walked past and corrected.
TEST_F(TableDatasetTest, CalculatedFieldsThatOverflowRefuseThePostButNotTheWalk) {
  people.addCalculatedField("DVOJNASOBEK", FieldType::Integer);
  people.OnCalcFields = [](TDataSet& ds) {
    const double twice = ds.FieldByName("CASTKA").AsFloat() * 2;
    // Twice the amount past the largest 32-bit integer throws instead of being truncated by the
    // cast.
    if (twice > 2147483647.0) throw std::overflow_error("Integer overflow");
    ds.FieldByName("DVOJNASOBEK").setAsInteger(static_cast<std::int32_t>(twice));
  };
  people.Open();
  append("A", 10);
  people.Append();
  people.FieldByName("JMENO").setAsString("B");
  people.FieldByName("CASTKA").setAsFloat(3'000'000'000.0);
  // 3,000,000,000 doubled is 6,000,000,000, past 2147483647, so Post throws and the row stays in
  // Insert state.
  EXPECT_THROW(people.Post(), std::overflow_error);
  EXPECT_EQ(people.State(), DataSetState::Insert);
  people.Cancel();
  people.Close();
  // The 129-byte header, the 38-byte record A and the end marker make 168 bytes.
  EXPECT_EQ(fs.bytes("/prog/LIDE.DBF").size(), 32u * 3 + 33 + 38 + 1) << "nothing written";

  // The same record written by another program.
  {
    // plain has no calculated field, so it stores B with its large amount and then C.
    TTableDataset plain(registry);
    configure(plain);
    plain.Open();
    plain.Append();
    plain.FieldByName("JMENO").setAsString("B");
    plain.FieldByName("CASTKA").setAsFloat(3'000'000'000.0);
    plain.Post();
    plain.Append();
    plain.FieldByName("JMENO").setAsString("C");
    plain.Post();
  }
  people.Open();
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));
  people.First();
  people.Next();
  // Reading the calculated field on B rethrows the overflow instead of giving a value.
  EXPECT_THROW(people.FieldByName("DVOJNASOBEK").AsInteger(), std::overflow_error) << "never a wrong figure";
  people.Edit();
  people.FieldByName("CASTKA").setAsFloat(30.0);
  people.Post();
  EXPECT_EQ(people.FieldByName("DVOJNASOBEK").AsInteger(), 60);
}

TEST_F(TableDatasetTest, AnOpenThatFailsReadingTheFirstRowLeavesTheDatasetClosed) {
  people.Open();
  append("A");
  people.Close();
  auto index = fs.bytes("/prog/JMENO.NDX");
  // The only leaf entry's record number becomes 7 in a table of one record.
  putLE32(index, 512 + 4 + 4, 7);  // the only entry names record 7
  fs.setBytes("/prog/JMENO.NDX", index);
  const auto table = fs.bytes("/prog/LIDE.DBF");
  // Moving the clock lets the byte comparison below catch any header rewrite.
  clock.set({2027, 1, 2});
  people.setIndexName("JMENO");
  EXPECT_THROW(people.Open(), EIndexError);
  EXPECT_FALSE(people.Active());
  EXPECT_EQ(fs.bytes("/prog/LIDE.DBF"), table) << "nothing written, not even the header";
  people.setIndexName("");
  people.Open();
  EXPECT_EQ(names(), (std::vector<std::string>{"A"}));
}

}  // namespace
}  // namespace zoren::storage
