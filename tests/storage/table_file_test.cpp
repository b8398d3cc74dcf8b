// The table file: the bytes of a created table, records and the end marker, the record count
// taken from the length, record-order cursor, index hooks, and damaged or full-disk files.
#include "storage/common.h"
#include "storage/index_check.h"
#include "storage/index_file.h"
#include "storage/index_open.h"
#include "storage/messages.h"
#include "storage/record_cursor.h"
#include "storage/table_file.h"
#include "storage/table_registry.h"
#include "storage/testing/file_doubles.h"

#include <gtest/gtest.h>

namespace zoren::storage {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Only names and kinds are given, so each width is its type's default; the header gives 79-byte
// records, 20 of them JMENO's.
TFieldDefs workerFields() {
  TFieldDefs defs;
  defs.add(TFieldDef::forDataSet("JMENO", FieldType::String));
  defs.add(TFieldDef::forDataSet("HESLO", FieldType::String));
  defs.add(TFieldDef::forDataSet("SPRAVCE", FieldType::Boolean));
  defs.add(TFieldDef::forDataSet("REZERVACH", FieldType::String));
  defs.add(TFieldDef::forDataSet("REZERVAFL", FieldType::Float));
  defs.add(TFieldDef::forDataSet("REZERVALOG", FieldType::Boolean));
  return defs;
}

class TableFileTest : public ::testing::Test {
 protected:
  // The lower-case path opens a file that appears on disk as /db/MAKAC.DBF, the name disk() reads.
  std::unique_ptr<TTableFile> open(PagedFileMode mode = PagedFileMode::Open, bool autoCreate = true) {
    return registry.open("/db/makac.dbf", mode, autoCreate, false);
  }
  std::unique_ptr<TTableFile> createWorkers() {
    auto table = open(PagedFileMode::Create);
    table->createTable(workerFields());
    return table;
  }
  // Starting from the table's blank record, only field 0, JMENO, differs between records.
  Bytes record(const TTableFile& table, const std::string& name) {
    Bytes bytes = table.blankRecord();
    table.setFieldValue(0, FieldType::String, bytes, name);
    return bytes;
  }
  Bytes disk() { return fs.bytes("/db/MAKAC.DBF"); }

  MemoryFileSystem fs;
  FixedClock clock{CivilDate{2026, 12, 9}};
  TTableRegistry registry{fs, clock};
};

TEST_F(TableFileTest, CreatedWorkersTableHasTheExactBytes) {
  createWorkers()->closeTable();
  const Bytes bytes = disk();
  // Six descriptors make the header 32 + 6 * 32 + 1 = 225 bytes; the one byte more is the end
  // marker of an empty table.
  ASSERT_EQ(bytes.size(), 226u);
  // The date bytes follow the fixed clock, the count is 0, and the little-endian header and record
  // lengths are 0x00E1 = 225 and 0x004F = 79.
  const Bytes head{0x03, 0x7E, 0x0C, 0x09, 0, 0, 0, 0, 0xE1, 0x00, 0x4F, 0x00};
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 12), head);
  EXPECT_EQ(Bytes(bytes.begin() + 12, bytes.begin() + 32), Bytes(20, 0));
  // Each 32-byte descriptor holds the name zero-padded to 11 bytes, the type letter at offset 11
  // and the width at offset 16.
  Bytes jmeno{'J', 'M', 'E', 'N', 'O', 0, 0, 0, 0, 0, 0, 'C', 0, 0, 0, 0, 20, 0};
  jmeno.resize(32, 0);
  EXPECT_EQ(Bytes(bytes.begin() + 32, bytes.begin() + 64), jmeno);
  // 0x0D ends the descriptor list and 0x1A ends the file.
  EXPECT_EQ(bytes[224], 0x0D);
  EXPECT_EQ(bytes[225], 0x1A);
}

