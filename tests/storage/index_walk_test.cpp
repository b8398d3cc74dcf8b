// Walking a table in index order while its records are read ahead: the rows, their order and
// their values are what each step finds in the files at that moment, whatever was read ahead
// before. The same cases run on the real disk (records copied out of a mapping of the file) and
// on the in-memory disk (records read one at a time).
#include "storage/common.h"
#include "storage/messages.h"
#include "storage/table_dataset.h"
#include "storage/testing/file_doubles.h"
#include "tests/storage/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace zoren::storage {
namespace {

// Eight people; in JMENO order, equal names in record order: A2 A4 A7 B1 B5 C3 C8 D6.
constexpr const char* kNames[] = {"B", "A", "C", "A", "B", "D", "A", "C"};
constexpr std::size_t kHeaderLength = 32 * 2 + 33;

// The cases below reach into the fixture: its members are public.
class IndexWalkTest : public ::testing::TestWithParam<bool> {
 public:
  IndexWalkTest() : registry(onDisk() ? diskFileSystem() : memory, clock) {
    configure(people);
    configure(other);
    people.Open();
    for (std::size_t i = 0; i < std::size(kNames); ++i) append(people, kNames[i], static_cast<int>(i + 1));
    people.setIndexName("JMENO");
    for (const auto& def : *people.TableFieldDefs()) recordLength += static_cast<std::size_t>(def.Size());
  }

  bool onDisk() const { return GetParam(); }
  std::string folder() const { return onDisk() ? temp.path() : "/prog/"; }

  void configure(TTableDataset& ds) {
    ds.setProgramDirectory(folder());
    ds.setTableName("lide.dbf");
    ds.addField("JMENO", FieldType::String, 10);
    ds.addField("CASTKA", FieldType::Float);
    ds.addIndex("JMENO", "JMENO");
  }

  static void append(TTableDataset& ds, const std::string& name, int amount) {
    ds.Append();
    ds.FieldByName("JMENO").setAsString(name);
    ds.FieldByName("CASTKA").setAsFloat(amount);
    ds.Post();
  }

  // Through the other handle: record r gets name and amount (an empty name keeps the name).
  void changeThroughOther(std::int32_t r, const std::string& name, int amount) {
    if (!other.Active()) other.Open();
    other.setRecNo(r);
    other.Edit();
    if (!name.empty()) other.FieldByName("JMENO").setAsString(name);
    other.FieldByName("CASTKA").setAsFloat(amount);
    other.Post();
  }

  void appendThroughOther(const std::string& name, int amount) {
    if (!other.Active()) other.Open();
    append(other, name, amount);
  }

  void deleteThroughOther(std::int32_t r) {
    if (!other.Active()) other.Open();
    other.setRecNo(r);
    other.Delete();
  }

  // Another program cuts the table file to its header and `records` and a half records.
  void cutTable(std::size_t records) {
    const std::string path = folder() + "LIDE.DBF";
    const std::size_t length = kHeaderLength + records * recordLength + recordLength / 2;
    if (onDisk()) {
      std::filesystem::resize_file(path, length);
    } else {
      auto bytes = memory.bytes(path);
      bytes.resize(length);
      memory.setBytes(path, bytes);
    }
  }

  // Another program makes the index's fourth entry name record 99 (the root leaf of eight keys).
  void pointIndexEntryBeyondTable() {
    const std::string path = folder() + "JMENO.NDX";
    const std::size_t offset = 512 + 4 + 3 * (10 + 8) + 4;
    if (onDisk()) {
      std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
      file.seekp(static_cast<std::streamoff>(offset));
      const char record[4] = {99, 0, 0, 0};
      file.write(record, 4);
    } else {
      auto bytes = memory.bytes(path);
      putLE32(bytes, offset, 99);
      memory.setBytes(path, bytes);
    }
  }

  std::string row() {
    return people.FieldByName("JMENO").AsString() + std::to_string(people.FieldByName("CASTKA").AsInteger());
  }

