// Index files on a table: built from the records when created, kept in step by appends and
// rewrites, shared when opened twice, and refused when they name a field the table lacks.
#include "storage/common.h"
#include "storage/index_check.h"
#include "storage/index_open.h"
#include "storage/messages.h"
#include "storage/table_registry.h"
#include "storage/testing/file_doubles.h"
#include "tests/storage/index_test_support.h"

#include <gtest/gtest.h>

namespace zoren::storage {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Two string fields; the index keys on JMENO only, so a change to HESLO alone leaves the key as it
// was.
class IndexTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    table = registry.open("/db/makac.dbf", PagedFileMode::Create, true, false);
    TFieldDefs defs;
    defs.add(TFieldDef::forDataSet("JMENO", FieldType::String));
    defs.add(TFieldDef::forDataSet("HESLO", FieldType::String));
    table->createTable(defs);
  }

  // The password defaults to empty, so most records differ only by name.
  Bytes record(const std::string& name, const std::string& password = "") {
    Bytes bytes = table->blankRecord();
    table->setFieldValue(0, FieldType::String, bytes, name);
    table->setFieldValue(1, FieldType::String, bytes, password);
    return bytes;
  }

  // The field is named in lower case and still matches JMENO. The lower-case path ends up as
  // /db/JMENO.NDX in the file system.
  TIndexFile& open(bool create = false) {
    return dynamic_cast<TIndexFile&>(openIndex(*table, "/db/jmeno.ndx", "jmeno", create));
  }

  std::vector<std::int32_t> order(TIndexFile& index) {
    std::vector<std::int32_t> records;
    index.first();
    while (index.next()) records.push_back(index.currentRecordNumber());
    return records;
  }

  void expectSound(TIndexFile& index) {
    const IndexCheckResult check = checkIndexAgainstTable(index, *table);
    EXPECT_TRUE(check.ok()) << check.problems.front();
  }

  MemoryFileSystem fs;
  FixedClock clock{CivilDate{2026, 12, 9}};
  TTableRegistry registry{fs, clock};
  std::unique_ptr<TTableFile> table;
};

TEST_F(IndexTableTest, NewIndexOnAnEmptyTableIsOneEmptyPageNamingTheField) {
  open();
  // 1024 bytes is the header page plus one empty root leaf.
  const Bytes file = fs.bytes("/db/JMENO.NDX");
  ASSERT_EQ(file.size(), 1024u);
  EXPECT_EQ(getLE16(file, 12), 20);
  // Offset 24 holds the key expression, upper-cased and ended by a zero byte.
  EXPECT_EQ(std::string(file.begin() + 24, file.begin() + 30), std::string("JMENO\0", 6));
}

TEST_F(IndexTableTest, CreatedIndexHoldsEveryRecordDeletedOnesIncluded) {
  for (const char* name : {"Petr", "adam", "Zdena", "ADAM"}) table->appendRecord(record(name));
  Bytes deleted = record("Eva");
  // 0x2A in the first byte marks the record deleted; the index still holds it.
  deleted[0] = 0x2A;
  table->appendRecord(deleted);

  TIndexFile& index = open();
  // adam (2) and ADAM (4) are one key and keep record order, followed by Eva (5), Petr (1) and
  // Zdena (3).
  EXPECT_EQ(order(index), (std::vector<std::int32_t>{2, 4, 5, 1, 3}));
  expectSound(index);
}

TEST_F(IndexTableTest, RebuildingALargeTableGivesTheSameEntriesAsAppendingInAFileWithoutLeftPages) {
  TIndexFile& appended = open();
  // (r·7919) mod 251 scatters the keys, so appends land all over the tree and split its pages in
  // place.
  for (int r = 1; r <= 600; ++r) table->appendRecord(record(testing::ascendingKey((r * 7919) % 251)));
  const std::size_t grown = fs.bytes("/db/JMENO.NDX").size();
  ASSERT_GE(appended.levelCount(), 3);
  const auto entries = [&] {
    std::vector<std::pair<IndexKey, std::int32_t>> out;
    for (const IndexCheckEntry& entry : checkIndexTree(appended).entries) out.emplace_back(entry.key, entry.record);
    return out;
  };
  const auto before = entries();
  // Rebuilds the same open index object from the table's records.
  rebuildIndex(appended, *table);
  EXPECT_EQ(entries(), before) << "pages written late during the build still land";
  EXPECT_LT(fs.bytes("/db/JMENO.NDX").size(), grown) << "splits outside a build leave their old pages behind";
  expectSound(appended);
}