TEST_F(TableFileTest, NamesAreCutToTenCharactersAndReadBackInUpperCase) {
  TFieldDefs defs;
  defs.add(TFieldDef::forDataSet("REZERVAFL1", FieldType::Float));
  defs.add(TFieldDef::forDataSet("poznamka_dlouha", FieldType::String, 5));
  open(PagedFileMode::Create)->createTable(defs);
  const Bytes bytes = disk();
  // A ten-character name fills the name bytes with the eleventh left zero; a longer one is cut to
  // ten and written in the case given.
  EXPECT_EQ(std::string(bytes.begin() + 32, bytes.begin() + 42), "REZERVAFL1");
  EXPECT_EQ(bytes[42], 0);
  EXPECT_EQ(std::string(bytes.begin() + 64, bytes.begin() + 75), std::string("poznamka_d\0", 11));

  auto table = open();
  ASSERT_EQ(table->fieldDefs().size(), 2u);
  EXPECT_EQ(table->fieldDefs()[1].FieldName(), "POZNAMKA_D");
  // Reading back upper-cases the name; field 1 starts at offset 17, after the flag and the 16
  // bytes of the first field.
  EXPECT_EQ(table->fieldDefs()[1].Offset(), 17);
  EXPECT_EQ(table->findField("poznamka_d"), 1);
}

TEST_F(TableFileTest, EachAppendKeepsTheHeaderCurrentUnlessDeferredThenTheLengthCounts) {
  {
    auto table = createWorkers();
    // Without deferral each append rewrites the header count and the end marker.
    for (const char* name : {"ADAM", "BERTA", "CYRIL"}) table->appendRecord(record(*table, name));
  }  // no close: another dBase program reading the file now finds every record
  Bytes bytes = disk();
  EXPECT_EQ(getLE32(bytes, 4), 3u);
  EXPECT_EQ(bytes.size(), 225u + 3 * 79 + 1);
  EXPECT_EQ(bytes.back(), kEndOfFile);

  {
    auto table = open();
    // With sync deferred the append writes the record without the end marker or a new count.
    table->setSyncDeferred(true);
    table->appendRecord(record(*table, "DANA"));
  }  // deferred and not closed: the header lags behind, as in a file of an older program
  bytes = disk();
  EXPECT_EQ(getLE32(bytes, 4), 3u);
  EXPECT_EQ(bytes.size(), 225u + 4 * 79);

  auto table = open();
  // The count comes from the length, (541 - 225) / 79 = 4, while the header still says 3.
  EXPECT_EQ(table->recordCount(), 4);
  EXPECT_FALSE(table->missingRecords()) << "fewer claimed than there are is no damage";
  Bytes read(79);
  table->readRecord(4, read);
  EXPECT_EQ(table->getFieldValue(0, FieldType::String, read), FieldValue(std::string("DANA")));

  clock.set({2027, 1, 2});
  // writeHeader stores the count 4 and the new date as 127, 1, 2, and puts the end marker back.
  table->writeHeader();
  bytes = disk();
  EXPECT_EQ(getLE32(bytes, 4), 4u);
  EXPECT_EQ(Bytes(bytes.begin() + 1, bytes.begin() + 4), (Bytes{127, 1, 2}));
  EXPECT_EQ(bytes.back(), 0x1A);
  EXPECT_EQ(bytes.size(), 225u + 4 * 79 + 1);
}

TEST_F(TableFileTest, RecordCountComesFromTheLengthAndAPartialRecordIsOverwritten) {
  {
    auto table = createWorkers();
    for (int i = 0; i < 7; ++i) table->appendRecord(record(*table, "R" + std::to_string(i)));
    table->writeHeader();
  }
  Bytes bytes = disk();
  // The header claims 5 of the 7 records, and 40 bytes of half a record replace the end marker.
  putLE32(bytes, 4, 5);                      // the header lags behind
  bytes.resize(bytes.size() - 1 + 40, 'x');  // marker gone, half a record behind the seventh
  fs.setBytes("/db/MAKAC.DBF", bytes);

  auto table = open();
  EXPECT_EQ(table->recordCount(), 7);
  // Seven whole records fit in the length, so the new record is number 8 and overwrites the
  // partial bytes, keeping the size below exact.
  EXPECT_EQ(table->appendRecord(record(*table, "EIGHT")), 8);
  table->writeHeader();
  bytes = disk();
  EXPECT_EQ(getLE32(bytes, 4), 8u);
  EXPECT_EQ(bytes.size(), 225u + 8 * 79 + 1);
}

TEST_F(TableFileTest, CreatingOverAnExistingFileEmptiesIt) {
  {
    auto table = createWorkers();
    table->appendRecord(record(*table, "ADAM"));
  }
  TFieldDefs one;
  one.add(TFieldDef::forDataSet("A", FieldType::Boolean));
  open(PagedFileMode::Create)->createTable(one);
  // One Boolean descriptor gives 32 + 32 + 1 = 65 header bytes plus the end marker; the earlier
  // ADAM record is gone.
  EXPECT_EQ(disk().size(), 32u * 1 + 34);
}

