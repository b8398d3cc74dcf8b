// A counting table in a temporary program directory, filled with countings by the tests of the
// records windows, and a reader for the table files they leave.
#pragma once

#include "records/tables.h"
#include "storage/file.h"
#include "storage/table_dataset.h"
#include "storage/table_registry.h"

#include <QDate>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace zoren::records::testing {

struct Counting {
  bool sifra = true;
  QDate collected;
  std::string poridil;
  std::string zdroj;
  double zorensuma = 0;
  double bankovky = 0;
};

inline storage::FieldValue dayOf(const QDate& date) {
  return storage::toDayNumber({date.year(), date.month(), date.day()});
}

inline void addCounting(storage::TDataSet& table, const Counting& counting) {
  table.Append();
  table.FieldByName("SIFRA").setAsBoolean(counting.sifra);
  if (counting.collected.isValid()) table.FieldByName("DAT_WORKER").setValue(dayOf(counting.collected));
  table.FieldByName("PORIDIL").setAsString(counting.poridil);
  table.FieldByName("ZDROJ").setAsString(counting.zdroj);
  table.FieldByName("ZORENSUMA").setAsFloat(counting.zorensuma);
  table.FieldByName("BANKOVKY").setAsFloat(counting.bankovky);
  table.Post();
}

// The ZDROJ of every record the table file at `path` shows, in record order; `whole` is false when
// the file cannot be opened as a table.
inline std::vector<std::string> sourcesIn(storage::TTableRegistry& registry, const std::string& directory,
                                          const std::string& path, bool* whole = nullptr) {
  storage::TTableDataset table(registry);
  configureCopyTable(table, directory);
  table.setTableName(path);
  table.setOpenMode(storage::TOpenMode::omNormal);
  std::vector<std::string> rows;
  try {
    table.Open();
    for (table.First(); !table.Eof(); table.Next()) rows.push_back(table.FieldByName("ZDROJ").AsString());
    table.Close();
    if (whole != nullptr) *whole = true;
  } catch (const std::exception&) {
    if (whole != nullptr) *whole = false;
  }
  return rows;
}

// The console's counting and copy tables over the disk in a directory of their own.
class CountingTables {
 public:
  explicit CountingTables(storage::FileSystem& files = storage::diskFileSystem()) : registry(files, clock) {
    configureCountingTable(counting, directory());
    configureCopyTable(copy, directory());
    counting.Open();
  }

  [[nodiscard]] std::string directory() const { return dir.path().toStdString() + "/"; }
  [[nodiscard]] std::vector<std::string> sourcesOf(const std::string& fileName, bool* whole = nullptr) {
    return sourcesIn(registry, directory(), registry.fileSystem().resolveCase(directory() + fileName), whole);
  }

  QTemporaryDir dir;
  storage::FixedClock clock{{2026, 12, 9}};
  storage::TTableRegistry registry;
  storage::TTableDataset counting{registry};
  storage::TTableDataset copy{registry};
};

}  // namespace zoren::records::testing
