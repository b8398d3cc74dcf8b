// The storage engine at the sizes a cash office reaches (10,000, 100,000 and 1,000,000 counting
// records of 723 bytes, 200 sources, five years of dates), beside shapelib doing the same work
// and beside lower bounds written here: a streamed byte loop for writing and reading, an
// in-memory sort of the keys, a bulk bottom-up NDX writer and a plain file copy. Every figure is
// read as a ratio to its bound (and to shapelib) from the same run: bench/storage_ratios.py
// prints them, scripts/bench-storage.sh runs both.
//
// Names are work/implementation/records. The 1,000,000-record cases are the slow ones; a
// filter such as --benchmark_filter='/(10000|100000)$' leaves them out.
//
// Each run also reports how far the resident memory rose above where it began
// (peak_rss_growth_kb), which stays flat in the table's size when buffers are streamed.
//
// Files go to $ZOREN_BENCH_DIR (default: a fresh folder under /tmp). Appends run as bulk work
// does (syncing deferred to the end, appends held back and written a block at a time); every
// implementation and bound syncs once at the end.
//
// The save cases post countings one at a time into the counting table with its index open, as
// the console saves them, on a real file system ($ZOREN_SAVE_DIR, default /var/tmp): each post
// synced, beside the same posts with the syncs left out.
#include "bench/peak_memory.h"
#include "records/tables.h"
#include "storage/common.h"
#include "storage/index_check.h"
#include "storage/index_open.h"
#include "storage/table_dataset.h"
#include "storage/table_registry.h"
#include "storage/testing/file_doubles.h"

#include <benchmark/benchmark.h>
#include <shapefil.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace zoren;
using bench::PeakMemory;
using storage::FieldValue;

constexpr std::size_t kBlockBytes = 256 * 1024;
constexpr int kSources = 200;
constexpr int kWorkers = 12;
constexpr int kDays = 5 * 365 + 1;

std::string benchDirectory() {
  static const std::string directory = [] {
    const char* chosen = std::getenv("ZOREN_BENCH_DIR");
    std::string path = chosen ? chosen : (std::filesystem::temp_directory_path() / "zoren-storage-bench").string();
    std::filesystem::create_directories(path);
    return path + "/";
  }();
  return directory;
}

std::uint32_t mix(std::uint32_t record, std::uint32_t field) {
  std::uint32_t x = record * 2654435761u ^ (field + 1) * 40503u;
  x ^= x >> 15;
  x *= 2246822519u;
  x ^= x >> 13;
  return x;
}

std::string sourceName(std::uint32_t record) {
  char text[24];
  std::snprintf(text, sizeof text, "Pokladna %03u", mix(record, 99) % kSources);
  return text;
}

// Field f of counting record r (1-based) of a table of total records: the countings of five
// years in date order, each from one of 200 sources and one of 12 workers, counts in the floats.
FieldValue sampleValue(const storage::TFieldDef& def, int f, int r, int total) {
  const auto record = static_cast<std::uint32_t>(r);
  switch (def.NativeFieldType()) {
    case 'C':
      if (def.FieldName() == "ZDROJ") return sourceName(record);
      if (def.FieldName() == "PORIDIL") return "Pracovnik " + std::to_string(mix(record, 98) % kWorkers);
      if (def.FieldName() == "POZNAMKA" && r % 10 == 0) return std::string("Kontrola pokladny");
      return std::string();
    case 'D':
      return storage::DayNumber{storage::toDayNumber({2021, 1, 1}).value +
                                static_cast<std::int32_t>(std::int64_t{r} * kDays / std::max(total, 1))};
    case 'L': return (mix(record, static_cast<std::uint32_t>(f)) & 1) != 0;
    default: return static_cast<double>(mix(record, static_cast<std::uint32_t>(f)) % 20000);
  }
}

// The counting table's field list, as the console defines it.
const storage::TFieldDefs& countingFields() {
  static const storage::TFieldDefs defs = [] {
    storage::TTableDataset table;
    records::configureCountingTable(table, benchDirectory());
    table.setTableName(benchDirectory() + "fields.dbf");
    table.clearIndexes();
    table.CreateTable();
    table.Open();
    storage::TFieldDefs fields = *table.TableFieldDefs();
    table.Close();
    return fields;
  }();
  return defs;
}

// The engine keeps file names in upper case; every file here is named so.
std::string tablePath(const std::string& name) { return benchDirectory() + storage::toUpperAscii(name); }