TEST_F(TableFileTest, UpdatesAndDeletionFlagStayInPlace) {
  auto table = createWorkers();
  table->appendRecord(record(*table, "ADAM"));
  table->appendRecord(record(*table, "BERTA"));
  Bytes changed = record(*table, "BOHUMIL");
  // The deletion flag is byte 0, and updateRecord writes it along with the fields.
  changed[0] = kDeletedRecord;
  table->updateRecord(2, changed);
  Bytes read(79);
  table->readRecord(2, read);
  EXPECT_EQ(read, changed);
  EXPECT_EQ(table->recordCount(), 2);
  // Record 3 lies past the two records and 0 below the first, so both throw ETableFileError.
  EXPECT_THROW(table->readRecord(3, read), ETableFileError);
  EXPECT_THROW(table->updateRecord(0, changed), ETableFileError);
}

// Records what the table file tells its index files.
class RecordingIndex : public TTableIndex {
 public:
  explicit RecordingIndex(std::vector<std::string>& log) : log_(log) {}
  const std::string& indexFileName() const override { return name_; }
  void insertKey(std::int32_t n, std::span<const std::uint8_t> record) override {
    log_.push_back("insert " + std::to_string(n) + " " + key(record));
  }
  bool keyChanges(std::span<const std::uint8_t> oldRecord, std::span<const std::uint8_t> newRecord) const override {
    return key(oldRecord) != key(newRecord);
  }
  void updateKey(std::int32_t n, std::span<const std::uint8_t> oldRecord,
                 std::span<const std::uint8_t> newRecord) override {
    log_.push_back("update " + std::to_string(n) + " " + key(oldRecord) + "->" + key(newRecord));
  }
  std::unique_ptr<TCursorBase> makeCursor() override { return nullptr; }
  void beginChange() override {}
  void endChange() override {}
  void rollBackChange() override { log_.push_back("roll back"); }
  void refresh() override {}
  void sync() override {}

 private:
  // The key is bytes 1 to 5, the first five characters of JMENO after the flag, so ADAM is logged
  // with a padding space.
  static std::string key(std::span<const std::uint8_t> record) {
    return std::string(record.begin() + 1, record.begin() + 6);
  }
  std::string name_ = "/db/JMENO.NDX";
  std::vector<std::string>& log_;
};

TEST_F(TableFileTest, AppendsAndUpdatesKeepEveryOpenIndexInStep) {
  std::vector<std::string> log;
  auto table = createWorkers();
  table->addIndex(std::make_unique<RecordingIndex>(log));
  table->appendRecord(record(*table, "ADAM"));
  table->updateRecord(1, record(*table, "ALOIS"));
  Bytes deleted = record(*table, "ALOIS");
  deleted[0] = kDeletedRecord;
  table->updateRecord(1, deleted);  // the key stays: the index is not told
  EXPECT_EQ(log, (std::vector<std::string>{"insert 1 ADAM ", "update 1 ADAM ->ALOIS"}));
  // Index files are looked up by name without regard to case.
  EXPECT_NE(table->findIndex("/db/jmeno.ndx"), nullptr);
  EXPECT_EQ(table->findIndex("/db/TYP.NDX"), nullptr);
}

TEST_F(TableFileTest, RecordCursorWalksEveryRecordBothWays) {
  auto table = createWorkers();
  TRecordCursor cursor(*table);
  cursor.first();
  // On an empty table next after first finds nothing.
  EXPECT_FALSE(cursor.next()) << "empty table";
  for (const char* name : {"A", "B", "C"}) table->appendRecord(record(*table, name));
  std::vector<std::int32_t> seen;
  cursor.first();
  while (cursor.next()) seen.push_back(cursor.recordNumber());
  EXPECT_EQ(seen, (std::vector<std::int32_t>{1, 2, 3}));
  // Walking forward leaves the cursor one past the last record, and walking back ends at 0.
  EXPECT_EQ(cursor.recordNumber(), 4);
  seen.clear();
  while (cursor.prior()) seen.push_back(cursor.recordNumber());
  EXPECT_EQ(seen, (std::vector<std::int32_t>{3, 2, 1}));
  EXPECT_EQ(cursor.recordNumber(), 0);
  // A position set with gotoPosition is reported back unchanged.
  cursor.gotoPosition({-1, 2});
  EXPECT_EQ(cursor.position(), (CursorPosition{-1, 2}));
  EXPECT_EQ(cursor.sequentialCount(), 3);
}

