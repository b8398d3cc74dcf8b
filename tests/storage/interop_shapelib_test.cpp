// A table written by another dBase library (Debian's shapelib) in the counting table's layout:
// the engine opens it with the same field list, reads every value as that library does, and
// zoren-dbf dump shows the same.
#include "storage/codepage.h"
#include "storage/table_registry.h"
#include "tests/storage/interop_tables.h"
#include "tests/storage/temp_folder.h"

#include <gtest/gtest.h>
#include <shapefil.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include <sys/wait.h>

namespace zoren::storage {
namespace {

using testing::FieldShape;

constexpr int kRecords = 30;

DBFFieldType shapelibType(char letter) {
  switch (letter) {
    case 'C': return FTString;
    case 'N': return FTDouble;
    case 'L': return FTLogical;
    default: return FTDate;
  }
}

// Writes the table with shapelib; text in code page 852, every seventh record marked deleted.
// Empty values are stored as blanks, as the console stores them (shapelib's own null markers,
// "*" for numbers and "?" for yes/no, are not what the console's tables hold).
void writeWithShapelib(const std::string& path, const std::vector<FieldShape>& layout) {
  DBFHandle dbf = DBFCreate(path.c_str());
  ASSERT_NE(dbf, nullptr);
  for (const FieldShape& field : layout) {
    ASSERT_GE(DBFAddField(dbf, field.name.c_str(), shapelibType(field.letter), field.length, field.decimals), 0);
  }
  for (int r = 0; r < kRecords; ++r) {
    for (std::size_t f = 0; f < layout.size(); ++f) {
      const int field = static_cast<int>(f);
      const FieldValue value = testing::sampleValue(layout[f], r + 1, field);
      if (!hasValue(value)) {
        std::string blanks(static_cast<std::size_t>(layout[f].length), ' ');
        DBFWriteAttributeDirectly(dbf, r, field, blanks.data());
      } else if (const auto* text = std::get_if<std::string>(&value)) {
        DBFWriteStringAttribute(dbf, r, field, toCodePage(*text, CodePage::Cp852).c_str());
      } else if (const auto* number = std::get_if<double>(&value)) {
        DBFWriteDoubleAttribute(dbf, r, field, *number);
      } else if (const auto* flag = std::get_if<bool>(&value)) {
        DBFWriteLogicalAttribute(dbf, r, field, *flag ? 'T' : 'F');
      } else {
        const auto date = toCivilDate(std::get<DayNumber>(value));
        char stored[16];
        std::snprintf(stored, sizeof stored, "%04d%02d%02d", date->year, date->month, date->day);
        DBFWriteAttributeDirectly(dbf, r, field, stored);
      }
    }
    if (r % 7 == 3) DBFMarkRecordDeleted(dbf, r, 1);
  }
  DBFClose(dbf);
}

std::string isoFromStored(const std::string& stored) {
  return stored.size() == 8 ? stored.substr(0, 4) + "-" + stored.substr(4, 2) + "-" + stored.substr(6, 2) : stored;
}

TEST(InteropShapelib, CountingTableWrittenByShapelibReadsTheSame) {
  const std::vector<FieldShape> layout = testing::countingLayout();
  testing::TempFolder folder;
  const std::string path = folder.path() + "zoredata.dbf";
  writeWithShapelib(path, layout);

  FixedClock clock{CivilDate{2026, 12, 9}};
  TTableRegistry registry(diskFileSystem(), clock);
  auto table = registry.open(path, PagedFileMode::Open, false, true);
  ASSERT_EQ(table->fieldDefs().size(), layout.size());
  EXPECT_EQ(table->recordLength(), 723);
  EXPECT_EQ(table->headerLength(), 1377);
  ASSERT_EQ(table->recordCount(), kRecords);
  for (std::size_t f = 0; f < layout.size(); ++f) {
    const TFieldDef& def = table->fieldDefs()[f];
    EXPECT_EQ(def.FieldName(), layout[f].name);
    EXPECT_EQ(def.NativeFieldType(), layout[f].letter);
    EXPECT_EQ(def.Size(), layout[f].length);
    EXPECT_EQ(def.Prec(), layout[f].decimals);
  }

  DBFHandle dbf = DBFOpen(path.c_str(), "rb");
  ASSERT_NE(dbf, nullptr);
  std::string expectedCsv = "deleted";
  for (const FieldShape& field : layout) expectedCsv += "," + field.name;
  expectedCsv += "\n";
  std::vector<std::uint8_t> record(static_cast<std::size_t>(table->recordLength()));
  for (int r = 0; r < kRecords; ++r) {
    table->readRecord(r + 1, record);
    EXPECT_EQ(record[0] == kDeletedRecord, DBFIsRecordDeleted(dbf, r) != 0) << "record " << r + 1;
    expectedCsv += DBFIsRecordDeleted(dbf, r) ? "*" : "";
    for (std::size_t f = 0; f < layout.size(); ++f) {
      SCOPED_TRACE("record " + std::to_string(r + 1) + " field " + layout[f].name);
      const int field = static_cast<int>(f);
      const FieldValue mine = table->getFieldValue(field, table->fieldDefs()[f].DataType(), record);
      const std::string theirs = DBFReadStringAttribute(dbf, r, field);
      // shapelib calls blank numbers and yes/no values null, but not a blank date.
      const bool empty = DBFIsAttributeNULL(dbf, r, field) != 0 || theirs.empty();
      std::string shown = theirs;
      switch (layout[f].letter) {
        case 'C':
          EXPECT_EQ(hasValue(mine) ? std::get<std::string>(mine) : std::string(), theirs);
          shown = fromCodePage(theirs, CodePage::Cp852);
          break;
        case 'N':
          ASSERT_EQ(hasValue(mine), !empty);
          if (!empty) {
            EXPECT_DOUBLE_EQ(std::get<double>(mine), DBFReadDoubleAttribute(dbf, r, field));
          }
          break;
        case 'L':
          ASSERT_EQ(hasValue(mine), !empty);
          if (!empty) {
            EXPECT_EQ(std::get<bool>(mine), *DBFReadLogicalAttribute(dbf, r, field) == 'T');
          }
          break;
        default:
          ASSERT_EQ(hasValue(mine), !empty);
          shown = empty ? "" : isoFromStored(theirs);
          if (!empty) {
            const auto date = toCivilDate(std::get<DayNumber>(mine));
            ASSERT_TRUE(date.has_value());
            EXPECT_EQ(date->year * 10000 + date->month * 100 + date->day, std::stoi(theirs));
          }
      }
      // Texts holding a comma or a quote are quoted in the dump.
      if (shown.find_first_of(",\"") != std::string::npos) {
        std::string quoted = "\"";
        for (char c : shown) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        shown = quoted + "\"";
      }
      expectedCsv += "," + shown;
    }
    expectedCsv += "\n";
  }
  DBFClose(dbf);
  table->closeTable();

  const std::string out = folder.path() + "dump.csv";
  const int status = std::system((std::string(ZOREN_DBF_PATH) + " dump " + path + " >" + out).c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::ifstream in(out);
  std::ostringstream dumped;
  dumped << in.rdbuf();
  EXPECT_EQ(dumped.str(), expectedCsv);
}

}  // namespace
}  // namespace zoren::storage
