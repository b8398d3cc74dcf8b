// The file interface: one contract run against the real disk and the in-memory file system,
// then what only the failing file system does.
#include "storage/file.h"
#include "storage/messages.h"
#include "storage/testing/file_doubles.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <functional>

namespace zoren::storage {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Sizes the buffer to the whole file and expects a single read from offset 0 to fill it.
Bytes readAll(File& file) {
  Bytes out(file.size());
  EXPECT_EQ(file.read(0, out), out.size());
  return out;
}

// A file system under test and the folder its paths live in.
struct FileSystemUnderTest {
  // Not owned: points either at the process-wide disk file system or at the fixture's own memory
  // one.
  FileSystem* fileSystem;
  std::string folder;
};

// Each test runs once per parameter: "disk" uses a fresh temporary folder on the real disk,
// anything else uses the in-memory file system under "/mem/", so both must meet the same
// expectations.
class FileSystemContract : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (GetParam() == "disk") {
      subject_ = {&diskFileSystem(), disk_.path()};
    } else {
      subject_ = {&memory_, "/mem/"};
    }
  }
  FileSystem& fs() { return *subject_.fileSystem; }
  std::string at(const std::string& name) const { return subject_.folder + name; }

 private:
  testing::TempFolder disk_;
  MemoryFileSystem memory_;
  // Declared after disk_ and memory_, which it points into; both live as long as the fixture.
  FileSystemUnderTest subject_{};
};

TEST_P(FileSystemContract, ReadsWritesAndResizesAtOffsets) {
  auto file = fs().create(at("A.DBF"));
  // Writing at offset 4 of an empty file fills the gap before it with zeros.
  file->write(4, Bytes{1, 2, 3});
  EXPECT_EQ(readAll(*file), (Bytes{0, 0, 0, 0, 1, 2, 3}));

  Bytes tail(5, 0xEE);
  EXPECT_EQ(file->read(5, tail), 2u) << "a read that reaches the end returns what is there";
  EXPECT_EQ(file->read(100, tail), 0u);

  file->setSize(2);
  EXPECT_EQ(file->size(), 2u);
  file->setSize(4);
  EXPECT_EQ(readAll(*file), (Bytes{0, 0, 0, 0}));
  file->flush();
}

TEST_P(FileSystemContract, CreateEmptiesAnExistingFileAndOpenSeesOtherHandlesWrites) {
  fs().create(at("A.DBF"))->write(0, Bytes{9, 9, 9});
  // create on an existing path truncates it, and a reader opened afterwards sees the writer's byte
  // without any flush.
  auto writer = fs().create(at("A.DBF"));
  EXPECT_EQ(writer->size(), 0u);
  writer->write(0, Bytes{7});
  auto reader = fs().open(at("A.DBF"), FileAccess::ReadOnly);
  EXPECT_EQ(readAll(*reader), Bytes{7});
  EXPECT_THROW(reader->write(0, Bytes{1}), StorageError);
}

TEST_P(FileSystemContract, MissingFileErrorNamesPathAndReason) {
  try {
    fs().open(at("NONE.DBF"), FileAccess::ReadWrite);
    FAIL() << "opened a missing file";
  } catch (const StorageError& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot open file : " + at("NONE.DBF") + " (No such file or directory)");
  }
  EXPECT_FALSE(fs().exists(at("NONE.DBF")));
  EXPECT_THROW(fs().remove(at("NONE.DBF")), StorageError);
}

TEST_P(FileSystemContract, RenamesRemovesAndKeepsTheReadOnlyAttribute) {
  fs().create(at("a.dbf"))->write(0, Bytes{5});
  fs().rename(at("a.dbf"), at("b.dbf"));
  EXPECT_FALSE(fs().exists(at("a.dbf")));
  EXPECT_TRUE(fs().exists(at("b.dbf")));

  fs().setReadOnly(at("b.dbf"), true);
  EXPECT_TRUE(fs().isReadOnly(at("b.dbf")));
  fs().setReadOnly(at("b.dbf"), false);
  EXPECT_FALSE(fs().isReadOnly(at("b.dbf")));

  fs().remove(at("b.dbf"));
  EXPECT_FALSE(fs().exists(at("b.dbf")));
}