TEST_F(TableFileTest, AFullDiskDuringAppendLeavesTheFileAsItWas) {
  FailingFileSystem failing(fs);
  TTableRegistry failingRegistry(failing, clock);
  {
    auto table = failingRegistry.open("/db/makac.dbf", PagedFileMode::Create, true, false);
    table->createTable(workerFields());
    table->appendRecord(record(*table, "ADAM"));
    table->appendRecord(record(*table, "BERTA"));
    const Bytes before = disk();
    // Thirty more bytes fit, fewer than the 79 of a record.
    failing.failWritesAfter(30);
    try {
      table->appendRecord(record(*table, "CYRIL"));
      FAIL() << "the append on a full disk succeeded";
    } catch (const StorageError& error) {
      // The message names the upper-cased file and the system's reason.
      EXPECT_EQ(std::string(error.what()), "Write error : /db/MAKAC.DBF (No space left on device)");
    }
    EXPECT_EQ(disk(), before) << "the part of the record that fitted is gone again";
    EXPECT_EQ(table->recordCount(), 2);
    table->writeHeader();  // rewriting what the file holds needs no room
  }
  auto table = open();
  ASSERT_EQ(table->recordCount(), 2);
  Bytes read(79);
  table->readRecord(2, read);
  EXPECT_EQ(table->getFieldValue(0, FieldType::String, read), FieldValue(std::string("BERTA")));
}

// Bulk work may hold appends back: they count and read at once, reach the file a block at a
// time, and another handle of the program has them written before it uses the file.
TEST_F(TableFileTest, HeldAppendsCountAtOnceAndReachTheFileInOrderBeforeAnotherHandleWrites) {
  auto table = createWorkers();
  openIndex(*table, "/db/JMENO.NDX", "JMENO", true);
  table->setSyncDeferred(true);
  table->setAppendsHeld(true);
  const std::size_t empty = disk().size();
  for (const char* name : {"CYRIL", "ADAM", "BERTA"}) table->appendRecord(record(*table, name));
  EXPECT_EQ(disk().size(), empty) << "held in memory";
  EXPECT_EQ(table->recordCount(), 3);
  Bytes read(79);
  table->readRecord(2, read);
  EXPECT_EQ(table->getFieldValue(0, FieldType::String, read), FieldValue(std::string("ADAM")));
  {
    auto other = open();
    openIndex(*other, "/db/JMENO.NDX", "JMENO", false);
    // The other handle's append first has the held records written, so it becomes record 4 and
    // EMIL follows as 5.
    EXPECT_EQ(other->appendRecord(record(*other, "DANA")), 4);
  }
  EXPECT_EQ(table->appendRecord(record(*table, "EMIL")), 5);
  // syncAll writes the last held record and brings both files to disk for the reopened handle
  // below.
  table->syncAll();

  auto reopened = open();
  auto& index = dynamic_cast<TIndexFile&>(openIndex(*reopened, "/db/JMENO.NDX", "JMENO", false));
  std::vector<std::string> names;
  for (std::int32_t n = 1; n <= reopened->recordCount(); ++n) {
    reopened->readRecord(n, read);
    names.push_back(std::get<std::string>(reopened->getFieldValue(0, FieldType::String, read)));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"CYRIL", "ADAM", "BERTA", "DANA", "EMIL"}));
  // The check compares every index entry with the table; five entries match the five records.
  const IndexCheckResult check = checkIndexAgainstTable(index, *reopened);
  EXPECT_TRUE(check.ok()) << check.problems.front();
  EXPECT_EQ(check.entries.size(), 5u);
}