void removeFile(const std::string& path) { std::filesystem::remove(path); }

// ---- the engine ----------------------------------------------------------------------------

storage::TTableRegistry& registry() {
  static storage::TTableRegistry instance(storage::diskFileSystem(), storage::systemClock());
  return instance;
}

void appendThroughTableFile(const std::string& path, int records) {
  auto table = registry().open(path, storage::PagedFileMode::Create, true, false);
  table->createTable(countingFields());
  table->setSyncDeferred(true);
  table->setAppendsHeld(true);
  const storage::TFieldDefs& defs = table->fieldDefs();
  std::vector<std::uint8_t> record;
  for (int r = 1; r <= records; ++r) {
    record = table->blankRecord();
    for (std::size_t f = 0; f < defs.size(); ++f) {
      table->setFieldValue(static_cast<int>(f), defs[f].DataType(), record,
                           sampleValue(defs[f], static_cast<int>(f), r, records));
    }
    table->appendRecord(record);
  }
  table->syncAll();
  table->closeTable();
}

// The counting table of `records` records, written once per size and reused.
const std::string& sourceTable(int records) {
  static std::map<int, std::string> made;
  auto found = made.find(records);
  if (found != made.end()) return found->second;
  const std::string path = tablePath("source" + std::to_string(records) + ".dbf");
  appendThroughTableFile(path, records);
  return made.emplace(records, path).first->second;
}

// The console's counting table dataset on the table at path.
std::unique_ptr<storage::TTableDataset> countingDataset(const std::string& path, bool withIndex) {
  auto table = std::make_unique<storage::TTableDataset>(registry());
  records::configureCountingTable(*table, benchDirectory());
  table->setTableName(path);
  if (!withIndex) table->clearIndexes();
  return table;
}

void decodeEveryField(storage::TTableFile& table, std::span<const std::uint8_t> record) {
  const storage::TFieldDefs& defs = table.fieldDefs();
  for (std::size_t f = 0; f < defs.size(); ++f) {
    benchmark::DoNotOptimize(table.getFieldValue(static_cast<int>(f), defs[f].DataType(), record));
  }
}

void readEveryField(storage::TTableDataset& table) {
  for (const auto& field : table.Fields()) benchmark::DoNotOptimize(field->Value());
}

// ---- shapelib --------------------------------------------------------------------------------

DBFHandle createShapelibTable(const std::string& path) {
  DBFHandle dbf = DBFCreate(path.c_str());
  for (const auto& def : countingFields()) {
    DBFAddNativeFieldType(dbf, def.FieldName().c_str(), def.NativeFieldType(), def.Size(), def.Prec());
  }
  return dbf;
}

void writeShapelibValue(DBFHandle dbf, int row, int field, const FieldValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) {
    DBFWriteStringAttribute(dbf, row, field, text->c_str());
  } else if (const auto* day = std::get_if<storage::DayNumber>(&value)) {
    const auto date = storage::toCivilDate(*day).value_or(storage::CivilDate{});
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d%02d%02d", date.year, date.month, date.day);
    DBFWriteStringAttribute(dbf, row, field, digits);
  } else if (const auto* flag = std::get_if<bool>(&value)) {
    DBFWriteLogicalAttribute(dbf, row, field, *flag ? 'T' : 'F');
  } else {
    DBFWriteDoubleAttribute(dbf, row, field, std::get<double>(value));
  }
}

void readShapelibRow(DBFHandle dbf, int row) {
  const int fields = DBFGetFieldCount(dbf);
  for (int f = 0; f < fields; ++f) {
    switch (DBFGetNativeFieldType(dbf, f)) {
      case 'N':
      case 'F': benchmark::DoNotOptimize(DBFReadDoubleAttribute(dbf, row, f)); break;
      case 'L': benchmark::DoNotOptimize(DBFReadLogicalAttribute(dbf, row, f)); break;
      default: benchmark::DoNotOptimize(std::string(DBFReadStringAttribute(dbf, row, f))); break;
    }
  }
}

// ---- lower bounds --------------------------------------------------------------------------

