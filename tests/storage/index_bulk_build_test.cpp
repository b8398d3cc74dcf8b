// The bottom-up index builder: at sizes around the page boundaries of every level, the built
// tree passes the full index check, holds the entries the insert path gives in the same order,
// leaves room in its leaves and packs the pages above them, and takes later appends and rewrites
// through the insert path.
#include "storage/index_bulk_build.h"
#include "storage/index_check.h"
#include "storage/index_open.h"
#include "storage/messages.h"
#include "storage/table_registry.h"
#include "storage/testing/file_doubles.h"
#include "tests/storage/index_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zoren::storage {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Entries = std::vector<std::pair<IndexKey, std::int32_t>>;

// A 20-byte key: 18 keys on a leaf, 19 children under an inner page; the build puts 12 keys on a
// leaf.
constexpr int kLeafKeys = 18;
constexpr int kFanOut = 19;
constexpr int kBuiltLeafKeys = 12;

class IndexBulkBuildTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    table = registry.open("/db/zdroj.dbf", PagedFileMode::Create, true, false);
    TFieldDefs defs;
    defs.add(TFieldDef::forDataSet("ZDROJ", FieldType::String));
    table->createTable(defs);
  }

  // Record r's source: few distinct names, mixed case, so equal keys span several pages.
  Bytes record(int r) {
    Bytes bytes = table->blankRecord();
    const std::string name = (r % 3 == 0 ? "pokladna " : "Pokladna ") + std::to_string((r * 7919) % 23);
    table->setFieldValue(0, FieldType::String, bytes, name);
    return bytes;
  }

  static Entries entriesOf(TIndexFile& index) {
    const IndexCheckResult check = checkIndexTree(index);
    EXPECT_TRUE(check.ok()) << check.problems.front();
    Entries out;
    for (const IndexCheckEntry& entry : check.entries) out.emplace_back(entry.key, entry.record);
    return out;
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

// Pages the built tree of n entries takes.
int builtPages(int n) {
  int pages = std::max(1, (n + kBuiltLeafKeys - 1) / kBuiltLeafKeys);
  int total = pages;
  while (pages > 1) {
    pages = (pages + kFanOut - 1) / kFanOut;
    total += pages;
  }
  return total;
}

TEST_P(IndexBulkBuildTest, BuiltTreeEqualsTheInsertedOneOnFewerPages) {
  const int n = GetParam();
  auto& inserted = dynamic_cast<TIndexFile&>(openIndex(*table, "/db/inserted.ndx", "ZDROJ", true));
  for (int r = 1; r <= n; ++r) table->appendRecord(record(r));

  auto& built = dynamic_cast<TIndexFile&>(openIndex(*table, "/db/built.ndx", "ZDROJ", true));
  EXPECT_TRUE(entriesOf(built) == entriesOf(inserted)) << "the same entries in the same order";
  expectSound(built);
  EXPECT_EQ(fs.bytes("/db/BUILT.NDX").size(), static_cast<std::size_t>(512 * (1 + builtPages(n))));
  EXPECT_EQ(bulkLeafKeys(built.layout()), kBuiltLeafKeys);

  // Walking and positions work on the built tree as on an inserted one.
  built.last();
  inserted.last();
  EXPECT_EQ(built.prior(), n > 0);
  inserted.prior();
  EXPECT_EQ(built.currentRecordNumber(), inserted.currentRecordNumber());

  // Later changes take the insert path, through full pages above the leaves. A moved entry lands among its equal
  // keys where the tree's shape leads it, so only the sets of entries must agree.
  for (int r = n + 1; r <= n + 40; ++r) table->appendRecord(record(r));
  if (n > 0) table->updateRecord(1, record(5));
  expectSound(built);
  const auto keysByRecord = [&](TIndexFile& index) {
    std::vector<IndexKey> keys(static_cast<std::size_t>(n + 41));
    for (const auto& [key, record] : entriesOf(index)) keys.at(static_cast<std::size_t>(record)) = key;
    return keys;
  };
  EXPECT_TRUE(keysByRecord(built) == keysByRecord(inserted));
}

INSTANTIATE_TEST_SUITE_P(AroundPageBoundaries, IndexBulkBuildTest,
                         ::testing::Values(0, 1, kBuiltLeafKeys - 1, kBuiltLeafKeys, kBuiltLeafKeys + 1,
                                           kBuiltLeafKeys* kFanOut, kBuiltLeafKeys* kFanOut + 1,
                                           kBuiltLeafKeys*(kFanOut + 1) + 1, kBuiltLeafKeys* kFanOut* kFanOut,
                                           kBuiltLeafKeys* kFanOut* kFanOut + 1));

// Built leaves under a full root, one leaf filled up by inserts: the next insert there splits
// the leaf and the root at once. A crash anywhere inside (a write that stops part-way, nothing after it) leaves
// a file whose tree still holds every earlier entry.
TEST(IndexBulkBuildCrashTest, ASplitThroughFullParentsNeverDropsEntriesFromTheFile) {
  MemoryFileSystem memory;
  FailingFileSystem disk(memory);
  FixedClock clock{CivilDate{2026, 12, 9}};
  TTableRegistry registry{disk, clock};
  auto table = registry.open("/db/zdroj.dbf", PagedFileMode::Create, true, false);
  TFieldDefs defs;
  defs.add(TFieldDef::forDataSet("ZDROJ", FieldType::String));
  table->createTable(defs);
  table->setSyncDeferred(true);
  const auto record = [&](int r) {
    Bytes bytes = table->blankRecord();
    table->setFieldValue(0, FieldType::String, bytes, testing::ascendingKey(2 * r));
    return bytes;
  };
  constexpr int kBuilt = kBuiltLeafKeys * kFanOut;  // built leaves under a full root
  for (int r = 1; r <= kBuilt; ++r) table->appendRecord(record(r));
  auto& index = dynamic_cast<TIndexFile&>(openIndex(*table, "/db/zdroj.ndx", "ZDROJ", true));
  ASSERT_EQ(index.levelCount(), 2);
  constexpr int kFull = kBuilt + kLeafKeys - kBuiltLeafKeys;  // the middle leaf filled up
  for (int r = kBuilt + 1; r <= kFull; ++r) table->appendRecord(record(kBuilt / 2));
  const auto pages = memory.bytes("/db/ZDROJ.NDX").size();
  const Bytes built = memory.bytes("/db/ZDROJ.NDX");
  ASSERT_EQ(pages, static_cast<std::size_t>(512 * (1 + kFanOut + 1))) << "no split yet";

  bool crashed = true;
  for (std::uint64_t mark = 0; crashed; mark += 100) {
    SCOPED_TRACE("crash after " + std::to_string(mark) + " bytes");
    memory.setBytes("/db/ZDROJ.NDX", built);
    index.refresh();
    disk.failOneWriteAfter(mark);
    try {
      index.insertKey(kFull + 1, record(kBuilt / 2));
      crashed = false;
    } catch (const StorageError&) {
      // The crash: nothing after the failed write reaches the file.
    }
    disk.allowWrites();
    TIndexFile left(memory, "/db/ZDROJ.NDX", PagedFileMode::Open);
    const IndexCheckResult check = checkIndexTree(left);
    ASSERT_TRUE(check.ok()) << check.problems.front();
    std::vector<bool> found(kFull + 2, false);
    for (const IndexCheckEntry& entry : check.entries) found.at(static_cast<std::size_t>(entry.record)) = true;
    for (int r = 1; r <= kFull; ++r) ASSERT_TRUE(found[static_cast<std::size_t>(r)]) << "record " << r << " lost";
  }
}

// An index whose header names numeric keys (as other programs write them) is ordered by the
// numbers' values, negative ones first, when built as when inserted.
TEST(IndexBulkBuildNumericTest, NumericKeysAreOrderedByValue) {
  MemoryFileSystem fs;
  FixedClock clock{CivilDate{2026, 12, 9}};
  TTableRegistry registry{fs, clock};
  auto table = registry.open("/db/cisla.dbf", PagedFileMode::Create, true, false);
  TFieldDefs defs;
  defs.add(TFieldDef::forDataSet("CISLO", FieldType::Float));
  table->createTable(defs);
  for (const char* name : {"/db/inserted.ndx", "/db/built.ndx"}) openIndex(*table, name, "CISLO", true);
  table->closeTable();
  for (const char* path : {"/db/INSERTED.NDX", "/db/BUILT.NDX"}) {
    Bytes bytes = fs.bytes(path);
    bytes[9] = 'N';
    fs.setBytes(path, bytes);
  }

  table = registry.open("/db/cisla.dbf", PagedFileMode::Open, false, false);
  auto& inserted = dynamic_cast<TIndexFile&>(openIndex(*table, "/db/inserted.ndx", "CISLO", false));
  const double values[] = {12.5, -3.0, 0.0, 1e6, -1e6, 7.25, 0.5, -0.5, 12.5, -2.75};
  for (int r = 0; r < 60; ++r) {
    Bytes record = table->blankRecord();
    table->setFieldValue(0, FieldType::Float, record, values[r % 10] + r / 10);
    table->appendRecord(record);
  }
  // The empty file is out of step with the table's 60 records and is built anew.
  auto& built = dynamic_cast<TIndexFile&>(openIndex(*table, "/db/built.ndx", "CISLO", false));
  const IndexCheckResult check = checkIndexAgainstTable(built, *table);
  EXPECT_TRUE(check.ok()) << check.problems.front();
  built.first();
  ASSERT_TRUE(built.next());
  EXPECT_EQ(built.currentRecordNumber(), 5) << "-1e6, the lowest value";
  const auto recordsOf = [](TIndexFile& index) {
    std::vector<std::int32_t> records;
    for (index.first(); index.next();) records.push_back(index.currentRecordNumber());
    return records;
  };
  EXPECT_EQ(recordsOf(built), recordsOf(inserted));
}

}  // namespace
}  // namespace zoren::storage