TEST_F(TableFileTest, AHeldBlockThatCannotBeWrittenIsLostWholeAndLeavesTheFilesAsTheyWere) {
  FailingFileSystem failing(fs);
  TTableRegistry failingRegistry(failing, clock);
  auto table = failingRegistry.open("/db/makac.dbf", PagedFileMode::Create, true, false);
  table->createTable(workerFields());
  openIndex(*table, "/db/JMENO.NDX", "JMENO", true);
  table->appendRecord(record(*table, "ADAM"));
  const Bytes before = disk();
  const Bytes indexBefore = fs.bytes("/db/JMENO.NDX");
  table->setSyncDeferred(true);
  table->setAppendsHeld(true);
  for (const char* name : {"BERTA", "CYRIL", "DANA"}) table->appendRecord(record(*table, name));
  // The three held records need 3 * 79 = 237 bytes, more than the 100 allowed, so the whole block
  // fails.
  failing.failWritesAfter(100);
  EXPECT_THROW(table->syncAll(), StorageError);
  EXPECT_EQ(disk(), before);
  EXPECT_EQ(fs.bytes("/db/JMENO.NDX"), indexBefore);
  // The count falls back to the one record on disk, and the next append takes number 2.
  EXPECT_EQ(table->recordCount(), 1);

  failing.allowWrites();
  EXPECT_EQ(table->appendRecord(record(*table, "EMIL")), 2);
  table->syncAll();
  auto& index = dynamic_cast<TIndexFile&>(*table->indexes().front());
  const IndexCheckResult check = checkIndexAgainstTable(index, *table);
  EXPECT_TRUE(check.ok()) << check.problems.front();
  EXPECT_EQ(check.entries.size(), 2u);
}

// A run of reads is served from a block read ahead, which what another handle writes replaces.
TEST_F(TableFileTest, RecordsReadAheadGiveWayToWhatAnotherHandleWrote) {
  {
    auto table = createWorkers();
    for (const char* name : {"ADAM", "BERTA", "CYRIL"}) table->appendRecord(record(*table, name));
  }
  auto reader = open();
  Bytes read(79);
  // Reading record 2 straight after record 1 makes the reader fetch the rest of the table at once.
  reader->readRecord(1, read);
  reader->readRecord(2, read);  // the next one: the rest of the table is read ahead
  auto writer = open();
  writer->updateRecord(3, record(*writer, "CELESTYN"));
  writer->appendRecord(record(*writer, "DANA"));
  // The read-ahead block gives way to the writer: record 3 reads as updated and record 4, appended
  // after the read-ahead, is found.
  reader->readRecord(3, read);
  EXPECT_EQ(reader->getFieldValue(0, FieldType::String, read), FieldValue(std::string("CELESTYN")));
  reader->readRecord(4, read);
  EXPECT_EQ(reader->getFieldValue(0, FieldType::String, read), FieldValue(std::string("DANA")));
}

TEST_F(TableFileTest, AnEmptyFileOpensWithoutFieldList) {
  fs.setBytes("/db/MAKAC.DBF", {});
  // A zero-length file opens without a field list instead of failing.
  EXPECT_FALSE(open()->hasFieldList());
  Bytes zeroLengths(64, 0);
  // Zero header and record lengths also open without fields.
  zeroLengths[0] = 0x03;
  fs.setBytes("/db/MAKAC.DBF", zeroLengths);
  EXPECT_FALSE(open()->hasFieldList());
}

// A well-formed workers table to damage one value at a time.
Bytes goodWorkersFile() {
  // Each call builds its own file system and registry, so every case damages a fresh copy.
  MemoryFileSystem fs;
  FixedClock clock{CivilDate{2026, 12, 9}};
  TTableRegistry registry(fs, clock);
  registry.open("/T.DBF", PagedFileMode::Create, true, false)->createTable(workerFields());
  return fs.bytes("/T.DBF");
}

