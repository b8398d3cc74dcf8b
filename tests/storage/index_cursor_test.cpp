// One contract for both cursors: the record-order cursor and the index cursor walk, stop at the
// ends, and return to positions and records alike; the order each walks is checked against a
// plain model of the table. Also: two index cursors sharing one index keep their own places.
#include "storage/index_cursor.h"
#include "storage/index_open.h"
#include "storage/record_cursor.h"
#include "storage/table_registry.h"
#include "storage/testing/file_doubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

namespace zoren::storage {
namespace {

constexpr int kRecords = 300;  // an index of three levels

// Folds only the ASCII letters a–z to upper case and leaves every other byte as it is. The model's
// keys use only the letters a, b, c, X, Y, Z and digits, so sorting the folded text ranks
// equal-but-for-case keys together, as the case-insensitive index does.
std::string foldCase(std::string text) {
  for (char& c : text) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  return text;
}

// Names one instantiation of the contract. indexOrder chooses both the cursor under test and
// whether the model is sorted by key or left in record order.
struct CursorKind {
  const char* name;
  bool indexOrder;
};

class CursorContract : public ::testing::TestWithParam<CursorKind> {
 protected:
  // The index is opened while the table is still empty, so each of the 300 appends reaches it
  // through the insert path rather than through a build.
  void SetUp() override {
    table = registry.open("/db/zdroj.dbf", PagedFileMode::Create, true, false);
    TFieldDefs defs;
    defs.add(TFieldDef::forDataSet("TYP", FieldType::String));
    table->createTable(defs);
    index = &dynamic_cast<TIndexFile&>(openIndex(*table, "/db/typ.ndx", "TYP", false));

    // A fixed seed gives the same keys on every run.
    std::mt19937 random(7);
    std::vector<std::pair<std::string, std::int32_t>> model;  // (folded key, record)
    for (std::int32_t r = 1; r <= kRecords; ++r) {
      // One of six letters, picked by indexing the literal, then a number 0–49: at most 300
      // distinct keys for 300 records, so repeated keys are likely.
      std::string key = std::string(1, "abcXYZ"[random() % 6]) + std::to_string(random() % 50);
      std::vector<std::uint8_t> bytes = table->blankRecord();
      table->setFieldValue(0, FieldType::String, bytes, key);
      table->appendRecord(bytes);
      model.emplace_back(foldCase(key), r);
    }
    // stable_sort keeps equal folded keys in record order, the order the index holds equal keys
    // in. For the record-order cursor the model stays as appended, 1 to 300.
    if (GetParam().indexOrder)
      std::stable_sort(model.begin(), model.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (const auto& entry : model) expected.push_back(entry.second);
    cursor = makeCursor();
  }

  // Each call gives a new cursor of the chosen kind with a place of its own.
  std::unique_ptr<TCursorBase> makeCursor() {
    if (GetParam().indexOrder) return index->makeCursor();
    return std::make_unique<TRecordCursor>(*table);
  }

  // first() stands before the first entry, so the first next() yields the first record; the loop
  // ends when next() finds no more.
  std::vector<std::int32_t> forwards(TCursorBase& c) {
    std::vector<std::int32_t> records;
    c.first();
    while (c.next()) records.push_back(c.recordNumber());
    return records;
  }

  MemoryFileSystem fs;
  FixedClock clock{CivilDate{2026, 12, 9}};
  TTableRegistry registry{fs, clock};
  std::unique_ptr<TTableFile> table;
  TIndexFile* index = nullptr;
  std::vector<std::int32_t> expected;
  std::unique_ptr<TCursorBase> cursor;
};

TEST_P(CursorContract, WalksTheModelsOrderBothWays) {
  EXPECT_EQ(forwards(*cursor), expected);
  std::vector<std::int32_t> backwards;
  cursor->last();
  while (cursor->prior()) backwards.push_back(cursor->recordNumber());
  std::reverse(backwards.begin(), backwards.end());
  EXPECT_EQ(backwards, expected);
}

// last() stands after the end, so next() fails and prior() steps onto the final record; first()
// mirrors this at the front.
TEST_P(CursorContract, StopsAtTheEndsAndStepsBackIn) {
  cursor->last();
  EXPECT_FALSE(cursor->next());
  EXPECT_TRUE(cursor->prior());
  EXPECT_EQ(cursor->recordNumber(), expected.back());
  cursor->first();
  EXPECT_FALSE(cursor->prior());
  EXPECT_TRUE(cursor->next());
  EXPECT_EQ(cursor->recordNumber(), expected.front());
}

TEST_P(CursorContract, PositionsAndRecordsLeadBackToTheSamePlace) {
  std::vector<CursorPosition> positions;
  cursor->first();
  while (cursor->next()) positions.push_back(cursor->position());
  ASSERT_EQ(positions.size(), expected.size());
  // Samples the first entry, two inside and the last one.
  for (std::size_t i : {std::size_t{0}, std::size_t{18}, std::size_t{150}, expected.size() - 1}) {
    // Moving to the far end first makes each jump start from somewhere other than its target.
    cursor->last();
    cursor->gotoPosition(positions[i]);
    EXPECT_EQ(cursor->recordNumber(), expected[i]);
    cursor->first();
    cursor->gotoRecord(expected[i]);
    EXPECT_EQ(cursor->position(), positions[i]);
    // The last entry has nothing after it, so the step-on check is skipped there.
    if (i + 1 < expected.size()) {
      ASSERT_TRUE(cursor->next());
      EXPECT_EQ(cursor->recordNumber(), expected[i + 1]) << "walks on in order from there";
    }
  }
}

TEST_P(CursorContract, TwoCursorsKeepTheirOwnPlaces) {
  auto other = makeCursor();
  std::vector<std::int32_t> mine;
  std::vector<std::int32_t> theirs;
  cursor->first();
  other->last();
  // Steps both cursors in turn until neither moves. One walks forward while the other walks back,
  // so one shared place would break both sequences.
  for (;;) {
    const bool movedMine = cursor->next();
    const bool movedTheirs = other->prior();
    if (movedMine) mine.push_back(cursor->recordNumber());
    if (movedTheirs) theirs.push_back(other->recordNumber());
    if (!movedMine && !movedTheirs) break;
  }
  std::reverse(theirs.begin(), theirs.end());
  EXPECT_EQ(mine, expected);
  EXPECT_EQ(theirs, expected);
}

TEST_P(CursorContract, SeesRecordsAppendedWhileItIsOpen) {
  cursor->last();
  std::vector<std::uint8_t> bytes = table->blankRecord();
  // "zzzz" folds to a key above every model key and is also the newest record, so it comes last in
  // both orders.
  table->setFieldValue(0, FieldType::String, bytes, std::string("zzzz"));
  const std::int32_t added = table->appendRecord(bytes);
  // last() is called again so the cursor picks up the end as it stands after the append.
  cursor->last();
  ASSERT_TRUE(cursor->prior());
  EXPECT_EQ(cursor->recordNumber(), added);
}

// The third argument names each instantiation after CursorKind::name.
INSTANTIATE_TEST_SUITE_P(Cursors, CursorContract,
                         ::testing::Values(CursorKind{"RecordOrder", false}, CursorKind{"IndexOrder", true}),
                         [](const auto& kind) { return std::string(kind.param.name); });

}  // namespace
}  // namespace zoren::storage
