// Tables the engine writes, read back by another dBase reader (Debian's python3-dbfread, run
// by the system's Python with text decoded as code page 852): every value must come out the
// same as the engine reads it, deleted records included.
#include "storage/codepage.h"
#include "storage/table_registry.h"
#include "tests/storage/interop_tables.h"
#include "tests/storage/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <sys/wait.h>

namespace zoren::storage {
namespace {

using testing::FieldShape;

// Prints one line per record, live records first and then deleted ones, as
// "<deleted>|<value>|<value>…" with "~" for no value.
constexpr const char* kReader = R"(import sys, dbfread
table = dbfread.DBF(sys.argv[1], encoding='cp852', char_decode_errors='strict')
def text(value):
    if value is None: return '~'
    if isinstance(value, bool): return 'T' if value else 'F'
    if isinstance(value, int): return str(value)
    if isinstance(value, float): return '%.6f' % value
    if hasattr(value, 'isoformat'): return value.isoformat()
    return value
for deleted, records in ((0, table), (1, table.deleted)):
    for record in records:
        print(str(deleted) + '|' + '|'.join(text(v) for v in record.values()))
)";

// The engine's reading in the reader's terms; an empty text field is an empty string there.
std::string engineText(const FieldValue& value, char letter) {
  if (!hasValue(value)) return letter == 'C' ? "" : "~";
  if (const auto* text = std::get_if<std::string>(&value)) return fromCodePage(*text, CodePage::Cp852);
  if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "T" : "F";
  if (const auto* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
  if (const auto* real = std::get_if<double>(&value)) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6f", *real);
    return buffer;
  }
  const auto date = toCivilDate(std::get<DayNumber>(value));
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date->year, date->month, date->day);
  return buffer;
}

std::string runReader(const std::string& folder, const std::string& table) {
  const std::string script = folder + "reader.py";
  const std::string output = folder + "reader.out";
  std::ofstream(script) << kReader;
  const std::string command = "/usr/bin/python3 " + script + " " + table + " >" + output;
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the reader failed on " << table;
  std::ifstream in(output);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct LayoutCase {
  const char* name;
  std::vector<FieldShape> layout;
};

TEST(InteropDbfread, EveryTableLayoutReadsTheSameInAnotherReader) {
  const std::vector<LayoutCase> layouts = {{"makac", testing::workersLayout()},
                                           {"zdroj", testing::sourcesLayout()},
                                           {"zoredata", testing::countingLayout()}};
  testing::TempFolder folder;
  FixedClock clock{CivilDate{2026, 12, 9}};
  TTableRegistry registry(diskFileSystem(), clock);

  for (const LayoutCase& layout : layouts) {
    SCOPED_TRACE(layout.name);
    auto table = registry.open(folder.path() + layout.name + ".dbf", PagedFileMode::Create, true, false);
    table->createTable(testing::fieldDefsOf(layout.layout));
    std::string live;
    std::string deleted;
    for (int r = 1; r <= 25; ++r) {
      std::vector<std::uint8_t> record = table->blankRecord();
      for (std::size_t f = 0; f < layout.layout.size(); ++f) {
        FieldValue value = testing::sampleValue(layout.layout[f], r, static_cast<int>(f));
        if (auto* text = std::get_if<std::string>(&value)) *text = toCodePage(*text, CodePage::Cp852);
        table->setFieldValue(static_cast<int>(f), table->fieldDefs()[f].DataType(), record, value);
      }
      if (r % 6 == 0) record[0] = kDeletedRecord;
      table->appendRecord(record);

      std::string line = r % 6 == 0 ? "1" : "0";
      for (std::size_t f = 0; f < layout.layout.size(); ++f) {
        line += "|" + engineText(table->getFieldValue(static_cast<int>(f), table->fieldDefs()[f].DataType(), record),
                                 layout.layout[f].letter);
      }
      (r % 6 == 0 ? deleted : live) += line + "\n";
    }
    table->writeHeader();
    const std::string path = table->fileName();
    table->closeTable();
    EXPECT_EQ(runReader(folder.path(), path), live + deleted);
  }
}

}  // namespace
}  // namespace zoren::storage