TEST_F(IndexTableTest, AppendsAndRewritesKeepTheIndexInStep) {
  TIndexFile& index = open();
  // Record r gets K(51 − r): record 50 holds K0001 and so comes first in the walk.
  for (int r = 1; r <= 50; ++r) table->appendRecord(record(testing::ascendingKey(51 - r)));
  expectSound(index);
  EXPECT_EQ(order(index).front(), 50);

  // A rewrite that keeps the key bytes leaves the index file as it was.
  const Bytes before = fs.bytes("/db/JMENO.NDX");
  // Record 7 already holds K0044; only its password changes.
  table->updateRecord(7, record(testing::ascendingKey(44), "new password"));
  EXPECT_EQ(fs.bytes("/db/JMENO.NDX"), before);

  // Changing only the case moves the entry: it now holds the new bytes (checked against the
  // record) and sits among its equals in record order.
  table->appendRecord(record("k0044"));
  // Record 7's new bytes differ only in case, so the entry moves. Among its equal keys it lands by
  // record number, just before 51.
  table->updateRecord(7, record("k0044"));
  EXPECT_NE(fs.bytes("/db/JMENO.NDX"), before);
  const auto walked = order(index);
  const auto at = std::find(walked.begin(), walked.end(), 7);
  ASSERT_NE(at, walked.end());
  EXPECT_EQ(*(at + 1), 51);
  expectSound(index);
}

TEST_F(IndexTableTest, OpeningTwiceSharesTheIndexAndOnlyOneOutOfStepIsRebuilt) {
  table->appendRecord(record("ONE"));
  TIndexFile& first = open();
  // A path differing only in case gives back the same index object.
  EXPECT_EQ(&open(), &first) << "the same file under another case";
  EXPECT_EQ(&dynamic_cast<TIndexFile&>(openIndex(*table, "/db/JMENO.NDX", "JMENO", false)), &first);
  table->closeTable();

  // The file as the close left it, with the index in step with the table.
  const Bytes inStep = fs.bytes("/db/JMENO.NDX");
  table = registry.open("/db/makac.dbf", PagedFileMode::Open, false, false);
  open();
  EXPECT_EQ(fs.bytes("/db/JMENO.NDX"), inStep) << "an index in step is opened as it is";
  table->closeTable();

  table = registry.open("/db/makac.dbf", PagedFileMode::Open, false, false);
  table->appendRecord(record("TWO"));  // not seen by any index (as after a crash inside the append)
  table->closeTable();
  table = registry.open("/db/makac.dbf", PagedFileMode::Open, false, false);
  // The index has one entry fewer than the table's two records, so opening builds it anew.
  TIndexFile& rebuilt = open();
  EXPECT_EQ(order(rebuilt), (std::vector<std::int32_t>{1, 2})) << "one entry short: built anew";
  expectSound(rebuilt);
  table->closeTable();

  table = registry.open("/db/makac.dbf", PagedFileMode::Open, false, false);
  // create = true rebuilds even an index that is in step.
  EXPECT_EQ(order(open(true)), (std::vector<std::int32_t>{1, 2})) << "create asked for: rebuilt";
}

TEST_F(IndexTableTest, UnknownKeyFieldIsRefusedWithItsName) {
  open();
  table->closeTable();
  // The same index file over a table without that field.
  auto other = registry.open("/db/other.dbf", PagedFileMode::Create, true, false);
  TFieldDefs defs;
  defs.add(TFieldDef::forDataSet("TYP", FieldType::String));
  other->createTable(defs);
  // Expects opening to fail and the error to quote the field named.
  const auto expectUnknown = [&](const std::string& keyField, bool create, const std::string& named) {
    try {
      openIndex(*other, "/db/JMENO.NDX", keyField, create);
      FAIL() << "opened";
    } catch (const EIndexError& error) {
      EXPECT_EQ(std::string(error.what()), "Index based on unknown field \"" + named + "\"");
    }
  };
  // Without create, the key expression stored in the file, JMENO, is used, not the field asked
  // for.
  expectUnknown("TYP", false, "JMENO");   // the file's own key expression
  expectUnknown("ZDROJ", true, "ZDROJ");  // creating for a field the table lacks
}

TEST_F(IndexTableTest, KeyTooLongForAPageIsRefused) {
  auto wide = registry.open("/db/wide.dbf", PagedFileMode::Create, true, false);
  TFieldDefs defs;
  // A 200-byte key field, far longer than the 20-byte keys of the other tests.
  defs.add(TFieldDef::forDataSet("NOTE", FieldType::String, 200));
  wide->createTable(defs);
  EXPECT_THROW(openIndex(*wide, "/db/NOTE.NDX", "NOTE", true), EIndexError);
}

}  // namespace
}  // namespace zoren::storage