TEST_P(FileSystemContract, ResolvesFileNamesWithoutRegardToCase) {
  fs().create(at("Makac.dbf"));
  EXPECT_EQ(fs().resolveCase(at("MAKAC.DBF")), at("Makac.dbf"));
  EXPECT_EQ(fs().resolveCase(at("makac.DBF")), at("Makac.dbf"));
  EXPECT_EQ(fs().resolveCase(at("ZDROJ.DBF")), at("ZDROJ.DBF")) << "no match: unchanged";

#ifdef _WIN32
  if (GetParam() == "disk") return;  // one file under any case of its name
#endif
  fs().create(at("MAKAC.DBF"));
  EXPECT_EQ(fs().resolveCase(at("MAKAC.DBF")), at("MAKAC.DBF")) << "an exact match wins";
}

// The name generator turns each parameter into the test-name suffix, giving /disk and /memory.
INSTANTIATE_TEST_SUITE_P(Implementations, FileSystemContract, ::testing::Values("disk", "memory"),
                         [](const auto& param) { return param.param; });

TEST(MemoryFileSystem, ReadOnlyFileCannotBeOpenedForWriting) {
  MemoryFileSystem fs;
  fs.setBytes("/T.DBF", {1});
  fs.setReadOnly("/T.DBF", true);
  EXPECT_THROW(fs.open("/T.DBF", FileAccess::ReadWrite), StorageError);
  EXPECT_EQ(fs.open("/T.DBF", FileAccess::ReadOnly)->size(), 1u);
}

TEST(FailingFileSystem, AFullDiskStoresWhatFitsAndRefusesToGrowButLetsFilesBeRewritten) {
  MemoryFileSystem memory;
  FailingFileSystem fs(memory);
  auto file = fs.create("/T.DBF");
  // failWritesAfter(3) lets the file hold 3 bytes. Rewriting inside it costs nothing, and the
  // 3-byte write at offset 2 stores only the byte that reaches size 3 before it throws. Any later
  // growth by write or setSize throws, while rewrites and shrinking still work.
  fs.failWritesAfter(3);
  file->write(0, Bytes{1, 2});
  file->write(0, Bytes{7});  // inside the file: takes no room
  try {
    file->write(2, Bytes{3, 4, 5});
    FAIL() << "the write past the room left succeeded";
  } catch (const StorageError& error) {
    EXPECT_EQ(std::string(error.what()), "Write error : /T.DBF (No space left on device)");
  }
  EXPECT_EQ(memory.bytes("/T.DBF"), (Bytes{7, 2, 3}));
  EXPECT_THROW(file->write(3, Bytes{1}), StorageError);
  EXPECT_THROW(file->setSize(10), StorageError);
  file->write(0, Bytes{1, 2, 3});
  file->setSize(2);

  fs.allowWrites();
  file->write(2, Bytes{3, 4});
  EXPECT_EQ(memory.bytes("/T.DBF"), (Bytes{1, 2, 3, 4}));
}

TEST(FailingFileSystem, OneFailedWriteStoresTheBytesBeforeTheMarkAndTheNextWriteWorks) {
  MemoryFileSystem memory;
  FailingFileSystem fs(memory);
  auto file = fs.create("/T.DBF");
  file->write(0, Bytes{0, 0, 0, 0});
  // The mark is position 3: writing 3 and 4 at offset 2 stores the 3, throws an I/O error once,
  // and the next write at position 3 succeeds.
  fs.failOneWriteAfter(3);
  file->write(0, Bytes{1, 2});
  try {
    file->write(2, Bytes{3, 4});
    FAIL() << "the write across the mark succeeded";
  } catch (const StorageError& error) {
    EXPECT_EQ(std::string(error.what()), "Write error : /T.DBF (Input/output error)");
  }
  EXPECT_EQ(memory.bytes("/T.DBF"), (Bytes{1, 2, 3, 0}));
  file->write(3, Bytes{4});
  EXPECT_EQ(memory.bytes("/T.DBF"), (Bytes{1, 2, 3, 4}));
}

TEST(FailingFileSystem, RefusesOpensOnDemand) {
  MemoryFileSystem memory;
  FailingFileSystem fs(memory);
  memory.setBytes("/T.DBF", {1});
  // While set, both open and create throw; clearing it restores normal opens.
  fs.failOpens(true);
  EXPECT_THROW(fs.open("/T.DBF", FileAccess::ReadOnly), StorageError);
  EXPECT_THROW(fs.create("/U.DBF"), StorageError);
  fs.failOpens(false);
  EXPECT_EQ(fs.open("/T.DBF", FileAccess::ReadOnly)->size(), 1u);
}

}  // namespace
}  // namespace zoren::storage
