// Writes the seed inputs of the table and index fuzzer into the folder named by its argument:
// sound tables with indexes of one, two and three levels, equal keys, and a few damaged ones.
// Run it again when the input format changes; the files are kept in fuzz/corpus.
#include "fuzz/fuzz_input.h"
#include "storage/common.h"
#include "storage/index_open.h"
#include "storage/table_file.h"
#include "storage/testing/file_doubles.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

using namespace zoren::storage;

// A table of `records` records with the key field first, its index, and the files' bytes.
zoren::fuzz::TableAndIndex build(int records, int distinctKeys) {
  MemoryFileSystem fs;
  FixedClock clock{CivilDate{2026, 12, 9}};
  {
    TTableFile table(fs, clock, "/F/T.dbf", PagedFileMode::Create, true, false);
    TFieldDefs defs;
    defs.add(TFieldDef::forDataSet("TYP", FieldType::String));
    defs.add(TFieldDef::forDataSet("MNOZSTVI", FieldType::Float));
    defs.add(TFieldDef::forDataSet("SPRAVCE", FieldType::Boolean));
    defs.add(TFieldDef::forDataSet("DATUM", FieldType::Date));
    table.createTable(defs);
    openIndex(table, "/F/T.NDX", "TYP", false);
    for (int r = 1; r <= records; ++r) {
      std::vector<std::uint8_t> record = table.blankRecord();
      table.setFieldValue(0, FieldType::String, record, "Z" + std::to_string((r * 7919) % distinctKeys));
      table.setFieldValue(1, FieldType::Float, record, r * 1.25);
      table.setFieldValue(2, FieldType::Boolean, record, r % 2 == 0);
      table.setFieldValue(3, FieldType::Date, record, toDayNumber(CivilDate{2024, 1 + r % 12, 1 + r % 28}));
      if (r % 5 == 0) record[0] = kDeletedRecord;
      table.appendRecord(record);
    }
    table.writeHeader();
  }
  return {fs.bytes("/F/T.DBF"), fs.bytes("/F/T.NDX")};
}

void save(const std::string& folder, const std::string& name, const zoren::fuzz::TableAndIndex& files) {
  const auto bytes = zoren::fuzz::joinInput(files);
  std::ofstream(folder + "/" + name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_corpus FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  save(folder, "empty-table", build(0, 1));
  save(folder, "one-leaf", build(12, 1000));
  save(folder, "two-levels", build(60, 1000));
  save(folder, "three-levels-equal-keys", build(400, 9));

  auto rootBeyondEnd = build(60, 1000);
  putLE32(rootBeyondEnd.index, 0, 999);
  save(folder, "root-beyond-end", rootBeyondEnd);

  auto cycle = build(400, 1000);
  const std::uint32_t root = getLE32(cycle.index, 0);
  const std::uint32_t child = getLE32(cycle.index, 512 * root + 4);
  putLE32(cycle.index, 512 * child + 4, root);
  save(folder, "points-back-up", cycle);

  auto tooManyKeys = build(60, 1000);
  putLE32(tooManyKeys.index, 512 * 1, 4000);
  save(folder, "too-many-keys", tooManyKeys);
  return 0;
}
