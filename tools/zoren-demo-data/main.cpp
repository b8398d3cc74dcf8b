// zoren-demo-data: puts a few coin sources and one worker into the tables of a program directory,
// so that a console started there for a demonstration has something to count. The sources and
// workers windows of the console do the same by hand; this is only for trying the console out.
//
//   zoren-demo-data DIRECTORY
//
// Tables that do not exist are created; sources and workers already there are kept, and a name
// that is already there is not added again.
#include "records/tables.h"
#include "storage/messages.h"
#include "storage/table_dataset.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

namespace sources_table = zoren::records::sources_table;
namespace workers_table = zoren::records::workers_table;
using zoren::storage::FieldValue;
using zoren::storage::TTableDataset;

struct DemoSource {
  const char* typ;
  const char* place;
  const char* brand;
};

constexpr DemoSource kSources[] = {
    {"Automat 1", "Hala A, u vchodu", "Kávomat"},
    {"Automat 2", "Hala B, 1. patro", "Nápoje"},
    {"Pokladna 3", "Prodejna", "Pokladna"},
};

// Appends a row unless the key field already holds `key`.
template <typename Fill>
void addUnlessPresent(TTableDataset& table, const char* keyField, const char* key, Fill fill) {
  if (table.Locate(keyField, {FieldValue(std::string(key))}, {})) return;
  table.Append();
  table.FieldByName(keyField).setAsString(key);
  fill(table);
  table.Post();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]) == "--help") {
    std::fprintf(argc == 2 ? stdout : stderr,
                 "usage: zoren-demo-data DIRECTORY\n"
                 "Adds demonstration coin sources and the worker \"Novák\" "
                 "(password \"heslo\") to the console's tables in DIRECTORY.\n");
    return argc == 2 ? 0 : 2;
  }
  std::string directory = argv[1];
  if (directory.back() != '/') directory += '/';
  try {
    TTableDataset sources;
    zoren::records::configureSourcesTable(sources, directory);
    sources.Open();
    for (const DemoSource& source : kSources) {
      addUnlessPresent(sources, sources_table::kTyp, source.typ, [&](TTableDataset& row) {
        row.FieldByName(sources_table::kUmistneni).setAsString(source.place);
        row.FieldByName(sources_table::kZnacka).setAsString(source.brand);
      });
    }
    sources.Close();

    TTableDataset workers;
    zoren::records::configureWorkersTable(workers, directory);
    workers.Open();
    addUnlessPresent(workers, workers_table::kJmeno, "Novák", [](TTableDataset& row) {
      row.FieldByName(workers_table::kHeslo).setAsString("heslo");
      row.FieldByName(workers_table::kSpravce).setAsBoolean(true);
    });
    workers.Close();
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "zoren-demo-data: %s\n", failure.what());
    return 1;
  }
  return 0;
}
