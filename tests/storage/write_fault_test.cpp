// Writes that fail part-way: an append, a key-changing edit and a delete are failed at every
// byte they write (an input/output error on one write, and a disk that fills up), on tables
// of 0, 17, 18 and 400 records with an open index, so that the writes split leaves and the
// root. After each failure the files must be exactly as before; the same write retried on the
// same handle must then store the change once, and the table and index read back from the
// disk must match a model of the records.
#include "storage/index_check.h"
#include "storage/index_open.h"
#include "storage/messages.h"
#include "storage/table_registry.h"
#include "storage/testing/file_doubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace zoren::storage {
namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string kTable = "/db/T.DBF";
const std::string kIndex = "/db/JMENO.NDX";

struct Files {
  Bytes table;
  Bytes index;
};

// One table with its index, opened through some file system.
struct OpenTable {
  OpenTable(FileSystem& fs, const Clock& clock, OutOfStepIndex outOfStep = OutOfStepIndex::Rebuild)
      : registry(fs, clock) {
    table = registry.open(kTable, PagedFileMode::Open, false, false);
    openIndex(*table, kIndex, "JMENO", false, outOfStep);
  }
  TTableRegistry registry;
  std::unique_ptr<TTableFile> table;
};

Bytes recordWith(TTableFile& table, const std::string& key, bool deleted = false) {
  Bytes record = table.blankRecord();
  table.setFieldValue(0, FieldType::String, record, key);
  if (deleted) record[0] = kDeletedRecord;
  return record;
}

// Keys that scatter: record k gets a key far from those of k - 1 and k + 1.
std::string scatteredKey(int k) {
  const std::string digits = std::to_string((k * 7919) % 10007);
  return "K" + std::string(5 - digits.size(), '0') + digits + "-" + std::to_string(k);
}

// A change of the table and the model of the records it should leave.
struct Change {
  std::string what;
  std::function<void(TTableFile&)> apply;
  std::function<void(std::vector<Bytes>&, TTableFile&)> expect;
};

class WriteFaultTest : public ::testing::Test {
 protected:
  void build(int records) {
    memory = MemoryFileSystem();
    TTableRegistry registry(memory, clock);
    auto table = registry.open(kTable, PagedFileMode::Create, true, false);
    TFieldDefs defs;
    defs.add(TFieldDef::forDataSet("JMENO", FieldType::String, 20));
    defs.add(TFieldDef::forDataSet("POZNAMKA", FieldType::String, 30));
    table->createTable(defs);
    openIndex(*table, kIndex, "JMENO", true);
    table->setSyncDeferred(true);
    model.clear();
    for (int k = 1; k <= records; ++k) {
      model.push_back(recordWith(*table, scatteredKey(k)));
      table->appendRecord(model.back());
    }
    table->syncAll();
  }

  Files files() const { return {memory.bytes(kTable), memory.bytes(kIndex)}; }
  void restore(const Files& saved) {
    memory.setBytes(kTable, saved.table);
    memory.setBytes(kIndex, saved.index);
  }

  // How many pages the index file grows by when change is made to the files as they are.
  int pagesAdded(const Change& change) {
    const Files before = files();
    std::size_t grown = 0;
    {
      OpenTable open(memory, clock);
      change.apply(*open.table);
      grown = memory.bytes(kIndex).size() - before.index.size();
    }
    restore(before);
    return static_cast<int>(grown / kIndexPageSize);
  }

  // Reads the files from the disk as a new handle would (but without mending the index) and
  // compares them with the model.
  void expectFilesMatch(const std::vector<Bytes>& expected) {
    OpenTable open(memory, clock, OutOfStepIndex::OpenAsItIs);
    TTableFile& table = *open.table;
    ASSERT_EQ(table.recordCount(), static_cast<std::int32_t>(expected.size()));
    ASSERT_FALSE(table.missingRecords());
    Bytes record(static_cast<std::size_t>(table.recordLength()));
    for (std::size_t n = 1; n <= expected.size(); ++n) {
      table.readRecord(static_cast<std::int32_t>(n), record);
      ASSERT_EQ(record, expected[n - 1]) << "record " << n;
    }
    auto& index = dynamic_cast<TIndexFile&>(*table.indexes().front());
    const IndexCheckResult check = checkIndexAgainstTable(index, table);
    ASSERT_TRUE(check.ok()) << check.problems.front();
    ASSERT_EQ(check.entries.size(), expected.size());
  }

  enum class Fault { OneFailedWrite, FullDisk };

