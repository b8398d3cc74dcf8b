// The console's tables as created on an empty directory: sizes, header bytes, field lists,
// index files, and what a new counting record stores.
#include "records/tables.h"
#include "storage/common.h"
#include "storage/testing/file_doubles.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace zoren::records {
namespace {

using storage::TTableDataset;
using Bytes = std::vector<std::uint8_t>;

class TablesTest : public ::testing::Test {
 protected:
  storage::MemoryFileSystem fs;
  storage::FixedClock clock{storage::CivilDate{2026, 12, 9}};
  storage::TTableRegistry registry{fs, clock};
};

TEST_F(TablesTest, FirstStartCreatesTheThreeTablesWithTheirExactSizes) {
  struct Case {
    void (*configure)(TTableDataset&, const std::string&);
    const char* file;
    const char* index;
    std::size_t size;
    std::uint16_t recordLength;
    std::size_t fields;
  };
  const Case cases[] = {
      {configureWorkersTable, "/prog/MAKAC.DBF", "/prog/JMENO.NDX", 226, 79, 6},
      {configureSourcesTable, "/prog/ZDROJ.DBF", "/prog/TYP.NDX", 290, 228, 8},
      {configureCountingTable, "/prog/ZOREDATA.DBF", "/prog/ZDROJ.NDX", 1378, 723, 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TTableDataset table(registry);
    c.configure(table, "/prog/");
    table.Open();
    EXPECT_EQ(table.TableFieldDefs()->size(), c.fields);
    table.Close();
    const Bytes bytes = fs.bytes(c.file);
    ASSERT_EQ(bytes.size(), c.size);
    EXPECT_EQ(storage::getLE32(bytes, 4), 0u);
    EXPECT_EQ(storage::getLE16(bytes, 10), c.recordLength);
    EXPECT_EQ(bytes.back(), 0x1A);
    EXPECT_EQ(fs.bytes(c.index).size(), 1024u);
  }
}

TEST_F(TablesTest, WorkersTableCreatedOnTheNinthOfDecemberHasTheseBytes) {
  TTableDataset workers(registry);
  configureWorkersTable(workers, "/prog/");
  workers.Open();
  workers.Close();
  const Bytes bytes = fs.bytes("/prog/MAKAC.DBF");
  Bytes head{0x03, 0x7E, 0x0C, 0x09, 0, 0, 0, 0, 0xE1, 0x00, 0x4F, 0x00};
  head.resize(32, 0);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 32), head);
  Bytes jmeno{'J', 'M', 'E', 'N', 'O', 0, 0, 0, 0, 0, 0, 0x43, 0, 0, 0, 0, 0x14, 0x00};
  jmeno.resize(32, 0);
  EXPECT_EQ(Bytes(bytes.begin() + 32, bytes.begin() + 64), jmeno);
  EXPECT_EQ(bytes[224], 0x0D);
  EXPECT_EQ(bytes[225], 0x1A);
}

TEST_F(TablesTest, CountingTableFieldsSitAtTheirOffsets) {
  TTableDataset counting(registry);
  configureCountingTable(counting, "/prog/");
  counting.Open();
  const storage::TFieldDefs& defs = *counting.TableFieldDefs();
  struct Expected {
    const char* name;
    char letter;
    int size, prec, offset;
  };
  const Expected expected[] = {
      {"SIFRA", 'L', 1, 0, 1},        {"DAT_PC", 'D', 8, 0, 2},        {"DAT_WORKER", 'D', 8, 0, 10},
      {"PORIDIL", 'C', 20, 0, 18},    {"ZDROJ", 'C', 20, 0, 38},       {"ZORENSUMA", 'N', 16, 2, 58},
      {"BANKOVKY", 'N', 16, 2, 74},   {"POZNAMKA", 'C', 100, 0, 90},   {"INVENTURA", 'N', 16, 2, 190},
      {"P1", 'N', 16, 2, 206},        {"P6", 'N', 16, 2, 286},         {"CIDLOU", 'N', 16, 2, 302},
      {"CIDLOZ", 'N', 16, 2, 382},    {"UDAVKA", 'N', 16, 2, 398},     {"ZDAVKA", 'N', 16, 2, 478},
      {"H1", 'N', 16, 2, 494},        {"H6", 'N', 16, 2, 574},         {"REZERVACH", 'C', 20, 0, 590},
      {"REZERVALOG", 'L', 1, 0, 610}, {"REZERVAFL1", 'N', 16, 2, 611}, {"REZERVAFL7", 'N', 16, 2, 707},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    const int i = defs.indexOf(e.name);
    ASSERT_GE(i, 0);
    const auto& def = defs[static_cast<std::size_t>(i)];
    EXPECT_EQ(def.NativeFieldType(), e.letter);
    EXPECT_EQ(def.Size(), e.size);
    EXPECT_EQ(def.Prec(), e.prec);
    EXPECT_EQ(def.Offset(), e.offset);
  }
  EXPECT_EQ(defs.recordLength(), 723);
  EXPECT_EQ(counting.IndexName(), "") << "record order at start";
}