struct PosixFile {
  int fd;
  PosixFile(const std::string& path, int flags) : fd(::open(path.c_str(), flags, 0644)) {
    if (fd < 0) std::abort();
  }
  ~PosixFile() { ::close(fd); }
  void write(const std::uint8_t* data, std::size_t size) {
    if (::write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
  }
  std::size_t read(std::uint8_t* data, std::size_t size) {
    const ssize_t got = ::read(fd, data, size);
    if (got < 0) std::abort();
    return static_cast<std::size_t>(got);
  }
};

std::size_t recordLength() { return static_cast<std::size_t>(countingFields().recordLength()); }
std::size_t headerLength() { return 32 * countingFields().size() + 33; }

// Writes a header's worth of bytes and then the records, one block at a time, one sync.
void byteLoopWrite(const std::string& path, int records) {
  PosixFile file(path, O_WRONLY | O_CREAT | O_TRUNC);
  std::vector<std::uint8_t> block(kBlockBytes);
  std::vector<std::uint8_t> header(headerLength(), 0);
  file.write(header.data(), header.size());
  const std::size_t length = recordLength();
  std::size_t used = 0;
  for (int r = 0; r < records; ++r) {
    if (used + length > block.size()) {
      file.write(block.data(), used);
      used = 0;
    }
    std::memset(block.data() + used, ' ' + (r & 7), length);
    used += length;
  }
  file.write(block.data(), used);
  ::fsync(file.fd);
}

// Reads the file a block at a time and touches every byte.
std::uint64_t byteLoopRead(const std::string& path) {
  PosixFile file(path, O_RDONLY);
  std::vector<std::uint8_t> block(kBlockBytes);
  std::uint64_t sum = 0;
  for (std::size_t got; (got = file.read(block.data(), block.size())) > 0;) {
    for (std::size_t i = 0; i < got; ++i) sum += block[i];
  }
  return sum;
}

// A 20-byte key as three big-endian words (the last one padded), so that sorting compares
// integers, and its record number.
struct KeyEntry {
  std::array<std::uint64_t, 3> words;
  std::uint32_t record;