  // Fails change at every byte it writes, in the given way, and checks each failure and its retry.
  void sweep(const Change& change, Fault fault) {
    SCOPED_TRACE(change.what + (fault == Fault::FullDisk ? ", full disk" : ", one failed write"));
    const Files before = files();
    std::vector<Bytes> expected = model;
    {
      OpenTable open(memory, clock);
      change.expect(expected, *open.table);
    }
    int failures = 0;
    for (std::uint64_t offset = 0;; ++offset) {
      restore(before);
      OpenTable open(failing, clock);
      if (fault == Fault::FullDisk) {
        failing.failWritesAfter(offset);
      } else {
        failing.failOneWriteAfter(offset);
      }
      bool failed = false;
      try {
        change.apply(*open.table);
      } catch (const StorageError&) {
        failed = true;
      }
      failing.allowWrites();
      if (!failed) break;
      ++failures;
      SCOPED_TRACE("failed after " + std::to_string(offset) + " bytes");
      ASSERT_EQ(memory.bytes(kTable), before.table) << "table file changed";
      ASSERT_EQ(memory.bytes(kIndex), before.index) << "index file changed";
      change.apply(*open.table);  // the same handle, retried: stored once
      open.table->closeTable();
      expectFilesMatch(expected);
      if (HasFatalFailure()) return;
    }
    if (fault == Fault::OneFailedWrite) {
      EXPECT_GT(failures, 0);  // a full disk fails only the writes that need room
    }
    expectFilesMatch(expected);
    restore(before);
  }

  void sweepBothWays(const Change& change) {
    sweep(change, Fault::OneFailedWrite);
    if (!HasFatalFailure()) sweep(change, Fault::FullDisk);
  }

  MemoryFileSystem memory;
  FailingFileSystem failing{memory};
  FixedClock clock{CivilDate{2026, 12, 12}};
  std::vector<Bytes> model;
};

class FaultSweep : public WriteFaultTest, public ::testing::WithParamInterface<int> {};

TEST_P(FaultSweep, AFailedAppendEditOrDeleteLeavesTheFilesAsTheyWereAndARetryStoresItOnce) {
  const int records = GetParam();
  build(records);
  // Pages the append should add: at 17 it fills the root leaf; at 18 the full root leaf splits
  // under a new root; at 400 a leaf of a three-level tree splits.
  const int wanted = records < 18 ? 0 : records == 18 ? 2 : 1;

  // An append whose key lands where it splits the most pages.
  Change append;
  int appendPages = -1;
  for (int k = records + 1; k <= records + 40; ++k) {
    const std::string key = scatteredKey(k);
    Change candidate{"append of " + key, [key](TTableFile& table) { table.appendRecord(recordWith(table, key)); },
                     [key](std::vector<Bytes>& rows, TTableFile& table) { rows.push_back(recordWith(table, key)); }};
    const int pages = pagesAdded(candidate);
    if (pages > appendPages) {
      append = candidate;
      appendPages = pages;
    }
    if (pages >= wanted) break;
  }
  EXPECT_GE(appendPages, wanted) << "the append splits pages";
  sweepBothWays(append);
  if (records == 0) return;

  // A key-changing edit of the first record, to a key that splits a page.
  Change edit;
  int editPages = -1;
  for (int k = records + 401; k <= records + 440; ++k) {
    const std::string key = scatteredKey(k);
    Change candidate{"edit of record 1 to " + key,
                     [key](TTableFile& table) { table.updateRecord(1, recordWith(table, key)); },
                     [key](std::vector<Bytes>& rows, TTableFile& table) { rows[0] = recordWith(table, key); }};
    const int pages = pagesAdded(candidate);
    if (pages > editPages) {
      edit = candidate;
      editPages = pages;
    }
    if (pages >= 1) break;
  }
  if (records > 18) {
    EXPECT_GE(editPages, 1) << "the edit splits a leaf";
  }
  sweepBothWays(edit);

  const auto last = static_cast<std::int32_t>(records);
  const std::string lastKey = scatteredKey(records);
  sweepBothWays(
      {"delete of the last record",
       [last, lastKey](TTableFile& table) { table.updateRecord(last, recordWith(table, lastKey, true)); },
       [lastKey](std::vector<Bytes>& rows, TTableFile& table) { rows.back() = recordWith(table, lastKey, true); }});
}

INSTANTIATE_TEST_SUITE_P(Tables, FaultSweep, ::testing::Values(0, 17, 18, 400));

}  // namespace
}  // namespace zoren::storage