TEST_F(TablesTest, ANewCountingRecordStoresItsAmountsAndLeavesTheRestBlank) {
  TTableDataset counting(registry);
  configureCountingTable(counting, "/prog/");
  counting.Open();
  counting.Append();
  counting.FieldByName("ZDROJ").setAsString("AUTOMAT 1");
  counting.FieldByName("ZORENSUMA").setAsFloat(1234);
  counting.FieldByName("SIFRA").setAsBoolean(true);
  counting.Post();
  counting.Close();
  const Bytes bytes = fs.bytes("/prog/ZOREDATA.DBF");
  const auto record = bytes.begin() + 1377;
  EXPECT_EQ(std::string(record + 58, record + 74), "         1234.00");
  EXPECT_EQ(std::string(record + 90, record + 190), std::string(100, ' '));
  EXPECT_EQ(std::string(record + 590, record + 723), std::string(133, ' '));
  EXPECT_EQ(record[1], 'T');
}

TEST_F(TablesTest, SourcesAndWorkersOpenInKeyOrderAndTheCopyTableInRecordOrder) {
  TTableDataset sources(registry);
  configureSourcesTable(sources, "/prog/");
  sources.Open();
  for (const char* type : {"Kavomat", "Automat"}) {
    sources.Append();
    sources.FieldByName("TYP").setAsString(type);
    sources.Post();
  }
  sources.First();
  EXPECT_EQ(sources.FieldByName("TYP").AsString(), "Automat");
  const storage::TFieldDefs defs = *sources.TableFieldDefs();
  sources.Close();

  TTableDataset copy(registry);
  configureCopyTable(copy, "/prog/");
  copy.setTableName("/zaloha/pondeli.dbf");
  copy.CreateTable(defs);
  copy.Open();
  EXPECT_EQ(copy.IndexName(), "jmeno");
  EXPECT_TRUE(copy.IsEmpty());
  EXPECT_EQ(copy.Fields().size(), 8u);
}

TEST(TablesOnDisk, FileNamesAreCreatedInUpperCaseAndMatchedWithoutRegardToCase) {
  storage::testing::TempFolder folder;
  storage::FixedClock clock{storage::CivilDate{2026, 12, 9}};
  storage::TTableRegistry registry(storage::diskFileSystem(), clock);
  {
    TTableDataset workers(registry);
    configureWorkersTable(workers, folder.path());
    workers.Open();
    workers.Append();
    workers.FieldByName("JMENO").setAsString("Novák");
    workers.Post();
  }
  EXPECT_TRUE(std::filesystem::exists(folder.path() + "MAKAC.DBF"));
  EXPECT_TRUE(std::filesystem::exists(folder.path() + "JMENO.NDX"));
  std::filesystem::rename(folder.path() + "MAKAC.DBF", folder.path() + "makac.dbf");

  TTableDataset workers(registry);
  configureWorkersTable(workers, folder.path());
  workers.Open();
  EXPECT_EQ(workers.FieldByName("JMENO").AsString(), "Novák");
  EXPECT_FALSE(std::filesystem::exists(folder.path() + "MAKAC.DBF")) << "no second table";
}

}  // namespace
}  // namespace zoren::records