  friend bool operator<(const KeyEntry& a, const KeyEntry& b) {
    if (a.words != b.words) return a.words < b.words;
    return a.record < b.record;
  }
  void keyBytes(std::uint8_t* out) const {
    for (std::size_t i = 0; i < 20; ++i) out[i] = static_cast<std::uint8_t>(words[i / 8] >> (56 - 8 * (i % 8)));
  }
};

// Streams the table and sorts its ZDROJ keys with their record numbers.
std::vector<KeyEntry> sortedKeys(const std::string& path, int records) {
  const auto& zdroj = countingFields()[static_cast<std::size_t>(countingFields().indexOf("ZDROJ"))];
  const auto offset = static_cast<std::size_t>(zdroj.Offset());
  PosixFile file(path, O_RDONLY);
  const std::size_t length = recordLength();
  std::vector<std::uint8_t> block(kBlockBytes / length * length);
  std::vector<KeyEntry> keys(static_cast<std::size_t>(records));
  ::lseek(file.fd, static_cast<off_t>(headerLength()), SEEK_SET);
  std::size_t next = 0;
  for (std::size_t got; next < keys.size() && (got = file.read(block.data(), block.size())) > 0;) {
    for (std::size_t at = 0; at + length <= got && next < keys.size(); at += length, ++next) {
      const std::uint8_t* key = block.data() + at + offset;
      keys[next].words = {};
      for (std::size_t i = 0; i < 20; ++i) keys[next].words[i / 8] |= std::uint64_t{key[i]} << (56 - 8 * (i % 8));
      keys[next].record = static_cast<std::uint32_t>(next + 1);
    }
  }
  std::sort(keys.begin(), keys.end());
  return keys;
}

// The sorted keys written as an NDX tree bottom-up: full leaves of 18 keys, inner pages of 19
// children, one write per block of pages, one sync.
void bulkNdxWrite(const std::string& table, const std::string& index, int records) {
  const std::vector<KeyEntry> keys = sortedKeys(table, records);
  constexpr std::size_t kPage = 512;
  constexpr std::size_t kEntry = 28;
  constexpr std::size_t kLeafKeys = 18;
  PosixFile file(index, O_WRONLY | O_CREAT | O_TRUNC);
  std::vector<std::uint8_t> header(kPage, 0);
  file.write(header.data(), kPage);
  std::vector<std::uint8_t> block;
  std::uint32_t nextPage = 1;
  const auto addPage = [&](const std::uint8_t* page) {
    block.insert(block.end(), page, page + kPage);
    if (block.size() >= kBlockBytes) {
      file.write(block.data(), block.size());
      block.clear();
    }
    return nextPage++;
  };
  struct Child {
    std::uint32_t page;
    const KeyEntry* highest;
  };
  std::vector<Child> level;
  std::array<std::uint8_t, kPage> page{};
  for (std::size_t first = 0; first < keys.size(); first += kLeafKeys) {
    const std::size_t count = std::min(kLeafKeys, keys.size() - first);
    page.fill(0);
    std::memcpy(page.data(), &count, 4);
    for (std::size_t j = 0; j < count; ++j) {
      std::memcpy(page.data() + 4 + j * kEntry + 4, &keys[first + j].record, 4);
      keys[first + j].keyBytes(page.data() + 4 + j * kEntry + 8);
    }
    level.push_back({addPage(page.data()), &keys[first + count - 1]});
  }
  while (level.size() > 1) {
    std::vector<Child> above;
    for (std::size_t first = 0; first < level.size(); first += kLeafKeys + 1) {
      const std::size_t count = std::min(kLeafKeys + 1, level.size() - first);
      page.fill(0);
      const std::size_t keyCount = count - 1;
      std::memcpy(page.data(), &keyCount, 4);
      for (std::size_t j = 0; j < count; ++j) {
        std::memcpy(page.data() + 4 + j * kEntry, &level[first + j].page, 4);
        if (j + 1 < count) level[first + j].highest->keyBytes(page.data() + 4 + j * kEntry + 8);
      }
      above.push_back({addPage(page.data()), level[first + count - 1].highest});
    }
    level = std::move(above);
  }
  file.write(block.data(), block.size());
  ::pwrite(file.fd, &level.front().page, 4, 0);
  ::fsync(file.fd);
}

void plainCopy(const std::string& from, const std::string& to) {
  PosixFile in(from, O_RDONLY);
  PosixFile out(to, O_WRONLY | O_CREAT | O_TRUNC);
  std::vector<std::uint8_t> block(4 * kBlockBytes);
  for (std::size_t got; (got = in.read(block.data(), block.size())) > 0;) out.write(block.data(), got);
  ::fsync(out.fd);
}

int records(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

void finish(benchmark::State& state, const PeakMemory& peak) {
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["peak_rss_growth_kb"] = peak.growthKb();
}

// ---- write -----------------------------------------------------------------------------------

void writeBoundByteLoop(benchmark::State& state) {
  const std::string path = tablePath("write-bound.dbf");
  const PeakMemory peak;
  for (auto _ : state) byteLoopWrite(path, records(state));
  finish(state, peak);
}

void writeEngineTableFile(benchmark::State& state) {
  const std::string path = tablePath("write-table.dbf");
  const PeakMemory peak;
  for (auto _ : state) appendThroughTableFile(path, records(state));
  finish(state, peak);
}

void writeEngineDataset(benchmark::State& state) {
  const std::string path = tablePath("write-dataset.dbf");
  const PeakMemory peak;
  for (auto _ : state) {
    auto table = countingDataset(path, false);
    table->CreateTable();
    table->setDeferSync(true);
    table->Open();
    std::vector<storage::TField*> fields;
    for (const auto& def : table->FieldDefs()) fields.push_back(&table->FieldByName(def.FieldName()));
    const storage::TFieldDefs& defs = table->FieldDefs();
    const int total = records(state);
    for (int r = 1; r <= total; ++r) {
      table->Append();
      for (std::size_t f = 0; f < fields.size(); ++f) {
        fields[f]->setValue(sampleValue(defs[f], static_cast<int>(f), r, total));
      }
      table->Post();
    }
    table->Close();
  }
  finish(state, peak);
}

void writeShapelib(benchmark::State& state) {
  const std::string path = tablePath("write-shapelib.dbf");
  const storage::TFieldDefs& defs = countingFields();
  const PeakMemory peak;
  for (auto _ : state) {
    DBFHandle dbf = createShapelibTable(path);
    const int total = records(state);
    for (int r = 1; r <= total; ++r) {
      for (std::size_t f = 0; f < defs.size(); ++f) {
        writeShapelibValue(dbf, r - 1, static_cast<int>(f), sampleValue(defs[f], static_cast<int>(f), r, total));
      }
    }
    DBFClose(dbf);
  }
  finish(state, peak);
}

// ---- read ------------------------------------------------------------------------------------

void readBoundByteLoop(benchmark::State& state) {
  const std::string& path = sourceTable(records(state));
  const PeakMemory peak;
  for (auto _ : state) benchmark::DoNotOptimize(byteLoopRead(path));
  finish(state, peak);
}

void readEngineTableFile(benchmark::State& state) {
  const std::string& path = sourceTable(records(state));
  const PeakMemory peak;
  for (auto _ : state) {
    auto table = registry().open(path, storage::PagedFileMode::Open, false, true);
    std::vector<std::uint8_t> record(static_cast<std::size_t>(table->recordLength()));
    for (std::int32_t r = 1, count = table->recordCount(); r <= count; ++r) {
      table->readRecord(r, record);
      decodeEveryField(*table, record);
    }
    table->closeTable();
  }
  finish(state, peak);
}

void readEngineDataset(benchmark::State& state) {
  const std::string& path = sourceTable(records(state));
  const PeakMemory peak;
  for (auto _ : state) {
    auto table = countingDataset(path, false);
    table->setReadOnly(true);
    table->Open();
    for (table->First(); !table->Eof(); table->Next()) readEveryField(*table);
    table->Close();
  }
  finish(state, peak);
}

void readShapelib(benchmark::State& state) {
  const std::string& path = sourceTable(records(state));
  const PeakMemory peak;
  for (auto _ : state) {
    DBFHandle dbf = DBFOpen(path.c_str(), "rb");
    for (int r = 0, count = DBFGetRecordCount(dbf); r < count; ++r) readShapelibRow(dbf, r);
    DBFClose(dbf);
  }
  finish(state, peak);
}

// ---- index build -----------------------------------------------------------------------------

void indexBuildBoundKeySort(benchmark::State& state) {
  const std::string& path = sourceTable(records(state));
  const PeakMemory peak;
  for (auto _ : state) benchmark::DoNotOptimize(sortedKeys(path, records(state)).data());
  finish(state, peak);
}

void indexBuildBoundBulkWriter(benchmark::State& state) {
  const std::string& path = sourceTable(records(state));
  const PeakMemory peak;
  for (auto _ : state) bulkNdxWrite(path, tablePath("bound.ndx"), records(state));
  finish(state, peak);
}

void indexBuildEngine(benchmark::State& state) {
  const std::string& path = sourceTable(records(state));
  const PeakMemory peak;
  for (auto _ : state) {
    auto table = registry().open(path, storage::PagedFileMode::Open, false, true);
    storage::openIndex(*table, tablePath("ENGINE.NDX"), "ZDROJ", true);
    table->closeTable();
  }
  finish(state, peak);
}

// ---- walk in index order ---------------------------------------------------------------------

// The source table with its ZDROJ index beside it (built once).
const std::string& indexedTable(int count) {
  const std::string& path = sourceTable(count);
  auto table = registry().open(path, storage::PagedFileMode::Open, false, true);
  storage::openIndex(*table, tablePath("ZDROJ.NDX"), "ZDROJ", true);
  table->closeTable();
  return path;
}

// Every byte of the record added up, as the read bound does with the file's bytes.
std::uint64_t addUp(std::span<const std::uint8_t> record) {
  std::uint64_t sum = 0;
  for (const std::uint8_t byte : record) sum += byte;
  return sum;
}

// The walk itself: the index's cursor and the table file, every record's bytes added up as the
// read bound adds up the file's. Its own memory (anonymous, the read-ahead) is measured apart
// from the mapped file's pages, which the resident set counts too.
void walkEngineTableFile(benchmark::State& state) {
  const std::string& path = indexedTable(records(state));
  const PeakMemory peak;
  double ownGrowthKb = 0;
  for (auto _ : state) {
    auto table = registry().open(path, storage::PagedFileMode::Open, false, true);
    auto cursor = storage::openIndex(*table, tablePath("ZDROJ.NDX"), "ZDROJ", false).makeCursor();
    std::vector<std::uint8_t> record(static_cast<std::size_t>(table->recordLength()));
    std::uint64_t sum = 0;
    for (cursor->first(); cursor->next();) {
      table->readRecord(cursor->recordNumber(), record, cursor->recordsAhead());
      sum += addUp(record);
    }
    benchmark::DoNotOptimize(sum);
    ownGrowthKb = peak.anonymousGrowthKb();
    table->closeTable();
  }
  finish(state, peak);
  state.counters["own_memory_growth_kb"] = ownGrowthKb;
}

// The console's way: every row of the dataset in ZDROJ order and every field read, the same work
// as read/engine_dataset does in record order.
void walkEngineDataset(benchmark::State& state) {
  const std::string& path = indexedTable(records(state));
  const PeakMemory peak;
  double ownGrowthKb = 0;
  for (auto _ : state) {
    auto table = countingDataset(path, true);
    table->setIndexName("ZDROJ");
    table->Open();
    for (table->First(); !table->Eof(); table->Next()) readEveryField(*table);
    ownGrowthKb = peak.anonymousGrowthKb();
    table->Close();
  }
  finish(state, peak);
  state.counters["own_memory_growth_kb"] = ownGrowthKb;
}

// ---- copy into a new table (the backup's path) -----------------------------------------------

void copyBoundPlainCopy(benchmark::State& state) {
  const std::string& path = sourceTable(records(state));
  const PeakMemory peak;
  for (auto _ : state) plainCopy(path, tablePath("copy-bound.dbf"));
  finish(state, peak);
}

void copyEngineDataset(benchmark::State& state) {
  const std::string& path = sourceTable(records(state));
  const std::string target = tablePath("copy-dataset.dbf");
  const PeakMemory peak;
  for (auto _ : state) {
    auto from = countingDataset(path, false);
    from->Open();
    storage::TTableDataset to(registry());
    to.setTableName(target);
    to.setDeferSync(true);
    from->CopyRecordsTo(to, [](std::int32_t, std::int32_t) {});
    to.Close();
    from->Close();
  }
  finish(state, peak);
}

void copyShapelib(benchmark::State& state) {
  const std::string& path = sourceTable(records(state));
  const PeakMemory peak;
  for (auto _ : state) {
    DBFHandle in = DBFOpen(path.c_str(), "rb");
    DBFHandle out = DBFCloneEmpty(in, tablePath("copy-shapelib.dbf").c_str());
    std::vector<char> tuple(recordLength());
    for (int r = 0, count = DBFGetRecordCount(in); r < count; ++r) {
      std::memcpy(tuple.data(), DBFReadTuple(in, r), tuple.size());
      DBFWriteTuple(out, r, tuple.data());
    }
    DBFClose(out);
    DBFClose(in);
  }
  finish(state, peak);
}

// ---- start-up: the three tables opened, their index files built anew ------------------------

void startupEngine(benchmark::State& state) {
  const std::string folder = tablePath("startup" + std::to_string(records(state))) + "/";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(sourceTable(records(state)), folder + "ZOREDATA.DBF",
                             std::filesystem::copy_options::skip_existing);
  const PeakMemory peak;
  for (auto _ : state) {
    for (const char* index : {"JMENO.NDX", "TYP.NDX", "ZDROJ.NDX"}) removeFile(folder + index);
    storage::TTableDataset workers(registry());
    storage::TTableDataset sources(registry());
    storage::TTableDataset countings(registry());
    records::configureWorkersTable(workers, folder);
    records::configureSourcesTable(sources, folder);
    records::configureCountingTable(countings, folder);
    for (storage::TTableDataset* table : {&workers, &sources, &countings}) table->Open();
    state.PauseTiming();
    for (storage::TTableDataset* table : {&workers, &sources, &countings}) table->Close();
    state.ResumeTiming();
  }
  finish(state, peak);
}

// ---- save: one counting posted with the counting table's index open ---------------------------

std::string saveDirectory() {
  const char* chosen = std::getenv("ZOREN_SAVE_DIR");
  std::string path = chosen ? chosen : "/var/tmp/zoren-save-bench";
  std::filesystem::create_directories(path);
  return path + "/";
}

// Posts one counting per iteration into a copy of the source table opened as the console opens
// it (its ZDROJ index built anew), every post synced (synced) or with the syncs left out.
// Counters per save: reads, writes and syncs of both files; and the index pages the saves left
// that no page of the tree refers to, per 1,000 saves.
void saveEngineDataset(benchmark::State& state, bool synced) {
  const int total = records(state);
  const std::string folder = saveDirectory();
  const std::string path = folder + "ZOREDATA.DBF";
  std::filesystem::copy_file(sourceTable(total), path, std::filesystem::copy_options::overwrite_existing);
  removeFile(folder + "ZDROJ.NDX");
  storage::CountingFileSystem counting(storage::diskFileSystem(), !synced);
  storage::TTableRegistry savingRegistry(counting, storage::systemClock());
  storage::TTableDataset table(savingRegistry);
  records::configureCountingTable(table, folder);
  table.setTableName(path);
  table.Open();
  const auto calls = [&] {
    const auto data = counting.calls(path);
    const auto index = counting.calls(folder + "ZDROJ.NDX");
    return std::array<double, 3>{static_cast<double>(data.reads + index.reads),
                                 static_cast<double>(data.writes + index.writes),
                                 static_cast<double>(data.flushes + index.flushes)};
  };
  std::vector<storage::TField*> fields;
  for (const auto& def : table.FieldDefs()) fields.push_back(&table.FieldByName(def.FieldName()));
  const storage::TFieldDefs& defs = table.FieldDefs();
  const auto before = calls();
  const PeakMemory peak;
  int r = total;
  for (auto _ : state) {
    ++r;
    table.Append();
    for (std::size_t f = 0; f < fields.size(); ++f)
      fields[f]->setValue(sampleValue(defs[f], static_cast<int>(f), r, total));
    table.Post();
  }
  const auto after = calls();
  table.Close();
  storage::TIndexFile index(storage::diskFileSystem(), folder + "ZDROJ.NDX", storage::PagedFileMode::Open);
  const auto check = storage::checkIndexTree(index);
  const auto saves = static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations());
  state.counters["peak_rss_growth_kb"] = peak.growthKb();
  state.counters["reads_per_save"] = (after[0] - before[0]) / saves;
  state.counters["writes_per_save"] = (after[1] - before[1]) / saves;
  state.counters["syncs_per_save"] = (after[2] - before[2]) / saves;
  state.counters["unreferenced_pages_per_1000_saves"] = (index.pageCount() - check.pagesReached) * 1000.0 / saves;
}

void sizes(benchmark::internal::Benchmark* bench) {
  bench->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

void startupSizes(benchmark::internal::Benchmark* bench) {
  bench->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(writeBoundByteLoop)->Name("write/bound_byte_loop")->Apply(sizes);
BENCHMARK(writeEngineDataset)->Name("write/engine_dataset")->Apply(sizes);
BENCHMARK(writeEngineTableFile)->Name("write/engine_table_file")->Apply(sizes);
BENCHMARK(writeShapelib)->Name("write/shapelib")->Apply(sizes);
BENCHMARK(readBoundByteLoop)->Name("read/bound_byte_loop")->Apply(sizes);
BENCHMARK(readEngineDataset)->Name("read/engine_dataset")->Apply(sizes);
BENCHMARK(readEngineTableFile)->Name("read/engine_table_file")->Apply(sizes);
BENCHMARK(readShapelib)->Name("read/shapelib")->Apply(sizes);
BENCHMARK(indexBuildBoundKeySort)->Name("index_build/bound_key_sort")->Apply(sizes);
BENCHMARK(indexBuildBoundBulkWriter)->Name("index_build/bound_bulk_writer")->Apply(sizes);
BENCHMARK(indexBuildEngine)->Name("index_build/engine_table_file")->Apply(sizes);
BENCHMARK(readBoundByteLoop)->Name("index_walk/bound_byte_loop")->Apply(sizes);
BENCHMARK(walkEngineDataset)->Name("index_walk/engine_dataset")->Apply(sizes);
BENCHMARK(walkEngineTableFile)->Name("index_walk/engine_table_file")->Apply(sizes);
BENCHMARK(copyBoundPlainCopy)->Name("copy/bound_plain_copy")->Apply(sizes);
BENCHMARK(copyEngineDataset)->Name("copy/engine_dataset")->Apply(sizes);
BENCHMARK(copyShapelib)->Name("copy/shapelib")->Apply(sizes);
BENCHMARK(indexBuildBoundBulkWriter)->Name("startup/bound_bulk_writer")->Apply(startupSizes);
BENCHMARK(startupEngine)->Name("startup/engine_dataset")->Apply(startupSizes);
BENCHMARK_CAPTURE(saveEngineDataset, synced, true)
    ->Name("save/engine_dataset")
    ->Arg(100'000)
    ->Iterations(1000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(saveEngineDataset, unsynced, false)
    ->Name("save/same_posts_unsynced")
    ->Arg(100'000)
    ->Iterations(1000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
