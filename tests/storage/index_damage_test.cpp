// Damaged index files: each gives EIndexError with a text naming the fault, never a crash, an
// endless walk or an allocation sized by a bad number. A sound three-level index is built, one
// number in it is spoilt, and the file is opened and walked to the end.
#include "storage/common.h"
#include "storage/index_file.h"
#include "storage/messages.h"
#include "storage/testing/file_doubles.h"
#include "tests/storage/index_test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace zoren::storage {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Each entry takes 28 bytes: a child page number, a record number and the 20-byte key.
constexpr std::size_t kPage = 512;
constexpr std::size_t kEntry = 28;

// Byte offset of entry i on a page, past the page's 4-byte key count. Example: page 2, entry 1
// gives 512·2 + 4 + 28 = 1056.
std::size_t entryAt(std::uint32_t page, std::size_t i) { return kPage * page + 4 + kEntry * i; }

// 400 ascending keys give the three-level tree the cases below reach into.
Bytes soundIndex() {
  MemoryFileSystem fs;
  auto index = testing::newIndex(fs);
  index->beginBulk();  // a compact file: no page left behind by a split
  for (int r = 1; r <= 400; ++r) index->insertEntry(r, testing::keyOf(testing::ascendingKey(r)));
  index->endBulk();
  return fs.bytes("/I.NDX");
}

struct DamageCase {
  const char* what;
  std::function<void(Bytes&)> spoil;
  std::string expected;  // the text after "Index file damaged : /I.NDX "
};

// The page numbers of the sound file's root and of the first two pages on the level below.
struct Shape {
  std::uint32_t root;
  std::uint32_t firstChild;
  std::uint32_t secondChild;
};

// The first 4 header bytes hold the root page; the first 4 bytes of each root entry hold the page
// it leads to.
Shape shapeOf(const Bytes& file) {
  const std::uint32_t root = getLE32(file, 0);
  return {root, getLE32(file, entryAt(root, 0)), getLE32(file, entryAt(root, 1))};
}

// Works on a copy in a fresh file system. Only EIndexError is turned into text; any other
// exception escapes and fails the test.
std::string openAndWalk(const Bytes& file) {
  MemoryFileSystem fs;
  fs.setBytes("/I.NDX", file);
  try {
    TIndexFile index(fs, "/I.NDX", PagedFileMode::Open);
    index.first();
    while (index.next()) {
    }
    index.last();
    while (index.prior()) {
    }
    return "no error";
  } catch (const EIndexError& error) {
    return error.what();
  }
}

TEST(IndexDamage, EveryDamagedFileGivesItsOwnError) {
  const Bytes sound = soundIndex();
  const Shape shape = shapeOf(sound);
  // The unspoilt file must pass first, so each error below comes from its own spoiling alone.
  ASSERT_EQ(openAndWalk(sound), "no error");

  const std::vector<DamageCase> cases = {
      {"root beyond the end", [](Bytes& f) { putLE32(f, 0, 9999); }, "(page 9999 lies beyond the end of the file)"},
      {"root page 0", [](Bytes& f) { putLE32(f, 0, 0); }, "(page 0 lies beyond the end of the file)"},
      {"lower page beyond the end on the first path", [&](Bytes& f) { putLE32(f, entryAt(shape.root, 0), 5000); },
       "(page 5000 lies beyond the end of the file)"},
      {"lower page beyond the end further on", [&](Bytes& f) { putLE32(f, entryAt(shape.secondChild, 1), 77777); },
       "(page 77777 lies beyond the end of the file)"},
      {"more keys than fit", [&](Bytes& f) { putLE32(f, kPage * shape.firstChild, 0xFFFFFFFF); },
       "(page " + std::to_string(shape.firstChild) + " claims 4294967295 keys, at most 18 fit)"},
      {"a page pointing back at the root", [&](Bytes& f) { putLE32(f, entryAt(shape.firstChild, 0), shape.root); },
       "(page " + std::to_string(shape.root) + " points back up the tree)"},
      {"a later page pointing back at the root",
       [&](Bytes& f) { putLE32(f, entryAt(shape.secondChild, 2), shape.root); },
       "(page " + std::to_string(shape.root) + " is not on the level its parent page expects)"},
      {"an inner page with its own number",
       [&](Bytes& f) { putLE32(f, entryAt(shape.secondChild, 0), shape.secondChild); },
       "(page " + std::to_string(shape.secondChild) + " is not on the level its parent page expects)"},
      {"a page shared by every entry of the root",
       [&](Bytes& f) {
         // The loop runs count + 1 times because an inner page has one more child than keys. This
         // sends every child entry of the root to the first child.
         for (std::size_t i = 0; i <= getLE32(f, kPage * shape.root); ++i)
           putLE32(f, entryAt(shape.root, i), shape.firstChild);
       },
       "(its pages lead to more entries than the file can hold)"},
      {"a key length that fills a page with one key",
       [](Bytes& f) {
         // Header offsets 12, 14 and 18 hold the key length, the keys per page and the entry
         // length (20, 18 and 28 in a sound file).
         putLE16(f, 12, 300);
         putLE16(f, 14, 1);
         putLE16(f, 18, 308);
       },
       "(key length 300 with entry length 308 and 1 keys per page does not fit a page)"},
      {"layout numbers whose product passes the integer range",
       [](Bytes& f) {
         // 56283 × 56283 is about 3.17 billion, above the 32-bit signed range, so the layout check
         // must reject these numbers without overflowing.
         putLE16(f, 12, 56275);
         putLE16(f, 14, 56283);
         putLE16(f, 18, 56283);
       },
       "(key length 56275 with entry length 56283 and 56283 keys per page does not fit a page)"},
      {"a header that is all zeros", [](Bytes& f) { std::fill(f.begin(), f.begin() + kPage, 0); },
       "(key length 0 with entry length 0 and 0 keys per page does not fit a page)"},
      {"a file cut inside the header", [](Bytes& f) { f.resize(100); },
       "(page " + std::to_string(shape.root) + " lies beyond the end of the file)"},
  };
  for (const DamageCase& damage : cases) {
    SCOPED_TRACE(damage.what);
    // Each case spoils its own copy of the sound file.
    Bytes file = sound;
    damage.spoil(file);
    EXPECT_EQ(openAndWalk(file), "Index file damaged : /I.NDX " + damage.expected);
  }
}

TEST(IndexDamage, ABadLastPageNumberNeverMakesTheFileGrow) {
  MemoryFileSystem fs;
  {
    auto index = testing::newIndex(fs);
    // 18 keys fill the single root leaf, so the next insert must split and take a new page.
    for (int r = 1; r <= 18; ++r) index->insertEntry(r, testing::keyOf(testing::ascendingKey(r)));
  }
  Bytes file = fs.bytes("/I.NDX");
  // Header offset 4 holds the last page number; the new page would be numbered past it.
  putLE32(file, 4, 100000000);
  fs.setBytes("/I.NDX", file);
  TIndexFile index(fs, "/I.NDX", PagedFileMode::Open);
  try {
    index.insertEntry(19, testing::keyOf(testing::ascendingKey(19)));  // splits: needs a page
    FAIL() << "allocated a page";
  } catch (const EIndexError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Index file damaged : /I.NDX (page 100000000 lies beyond the end of the file)");
  }
  // The failed allocation must not have added any bytes to the file.
  EXPECT_EQ(fs.bytes("/I.NDX").size(), file.size());
}

}  // namespace
}  // namespace zoren::storage