TEST_F(TableFileTest, DamagedFilesGiveTheEnginesErrorNeverACrash) {
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    std::string message;
  };
  const std::string name = "/db/MAKAC.DBF";
  // Each case changes one value of a good file: the header length at offset 8, the record length
  // at offset 10, or a descriptor's width byte at offset 16.
  const Case cases[] = {
      {"truncated inside the header", [](Bytes& b) { b.resize(20); },
       "Invalid table file : " + name + " (the file is shorter than its header)"},
      {"header length beyond the file", [](Bytes& b) { putLE16(b, 8, 60000); },
       "Invalid table file : " + name + " (header length 60000 exceeds the file)"},
      {"truncated in the descriptors", [](Bytes& b) { b.resize(100); },
       "Invalid table file : " + name + " (header length 225 exceeds the file)"},
      {"no descriptors", [](Bytes& b) { putLE16(b, 8, 33); }, "Invalid field count : 0 (must be between 1 and 4095)"},
      {"record length beyond the fields", [](Bytes& b) { putLE16(b, 10, 65535); },
       "Invalid table file : " + name + " (record length 65535 does not match the fields, which need 79)"},
      {"record length too short", [](Bytes& b) { putLE16(b, 10, 10); },
       "Invalid table file : " + name + " (record length 10 does not match the fields, which need 79)"},
      {"descriptor of length 0", [](Bytes& b) { b[32 + 16] = 0; },
       "Invalid table file : " + name + " (field 1 has length 0)"},
      {"yes/no field of length 9", [](Bytes& b) { b[32 * 3 + 16] = 9; },
       "Invalid table file : " + name + " (record length 79 does not match the fields, which need 50)"},
      {"the largest header length",
       [](Bytes& b) {
         // The field count follows the header length: (65535 - 33) / 32 gives 2046 descriptors,
         // needing 32 * 2046 + 33 = 65505 bytes, not 65535.
         putLE16(b, 8, 65535);
         b.resize(65536, 0);
       },
       "Invalid table file : " + name + " (header length 65535 does not match its 2046 fields, which need 65505)"},
      {"header length 5 bytes too long",
       [](Bytes& b) {
         // 230 bytes give the same six descriptors as 225, so the five extra bytes are refused.
         putLE16(b, 8, 230);
         b.resize(400, 0x20);
       },
       "Invalid table file : " + name + " (header length 230 does not match its 6 fields, which need 225)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bytes = goodWorkersFile();
    c.damage(bytes);
    fs.setBytes(name, bytes);
    try {
      // With autoCreate off a damaged file is reported rather than replaced.
      open(PagedFileMode::Open, false);
      FAIL() << "a damaged file opened";
    } catch (const ETableFileError& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
}

TEST_F(TableFileTest, ReadsTheFortyEightByteDescriptorsOfLaterVersions) {
  // A 68-byte header, one 48-byte descriptor, the terminator, two 11-byte records and one trailing
  // byte.
  Bytes bytes(68 + 48 + 1 + 2 * 11 + 1, 0);
  bytes[0] = 0x30;
  putLE16(bytes, 8, 68 + 48 + 1);
  putLE16(bytes, 10, 11);
  const std::string fieldName = "COUNTER";
  std::copy(fieldName.begin(), fieldName.end(), bytes.begin() + 68);
  // Type 'N' sits at offset 32 of this descriptor and width 10 at offset 33.
  bytes[68 + 32] = 'N';
  bytes[68 + 33] = 10;
  // 68 + 116 - 68 is 116, the byte right after the descriptor, where the terminator goes.
  bytes[68 + 116 - 68] = 0x0D;
  // Record 1 is the blank flag and 42 right-aligned in ten characters; the last space is record
  // 2's flag.
  const std::string rows = "         42 ";
  std::copy(rows.begin(), rows.end(), bytes.begin() + 117);
  fs.setBytes("/db/MAKAC.DBF", bytes);
  auto table = open();
  EXPECT_EQ(table->level(), 7);
  ASSERT_EQ(table->fieldDefs().size(), 1u);
  EXPECT_EQ(table->fieldDefs()[0].FieldName(), "COUNTER");
  // (140 - 117) / 11 gives 2 whole records; the trailing byte makes no third.
  EXPECT_EQ(table->recordCount(), 2);
  Bytes read(11);
  table->readRecord(1, read);
  // The ten-wide number field is read as LargeInt.
  EXPECT_EQ(table->getFieldValue(0, FieldType::LargeInt, read), FieldValue(std::int64_t{42}));
}

TEST(TableName, ExtensionBecomesDbfAndTheFolderStays) {
  // The extension becomes .dbf and the file name is lower-cased, while the folder keeps its case
  // and a dot in a folder name is not taken as the extension.
  EXPECT_EQ(normaliseTableName("/Data/Makac.DBF"), "/Data/makac.dbf");
  EXPECT_EQ(normaliseTableName("/Data/zdroj"), "/Data/zdroj.dbf");
  EXPECT_EQ(normaliseTableName("/Data/v1.2/ZOREDATA.txt"), "/Data/v1.2/zoredata.dbf");
}

}  // namespace
}  // namespace zoren::storage
