// zoren-dbf as its users run it: the program on real files in a temporary folder, its output,
// its messages on stderr and its exit status.
#include "storage/codepage.h"
#include "storage/index_open.h"
#include "storage/table_registry.h"
#include "tests/storage/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <sys/wait.h>

namespace zoren::tools {
namespace {

using namespace zoren::storage;

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class ZorenDbfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto table = registry.open(dir() + "zdroj.dbf", PagedFileMode::Create, true, false);
    TFieldDefs defs;
    defs.add(TFieldDef::forDataSet("TYP", FieldType::String));
    defs.add(TFieldDef::forDataSet("POZMANKA", FieldType::String, 30));
    defs.add(TFieldDef::forDataSet("REZERVAFL", FieldType::Float));
    defs.add(TFieldDef::forDataSet("DATUM", FieldType::Date));
    table->createTable(defs);
    openIndex(*table, dir() + "TYP.NDX", "TYP", false);
    append(*table, "Automat", "u vchodu, vlevo", 12.5, false);
    append(*table, "Čerpací stanice", "", 0, true);
    append(*table, "Bufet", "řekl \"ano\"", -3, false);
    table->writeHeader();
  }

  void append(TTableFile& table, const std::string& type, const std::string& note, double amount, bool deleted) {
    std::vector<std::uint8_t> record = table.blankRecord();
    table.setFieldValue(0, FieldType::String, record, toCodePage(type, CodePage::Cp852));
    table.setFieldValue(1, FieldType::String, record, toCodePage(note, CodePage::Cp852));
    table.setFieldValue(2, FieldType::Float, record, amount);
    table.setFieldValue(3, FieldType::Date, record, toDayNumber(CivilDate{2024, 3, 7}));
    if (deleted) record[0] = kDeletedRecord;
    table.appendRecord(record);
  }

  std::string dir() const { return folder.path(); }

  ToolRun run(const std::string& arguments) {
    const std::string out = dir() + "stdout";
    const std::string err = dir() + "stderr";
    const std::string command = std::string(ZOREN_DBF_PATH) + " " + arguments + " >" + out + " 2>" + err;
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
  }

  testing::TempFolder folder;
  FixedClock clock{CivilDate{2026, 12, 9}};
  TTableRegistry registry{diskFileSystem(), clock};
};

TEST_F(ZorenDbfTest, HelpAndWrongUsage) {
  const ToolRun help = run("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: zoren-dbf COMMAND TABLE"), std::string::npos);

  for (const char* wrong :
       {"", "frobnicate x.dbf", "info", "dump t.dbf --index", "check t.dbf", "info t.dbf --bogus"}) {
    SCOPED_TRACE(wrong);
    const ToolRun result = run(wrong);
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(result.out.empty());
    EXPECT_EQ(result.err.rfind("zoren-dbf: ", 0), 0u);
    EXPECT_NE(result.err.find("--help"), std::string::npos);
  }
}

TEST_F(ZorenDbfTest, InfoShowsHeaderAndFields) {
  const ToolRun result = run("info " + dir() + "zdroj.dbf");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("Version:        0x03"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("Last update:    2026-12-09"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("Records:        3 (the header says 3)"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("  2  POZMANKA    C         30         0      21"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("  3  REZERVAFL   N         16         2      51"), std::string::npos) << result.out;
}

TEST_F(ZorenDbfTest, DumpWritesCsvInRecordOrIndexOrder) {
  const std::string header = "deleted,TYP,POZMANKA,REZERVAFL,DATUM\n";
  const std::string automat = ",Automat,\"u vchodu, vlevo\",12.50,2024-03-07\n";
  const std::string cerpaci = "*,Čerpací stanice,,0.00,2024-03-07\n";
  const std::string bufet = ",Bufet,\"řekl \"\"ano\"\"\",-3.00,2024-03-07\n";
  const ToolRun plain = run("dump " + dir() + "ZDROJ.DBF");
  EXPECT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.out, header + automat + cerpaci + bufet);

  const ToolRun ordered = run("dump " + dir() + "zdroj.dbf --index typ");
  EXPECT_EQ(ordered.status, 0) << ordered.err;
  EXPECT_EQ(ordered.out, header + automat + bufet + cerpaci) << "Č (0xAC) sorts after ASCII";

  const ToolRun missing = run("dump " + dir() + "zdroj.dbf --index none");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "zoren-dbf: Cannot open index : \"" + dir() + "NONE.NDX\"\n");
}

TEST_F(ZorenDbfTest, CheckFindsAStaleIndexAndReindexMendsIt) {
  const ToolRun sound = run("check " + dir() + "zdroj.dbf TYP.NDX");
  EXPECT_EQ(sound.status, 0) << sound.err;
  EXPECT_EQ(sound.out, dir() + "TYP.NDX: OK, 3 entries for 3 records, key TYP, 1 level(s)\n");

  {  // A record rewritten by a program that does not know the index.
    auto table = registry.open(dir() + "zdroj.dbf", PagedFileMode::Open, false, false);
    std::vector<std::uint8_t> record(static_cast<std::size_t>(table->recordLength()));
    table->readRecord(1, record);
    table->setFieldValue(0, FieldType::String, record, std::string("Zmrzlina"));
    table->updateRecord(1, record);
  }
  const ToolRun stale = run("check " + dir() + "zdroj.dbf TYP");
  EXPECT_EQ(stale.status, 1);
  EXPECT_NE(stale.err.find("record 1 is indexed under \"Automat\" but its key is \"Zmrzlina\""), std::string::npos)
      << stale.err;

  const ToolRun rebuilt = run("reindex " + dir() + "zdroj.dbf TYP");
  EXPECT_EQ(rebuilt.status, 0) << rebuilt.err;
  EXPECT_EQ(run("check " + dir() + "zdroj.dbf TYP").status, 0);

  const ToolRun fresh = run("reindex " + dir() + "zdroj.dbf POZN.NDX --key pozmanka");
  EXPECT_EQ(fresh.status, 0) << fresh.err;
  EXPECT_EQ(run("check " + dir() + "zdroj.dbf POZN").status, 0);
  EXPECT_EQ(run("reindex " + dir() + "zdroj.dbf OTHER").status, 1) << "a new index needs --key";
}

TEST_F(ZorenDbfTest, DamagedOrMissingFilesGiveTheEnginesMessage) {
  const ToolRun missing = run("info " + dir() + "nothing.dbf");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "zoren-dbf: Open: Table file not found : " + dir() + "NOTHING.DBF\n");

  std::ofstream(dir() + "TYP.NDX", std::ios::binary | std::ios::trunc) << std::string(1024, '\0');
  const ToolRun damaged = run("check " + dir() + "zdroj.dbf TYP");
  EXPECT_EQ(damaged.status, 1);
  EXPECT_NE(damaged.err.find("Index file damaged : " + dir() + "TYP.NDX"), std::string::npos) << damaged.err;
}

}  // namespace
}  // namespace zoren::tools
