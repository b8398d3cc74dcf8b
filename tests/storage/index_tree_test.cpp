// The index tree: the exact bytes of a new index and of the first split, key order, removal,
// and the tree kept sound against a plain model through many random changes.
#include "storage/common.h"
#include "storage/index_check.h"
#include "storage/index_tree.h"
#include "storage/messages.h"
#include "storage/testing/file_doubles.h"
#include "tests/storage/index_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

namespace zoren::storage {
namespace {

using testing::ascendingKey;
using testing::keyOf;
using testing::newIndex;
using Bytes = std::vector<std::uint8_t>;

// Reads length bytes at offset as text; the default 20 is the key length.
std::string textAt(const Bytes& file, std::size_t offset, std::size_t length = 20) {
  return std::string(file.begin() + static_cast<long>(offset), file.begin() + static_cast<long>(offset + length));
}

// The text blank-padded to the 20-byte key, as the file stores it.
std::string padded(const std::string& text) {
  const IndexKey key = keyOf(text);
  return std::string(key.begin(), key.end());
}

// Record numbers in walking order.
std::vector<std::int32_t> walk(TIndexTree& tree) {
  std::vector<std::int32_t> records;
  tree.first();
  while (tree.next()) records.push_back(tree.currentRecordNumber());
  return records;
}

// Entries from last to first, from the end of the index.
std::vector<std::int32_t> walkBackwards(TIndexTree& tree) {
  std::vector<std::int32_t> records;
  tree.last();
  while (tree.prior()) records.push_back(tree.currentRecordNumber());
  return records;
}

TEST(IndexTree, NewIndexIsAHeaderAndOneEmptyPage) {
  MemoryFileSystem fs;
  newIndex(fs);
  const Bytes file = fs.bytes("/I.NDX");
  ASSERT_EQ(file.size(), 1024u);
  // Offset 0 holds the root page and offset 4 the last page; both are page 1 of a new file.
  EXPECT_EQ(getLE32(file, 0), 1u) << "root";
  EXPECT_EQ(getLE32(file, 4), 1u) << "last page";
  EXPECT_EQ(file[8], 0);
  // Byte 9 is the one the numeric-key test overwrites with 'N'.
  EXPECT_EQ(file[9], 0x43);
  EXPECT_EQ(getLE16(file, 10), 0x5800);
  EXPECT_EQ(getLE16(file, 12), 20);
  // 18 entries of 28 bytes plus the 4-byte count take 508 of the page's 512 bytes.
  EXPECT_EQ(getLE16(file, 14), 18);
  EXPECT_EQ(getLE16(file, 16), 0);
  EXPECT_EQ(getLE16(file, 18), 28);
  EXPECT_EQ(getLE32(file, 20), 0u);
  // The key expression starts at offset 24; every byte after it in the header page is zero.
  EXPECT_EQ(textAt(file, 24, 3), "TYP");
  EXPECT_TRUE(std::all_of(file.begin() + 27, file.begin() + 512, [](std::uint8_t b) { return b == 0; }));
  EXPECT_TRUE(std::all_of(file.begin() + 512, file.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST(IndexTree, NineteenAscendingKeysSplitTheRootLeafAtTheInsertionPoint) {
  MemoryFileSystem fs;
  auto index = newIndex(fs);
  // The 19th key does not fit the 18 slots of the root leaf and forces the first split.
  for (int r = 1; r <= 19; ++r) index->insertEntry(r, keyOf(ascendingKey(r)));

  // The halves go to new pages 3 and 4; the full old leaf, page 1, stays behind unreferenced.
  const Bytes file = fs.bytes("/I.NDX");
  // Five pages: the header, the abandoned old leaf 1, the new root 2 and the two halves 3 and 4.
  ASSERT_EQ(file.size(), 512u * 5);
  EXPECT_EQ(getLE32(file, 0), 2u) << "root";
  EXPECT_EQ(getLE32(file, 4), 4u) << "last page";

  const std::size_t root = 512 * 2;
  EXPECT_EQ(getLE32(file, root), 1u) << "one key in the root";
  EXPECT_EQ(getLE32(file, root + 4), 3u) << "its entry leads to page 3";
  // Inner entries keep 0 where a leaf keeps its record number.
  EXPECT_EQ(getLE32(file, root + 8), 0u) << "no record number on an inner page";
  // The root's one key is the highest key on page 3, K0016.
  EXPECT_EQ(textAt(file, root + 12), padded(ascendingKey(16)));
  // The entry after the root's last key holds only the page number for everything above that key.
  EXPECT_EQ(getLE32(file, root + 4 + 28), 4u) << "the last entry leads to page 4";

  const std::size_t page3 = 512 * 3;
  EXPECT_EQ(getLE32(file, page3), 16u);
  for (int i = 0; i < 16; ++i) {
    const std::size_t entry = page3 + 4 + 28 * static_cast<std::size_t>(i);
    // Leaf entries keep 0 in the child field, then the record number, then the key at offset 8.
    EXPECT_EQ(getLE32(file, entry), 0u);
    EXPECT_EQ(getLE32(file, entry + 4), static_cast<std::uint32_t>(i + 1));
    EXPECT_EQ(textAt(file, entry + 8), padded(ascendingKey(i + 1)));
  }
  const std::size_t page4 = 512 * 4;
  EXPECT_EQ(getLE32(file, page4), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(getLE32(file, page4 + 4 + 28 * static_cast<std::size_t>(i) + 4), static_cast<std::uint32_t>(17 + i));
  }
  EXPECT_EQ(getLE32(file, 512), 18u) << "the old leaf as it was before the split";
  EXPECT_EQ(walk(*index).size(), 19u);
  EXPECT_TRUE(checkIndexTree(*index).ok());
}

TEST(IndexTree, KeysCompareCaseInsensitivelyAndCodePageBytesSortAfterAscii) {
  MemoryFileSystem fs;
  auto index = newIndex(fs);
  const std::vector<std::string> keys = {
      "\xAC"
      "ESKA",
      "abc",
      "zeta",
      "ABC",
      "123",
      "Zeta",
      "abc"};
  for (std::size_t i = 0; i < keys.size(); ++i) {
    index->insertEntry(static_cast<std::int32_t>(i + 1), keyOf(keys[i]));
  }
  // "abc" (2), "ABC" (4) and "abc" (7) are one key, in record order; 0xAC (Č) comes last.
  EXPECT_EQ(walk(*index), (std::vector<std::int32_t>{5, 2, 4, 7, 3, 6, 1}));
  // The backward walk is the exact reverse, equal keys included: 7, 4, 2.
  EXPECT_EQ(walkBackwards(*index), (std::vector<std::int32_t>{1, 6, 3, 7, 4, 2, 5}));
}

TEST(IndexTree, WalkingStopsAtTheEndsAndPositionsNameTheEntry) {
  MemoryFileSystem fs;
  auto index = newIndex(fs);
  // On an empty index next() fails at once and the place is after the last record.
  EXPECT_FALSE(index->next()) << "an empty index";
  EXPECT_EQ(index->position(), (CursorPosition{-1, kAfterLastRecord}));
  EXPECT_EQ(index->sequentialCount(), 0);

  const int count = 400;  // three levels
  for (int r = 1; r <= count; ++r) index->insertEntry(r, keyOf(ascendingKey(r)));
  ASSERT_EQ(index->levelCount(), 3);

  index->first();
  // After first() the place holds sequence −1 and record 0, before any entry; the first next()
  // gives sequence 0 and record 1.
  EXPECT_EQ(index->position(), (CursorPosition{-1, 0}));
  EXPECT_EQ(index->currentRecordNumber(), -1);
  EXPECT_FALSE(index->prior());
  EXPECT_TRUE(index->next());
  EXPECT_EQ(index->position(), (CursorPosition{0, 1}));

  index->last();
  // last() stands after the end with sequence −1, as on an empty index.
  EXPECT_EQ(index->position(), (CursorPosition{-1, kAfterLastRecord}));
  EXPECT_EQ(index->currentRecordNumber(), -1);
  EXPECT_FALSE(index->next());
  EXPECT_TRUE(index->prior());
  EXPECT_EQ(index->currentRecordNumber(), count);

  // Every entry's position leads back to it, from anywhere.
  std::vector<CursorPosition> positions;
  index->first();
  while (index->next()) positions.push_back(index->position());
  ASSERT_EQ(positions.size(), static_cast<std::size_t>(count));
  EXPECT_TRUE(
      std::is_sorted(positions.begin(), positions.end(), [](auto a, auto b) { return a.sequence < b.sequence; }));
  for (const CursorPosition& position : {positions[0], positions[17], positions[18], positions[399]}) {
    index->last();
    index->goToPosition(position);
    EXPECT_EQ(index->position(), position);
    // The sequence number alone also leads back to the same record.
    index->setSequentialNumber(position.sequence);
    EXPECT_EQ(index->currentRecordNumber(), position.record);
  }
  // A stale sequence number still finds the record.
  index->goToPosition({positions[5].sequence, 300});
  EXPECT_EQ(index->currentRecordNumber(), 300);
  // Record 401 was never inserted, so the lookup returns false.
  EXPECT_FALSE(index->goToRecordNumber(count + 1));
  // The estimate assumes full pages: the root's last index times its weight.
  EXPECT_EQ(index->sequentialCount(), 1 * 19 * 19);
}

TEST(IndexTree, MovingAnEntryFindsItAmongEqualKeysOnSeveralLeaves) {
  MemoryFileSystem fs;
  auto index = newIndex(fs);
  // 100 equal keys cannot fit one 18-key leaf, so they spread over several leaves.
  for (int r = 1; r <= 100; ++r) index->insertEntry(r, keyOf("SAME"));
  // AAA sorts before SAME and ZZZ after it, so the moved entries go to the two ends of the walk.
  index->moveEntry(37, keyOf("SAME"), keyOf("AAA"));
  index->moveEntry(99, keyOf("SAME"), keyOf("ZZZ"));
  const auto order = walk(*index);
  EXPECT_EQ(order.front(), 37);
  EXPECT_EQ(order.back(), 99);
  EXPECT_EQ(order.size(), 100u);
  EXPECT_TRUE(checkIndexTree(*index).ok());

  try {
    // Record 37 now sits under AAA, so no SAME entry for it remains.
    index->removeEntry(37, keyOf("SAME"));
    FAIL() << "removed an entry that is not there";
  } catch (const EIndexError& error) {
    EXPECT_EQ(std::string(error.what()), "Index out of step with its table : /I.NDX (no entry for record 37)");
  }
}

TEST(IndexTree, RemovingEveryEntryLeavesAnEmptyRootLeaf) {
  MemoryFileSystem fs;
  auto index = newIndex(fs);
  for (int r = 1; r <= 60; ++r) index->insertEntry(r, keyOf(ascendingKey(r)));
  // Removes the even records, from 60 down, while the tree still has several levels.
  for (int r = 60; r >= 1; r -= 2) index->removeEntry(r, keyOf(ascendingKey(r)));
  EXPECT_TRUE(checkIndexTree(*index).ok());
  EXPECT_EQ(walk(*index).size(), 30u);
  for (int r = 1; r <= 60; r += 2) index->removeEntry(r, keyOf(ascendingKey(r)));
  EXPECT_TRUE(walk(*index).empty());
  // With every entry gone the tree is back to one level.
  EXPECT_EQ(index->levelCount(), 1);
  index->insertEntry(7, keyOf("AGAIN"));
  EXPECT_EQ(walk(*index), std::vector<std::int32_t>{7});
}

// Many random inserts and key changes with few distinct keys (so equal keys spread over
// several leaves), checked against a plain map after every batch.
TEST(IndexTree, StaysInStepWithAModelThroughRandomChanges) {
  MemoryFileSystem fs;
  auto index = newIndex(fs);
  // A fixed seed makes every run do the same changes.
  std::mt19937 random(20261209);
  std::map<std::int32_t, std::string> model;  // record -> key text
  const auto randomKey = [&] {
    // beta and BETA fold to one key, and the byte 0x8A sorts after ASCII. Each word gets a number
    // 0–39 appended, so keys repeat often.
    static const char* const kWords[] = {"ALFA",
                                         "beta",
                                         "BETA",
                                         "gama",
                                         "DELTA",
                                         "\x8A"
                                         "x",
                                         "Omega"};
    return std::string(kWords[random() % 7]) + std::to_string(random() % 40);
  };

  for (int round = 0; round < 30; ++round) {
    for (int i = 0; i < 60; ++i) {
      // Record numbers run on from 1 without gaps, one past the model's size.
      const auto record = static_cast<std::int32_t>(model.size() + 1);
      model[record] = randomKey();
      index->insertEntry(record, keyOf(model[record]));
    }
    for (int i = 0; i < 40; ++i) {
      // Picks an existing record; moveEntry needs its current key, taken from the model.
      const auto record = static_cast<std::int32_t>(1 + random() % model.size());
      const std::string fresh = randomKey();
      index->moveEntry(record, keyOf(model[record]), keyOf(fresh));
      model[record] = fresh;
    }
    const IndexCheckResult check = checkIndexTree(*index);
    ASSERT_TRUE(check.ok()) << check.problems.front();
    ASSERT_EQ(check.entries.size(), model.size());
    for (const IndexCheckEntry& entry : check.entries) {
      // Keys compare byte for byte here, so a moved entry must hold its new bytes, not an
      // equal-but-for-case old key.
      ASSERT_EQ(entry.key, keyOf(model[entry.record])) << "record " << entry.record;
    }
    std::vector<std::int32_t> backwards = walkBackwards(*index);
    std::reverse(backwards.begin(), backwards.end());
    // The forward and backward walks must list the same entries in mirrored order.
    ASSERT_EQ(walk(*index), backwards);
  }
  EXPECT_GE(index->levelCount(), 3);
}

TEST(IndexTree, ReopenedIndexWalksTheSameEntries) {
  MemoryFileSystem fs;
  std::vector<std::int32_t> before;
  {
    auto index = newIndex(fs);
    // 7919 shares no factor with 500, so (r·7919) mod 500 takes each value 0–499 exactly once,
    // scrambled.
    for (int r = 1; r <= 500; ++r) index->insertEntry(r, keyOf(ascendingKey((r * 7919) % 500)));
    before = walk(*index);
  }
  TIndexFile reopened(fs, "/I.NDX", PagedFileMode::Open);
  // The key expression is read back from the header written by newIndex.
  EXPECT_EQ(reopened.keyExpression(), "TYP");
  EXPECT_EQ(walk(reopened), before);
}

}  // namespace
}  // namespace zoren::storage
