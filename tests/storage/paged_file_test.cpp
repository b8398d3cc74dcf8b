// The paged file: names, opening modes, header buffer, page numbering and the derived page count.
#include "storage/messages.h"
#include "storage/paged_file.h"
#include "storage/testing/file_doubles.h"

#include <gtest/gtest.h>

namespace zoren::storage {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes sequence(std::size_t size, std::uint8_t start = 0) {
  Bytes out(size);
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<std::uint8_t>(start + i);
  return out;
}

TEST(PagedFile, CreatesUnderTheUpperCaseNameAndOpensWithoutRegardToCase) {
  MemoryFileSystem fs;
  {
    TPagedFile created(fs, "/data/makac.dbf", PagedFileMode::Open, true, false);
    EXPECT_EQ(created.fileName(), "/data/MAKAC.DBF");
  }
  EXPECT_EQ(fs.paths(), std::vector<std::string>{"/data/MAKAC.DBF"});

  fs.setBytes("/data/Zdroj.dbf", {1, 2, 3});
  TPagedFile opened(fs, "/data/zdroj.DBF", PagedFileMode::Open, false, false);
  EXPECT_EQ(opened.fileSize(), 3u);
  EXPECT_EQ(fs.paths().size(), 2u) << "no second file under another case";
}

TEST(PagedFile, MissingFileWithoutAutoCreateFailsWithTheUpperCaseName) {
  MemoryFileSystem fs;
  try {
    TPagedFile file(fs, "/data/none.dbf", PagedFileMode::Open, false, false);
    FAIL() << "opened a missing file";
  } catch (const ETableFileError&) {
    FAIL() << "a missing file is a general error, not a table file error";
  } catch (const StorageError& error) {
    EXPECT_EQ(std::string(error.what()), "Open: Table file not found : /data/NONE.DBF");
  }
  EXPECT_TRUE(fs.paths().empty());
}

TEST(PagedFile, CreateModeEmptiesAnExistingFile) {
  MemoryFileSystem fs;
  fs.setBytes("/T.DBF", sequence(100));
  TPagedFile file(fs, "/t.dbf", PagedFileMode::Create, false, false);
  EXPECT_EQ(fs.bytes("/T.DBF").size(), 0u);
}

TEST(PagedFile, HeaderSizeReadsTheHeaderOnceAndZeroFillsAShortFile) {
  MemoryFileSystem fs;
  fs.setBytes("/T.DBF", sequence(6, 1));
  TPagedFile file(fs, "/T.DBF", PagedFileMode::Open, false, false);
  file.setHeaderSize(8);
  EXPECT_EQ(Bytes(file.header().begin(), file.header().end()), (Bytes{1, 2, 3, 4, 5, 6, 0, 0}));

  fs.setBytes("/T.DBF", Bytes(8, 0xFF));
  file.setHeaderSize(8);
  EXPECT_EQ(file.header()[0], 1) << "the same size again does not re-read";
  file.setHeaderSize(2);
  EXPECT_EQ(Bytes(file.header().begin(), file.header().end()), (Bytes{0xFF, 0xFF}));
}

TEST(PagedFile, PagesAreNumberedFromOneBehindTheHeader) {
  MemoryFileSystem fs;
  TPagedFile file(fs, "/T.DBF", PagedFileMode::Create, false, false);
  EXPECT_EQ(file.pageCount(), 0) << "page size 0";
  file.setHeaderSize(3);
  file.setPageSize(4);
  file.writePage(2, sequence(4, 10));
  EXPECT_EQ(file.pageCount(), 2);
  file.writePage(1, sequence(4, 20));
  EXPECT_EQ(fs.bytes("/T.DBF"), (Bytes{0, 0, 0, 20, 21, 22, 23, 10, 11, 12, 13}));

  Bytes page(4);
  file.readPage(2, page);
  EXPECT_EQ(page, sequence(4, 10));
  EXPECT_THROW(file.readPage(3, page), StorageError);
  EXPECT_THROW(file.readPage(0, page), StorageError);
}

TEST(PagedFile, PageCountCountsWholePagesAndSetPageCountResizes) {
  struct Case {
    std::size_t length;
    std::int32_t pages;
  };
  for (const Case c : {Case{0, 0}, Case{2, 0}, Case{5, 0}, Case{9, 1}, Case{12, 1}, Case{13, 2}}) {
    MemoryFileSystem fs;
    fs.setBytes("/T.DBF", Bytes(c.length, 0));
    TPagedFile file(fs, "/T.DBF", PagedFileMode::Open, false, false);
    file.setHeaderSize(5);
    file.setPageSize(4);
    EXPECT_EQ(file.pageCount(), c.pages) << "length " << c.length;
  }

  MemoryFileSystem fs;
  TPagedFile file(fs, "/T.DBF", PagedFileMode::Create, false, false);
  file.setHeaderSize(5);
  file.setPageSize(4);
  file.setPageCount(3);
  EXPECT_EQ(fs.bytes("/T.DBF").size(), 17u);
  file.setPageCount(1);
  EXPECT_EQ(fs.bytes("/T.DBF").size(), 9u);
  EXPECT_EQ(file.pageCount(), 1);
}

TEST(PagedFile, WriteHeaderAndWriteByte) {
  MemoryFileSystem fs;
  TPagedFile file(fs, "/T.DBF", PagedFileMode::Create, false, false);
  file.setHeaderSize(2);
  file.header()[0] = 0xAB;
  file.writeHeader();
  file.writeByte(3, 0x1A);
  EXPECT_EQ(fs.bytes("/T.DBF"), (Bytes{0xAB, 0, 0, 0x1A}));
  file.close();
  EXPECT_FALSE(file.isOpen());
  EXPECT_THROW(file.writeHeader(), StorageError);
}

TEST(PagedFile, ReadOnlyFileRefusesWrites) {
  MemoryFileSystem fs;
  fs.setBytes("/T.DBF", Bytes(8, 0));
  TPagedFile file(fs, "/T.DBF", PagedFileMode::Open, false, true);
  file.setHeaderSize(4);
  EXPECT_THROW(file.writeHeader(), StorageError);
}

}  // namespace
}  // namespace zoren::storage