  std::size_t recordLength = 1;
  testing::TempFolder temp;
  MemoryFileSystem memory;
  FixedClock clock{CivilDate{2026, 12, 13}};
  TTableRegistry registry;
  TTableDataset people{registry};
  TTableDataset other{registry};
};

struct WalkCase {
  const char* name;
  std::function<void(IndexWalkTest&)> before;  // before the table is opened for the walk
  int atRow;                                   // the action runs after the walk has read this row (1-based)
  std::function<void(IndexWalkTest&)> action;
  std::vector<std::string> rows;
  const char* error;  // "index", "table" or null
};

const std::vector<WalkCase>& walkCases() {
  static const std::vector<WalkCase> cases = {
      {"every row, equal keys in record order", {}, 0, {}, {"A2", "A4", "A7", "B1", "B5", "C3", "C8", "D6"}, nullptr},
      {"a deleted row hidden",
       [](IndexWalkTest& t) { t.deleteThroughOther(4); },
       0,
       {},
       {"A2", "A7", "B1", "B5", "C3", "C8", "D6"},
       nullptr},
      {"a deleted row shown",
       [](IndexWalkTest& t) {
         t.deleteThroughOther(4);
         t.people.setShowDeleted(true);
       },
       0,
       {},
       {"A2", "A4", "A7", "B1", "B5", "C3", "C8", "D6"},
       nullptr},
      {"a filter",
       [](IndexWalkTest& t) {
         t.people.OnFilterRecord = [](TDataSet& ds, bool& accept) {
           accept = ds.FieldByName("CASTKA").AsInteger() % 2 == 1;
         };
         t.people.setFiltered(true);
       },
       0,
       {},
       {"A7", "B1", "B5", "C3"},
       nullptr},
      {"another handle edits a row read ahead",
       {},
       2,
       [](IndexWalkTest& t) { t.changeThroughOther(5, "", 50); },
       {"A2", "A4", "A7", "B1", "B50", "C3", "C8", "D6"},
       nullptr},
      {"another handle deletes a row read ahead",
       {},
       2,
       [](IndexWalkTest& t) { t.deleteThroughOther(8); },
       {"A2", "A4", "A7", "B1", "B5", "C3", "D6"},
       nullptr},
      // The walk keeps to the entries of the index page it stands on, as it always has: a key
      // another handle changes there moves only for later walks, but the row shows its new values.
      {"another handle changes the key of a row ahead",
       {},
       2,
       [](IndexWalkTest& t) { t.changeThroughOther(6, "A", 60); },
       {"A2", "A4", "A7", "B1", "B5", "C3", "C8", "A60"},
       nullptr},
      {"another handle appends a row",
       {},
       2,
       [](IndexWalkTest& t) { t.appendThroughOther("B", 9); },
       {"A2", "A4", "A7", "B1", "B5", "C3", "C8", "D6"},
       nullptr},
      {"this handle edits the row it stands on and walks on",
       {},
       2,
       [](IndexWalkTest& t) {
         t.people.Edit();
         t.people.FieldByName("CASTKA").setAsFloat(40);
         t.people.Post();
         t.people.Prior();
       },
       {"A2", "A4", "A40", "A7", "B1", "B5", "C3", "C8", "D6"},
       nullptr},
      {"this handle moves the row it stands on to a later key",
       {},
       2,
       [](IndexWalkTest& t) {
         t.people.Edit();
         t.people.FieldByName("JMENO").setAsString("C");
         t.people.Post();
       },
       {"A2", "A4", "C8", "D6"},
       nullptr},
      {"this handle appends a row during the walk",
       {},
       2,
       [](IndexWalkTest& t) { IndexWalkTest::append(t.people, "A", 9); },
       {"A2", "A4", "B1", "B5", "C3", "C8", "D6"},
       nullptr},
      {"the table cut short by another program (its index built anew)",
       [](IndexWalkTest& t) { t.cutTable(6); },
       0,
       {},
       {"A2", "A4", "B1", "B5", "C3", "D6"},
       nullptr},
      {"an index entry beyond the table",
       [](IndexWalkTest& t) { t.pointIndexEntryBeyondTable(); },
       0,
       {},
       {"A2", "A4", "A7"},
       "index"},
  };
  return cases;
}

TEST_P(IndexWalkTest, EachStepShowsTheFilesAsTheyAreThen) {
  people.Close();
  for (const WalkCase& c : walkCases()) {
    SCOPED_TRACE(c.name);
    people.setShowDeleted(false);
    people.setFiltered(false);
    people.OnFilterRecord = nullptr;
    if (c.before) c.before(*this);
    ASSERT_NO_THROW(people.Open());
    std::vector<std::string> rows;
    std::string error = "none";
    try {
      int read = 0;
      for (people.First(); !people.Eof(); people.Next()) {
        rows.push_back(row());
        if (++read == c.atRow) c.action(*this);
      }
    } catch (const EIndexError&) {
      error = "index";
    } catch (const ETableFileError&) {
      error = "table";
    }
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(error, c.error ? c.error : "none");

    // Every case starts again from the eight people.
    people.Close();
    other.Close();
    people.CreateTable();
    people.Open();
    people.setIndexName("");
    for (std::size_t i = 0; i < std::size(kNames); ++i) append(people, kNames[i], static_cast<int>(i + 1));
    people.setIndexName("JMENO");
    people.Close();
  }
}

INSTANTIATE_TEST_SUITE_P(Disks, IndexWalkTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& disk) { return disk.param ? "OnDisk" : "InMemory"; });

}  // namespace
}  // namespace zoren::storage
