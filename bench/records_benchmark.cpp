// The records windows over large counting tables: the listing opening on 1,000,000 records (the
// grid's model and its first screen of rows), the listing's filter with its sum over 100,000, and
// the purge of 100,000. Each reports `x_sequential_read`: its time over the time of a plain
// sequential read of the same table file, measured in the same run; the listing also reports the
// rows its model holds, which stay the same whatever the table's size (memory flat in it).
#include "admin/records/dataset_model.h"
#include "admin/records/filtr.h"
#include "admin/records/vypis.h"
#include "platform/sim/scripted_dialogs.h"
#include "platform/sim/sim_scheduler.h"
#include "records/counting_purge.h"
#include "records/progress_panel.h"
#include "records/table_copy.h"
#include "records/tables.h"
#include "storage/file.h"
#include "storage/table_dataset.h"
#include "storage/table_registry.h"
#include "tests/support/operator_actions.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace zoren;
using Clock = std::chrono::steady_clock;

const QDateTime kNow(QDate(2026, 12, 9), QTime(10, 0));

// A counting table of `records` countings in its own directory; every other one was collected
// two years ago, the rest yesterday. The records are written as bytes behind the header the
// engine created, as a table that has grown over years is.
class LargeTable {
 public:
  explicit LargeTable(int records) {
    storage::TTableDataset table(registry);
    records::configureCountingTable(table, directory());
    table.Open();
    for (const storage::CivilDate collected : {storage::CivilDate{2024, 12, 9}, storage::CivilDate{2026, 12, 8}}) {
      table.Append();
      table.FieldByName("SIFRA").setAsBoolean(true);
      table.FieldByName("ZDROJ").setAsString("Automat 1");
      table.FieldByName("PORIDIL").setAsString("Novák");
      table.FieldByName("ZORENSUMA").setAsFloat(1234.5);
      table.FieldByName("BANKOVKY").setAsFloat(200);
      table.FieldByName("P1").setAsFloat(10);
      table.FieldByName("H1").setAsFloat(1);
      table.FieldByName("DAT_WORKER").setValue(storage::toDayNumber(collected));
      table.Post();
    }
    path_ = table.tableFilePath();
    table.Close();
    storage::FileSystem& files = storage::diskFileSystem();
    templates_.resize(2 * kRecord);
    files.open(files.resolveCase(path_), storage::FileAccess::ReadOnly)->read(kHeader, templates_);
    grow(records);
  }

  [[nodiscard]] std::string directory() const { return dir.path().toStdString() + "/"; }

  // Rewrites the file with `records` records copied from the two written through the engine; the
  // index file goes, to be built for them when the table opens.
  void grow(int records) {
    storage::FileSystem& files = storage::diskFileSystem();
    const std::string index = files.resolveCase(directory() + "ZDROJ.NDX");
    if (files.exists(index)) files.remove(index);
    const std::unique_ptr<storage::File> file = files.open(files.resolveCase(path_), storage::FileAccess::ReadWrite);
    const std::vector<std::uint8_t>& two = templates_;
    std::vector<std::uint8_t> chunk;
    constexpr std::size_t kPerChunk = 1024;
    chunk.reserve(kPerChunk * kRecord);
    for (std::size_t i = 0; i < kPerChunk; ++i) {
      const auto from = two.begin() + static_cast<std::ptrdiff_t>((i % 2) * kRecord);
      chunk.insert(chunk.end(), from, from + static_cast<std::ptrdiff_t>(kRecord));
    }
    std::uint64_t offset = kHeader;
    for (std::size_t written = 0; written < static_cast<std::size_t>(records); written += kPerChunk) {
      const std::size_t count = std::min(kPerChunk, static_cast<std::size_t>(records) - written);
      file->write(offset, std::span<const std::uint8_t>(chunk.data(), count * kRecord));
      offset += count * kRecord;
    }
    file->setSize(offset);
  }

  // The plain sequential read of the table file: every byte in large reads, every record's
  // deletion flag looked at. Seconds.
  [[nodiscard]] double sequentialReadSeconds() const {
    double best = 1e9;
    for (int round = 0; round < 2; ++round) {
      const auto start = Clock::now();
      storage::FileSystem& files = storage::diskFileSystem();
      const std::unique_ptr<storage::File> file = files.open(files.resolveCase(path_), storage::FileAccess::ReadOnly);
      std::vector<std::uint8_t> buffer(kRecord * 1024);
      std::size_t live = 0;
      for (std::uint64_t offset = kHeader;;) {
        const std::size_t got = file->read(offset, buffer);
        if (got == 0) break;
        for (std::size_t at = 0; at + kRecord <= got; at += kRecord) live += buffer[at] == ' ';
        offset += got;
      }
      benchmark::DoNotOptimize(live);
      best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
  }

  QTemporaryDir dir;
  storage::FixedClock clock{{2026, 12, 9}};
  storage::TTableRegistry registry{storage::diskFileSystem(), clock};

 private:
  static constexpr std::uint64_t kHeader = 1377;
  static constexpr std::size_t kRecord = 723;
  std::string path_;
  std::vector<std::uint8_t> templates_;
};

// Times each iteration of `body` and reports its mean over the sequential read of `table`.
template <typename Body>
void timeAgainstSequentialRead(benchmark::State& state, const LargeTable& table, Body body) {
  const double sequential = table.sequentialReadSeconds();
  double total = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    body();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  state.counters["x_sequential_read"] = total / static_cast<double>(state.iterations()) / sequential;
  state.counters["sequential_read_ms"] = sequential * 1000;
}

const std::vector<records::GridColumn> kListingColumns{{"SIFRA", QString()},
                                                       {"DAT_WORKER", QStringLiteral("Datum")},
                                                       {"ZDROJ", QStringLiteral("Zdroj mincí")},
                                                       {"ZORENSUMA", QStringLiteral("Zoren - SUMA")},
                                                       {"BANKOVKY", QStringLiteral("Bankovky")}};

void BM_ListingOpens(benchmark::State& state) {
  LargeTable large(static_cast<int>(state.range(0)));
  storage::TTableDataset counting(large.registry);
  records::configureCountingTable(counting, large.directory());
  counting.Open();
  int held = 0;
  timeAgainstSequentialRead(state, large, [&] {
    counting.Last();
    records::DataSetModel model(counting, kListingColumns, QLocale::c());
    for (int row = 0; row < std::min(40, model.rowCount()); ++row) {
      for (int column = 0; column < model.columnCount(); ++column) {
        benchmark::DoNotOptimize(model.index(row, column).data());
      }
    }
    held = model.rowCount();
  });
  state.counters["rows_held"] = held;
}
BENCHMARK(BM_ListingOpens)->Arg(10'000)->Arg(1'000'000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ListingFilterWithItsSum(benchmark::State& state) {
  LargeTable large(static_cast<int>(state.range(0)));
  storage::TTableDataset workers(large.registry);
  storage::TTableDataset sources(large.registry);
  storage::TTableDataset counting(large.registry);
  storage::TTableDataset copy(large.registry);
  records::configureWorkersTable(workers, large.directory());
  records::configureSourcesTable(sources, large.directory());
  records::configureCountingTable(counting, large.directory());
  records::configureCopyTable(copy, large.directory());
  workers.Open();
  sources.Open();
  counting.Open();
  platform::SimScheduler scheduler{kNow};
  platform::ScriptedDialogs dialogs{&scheduler};
  records::ProgressPanel panel;
  records::TableCopier copier(counting, copy, panel, scheduler, dialogs, [] { return false; });
  records::Filtr filtr(workers, sources, kNow, scheduler);
  records::Vypis vypis(
      records::VypisServices{counting, filtr, copier, panel, scheduler, dialogs, QLocale::c(), [] { return false; }});
  vypis.show();
  timeAgainstSequentialRead(state, large, [&] {
    zoren::testing::whenTrue(
        scheduler, [&] { return filtr.visible(); }, [&] { filtr.BitBtn1Click(); });
    vypis.SpeedButton1Click();
    benchmark::DoNotOptimize(vypis.label20());
    vypis.FormActivate();
    vypis.FormActivate();
  });
  state.counters["filter_sum"] = vypis.label20().toDouble();
}
BENCHMARK(BM_ListingFilterWithItsSum)->Arg(100'000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Purge(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  LargeTable large(records);
  storage::TTableDataset counting(large.registry);
  storage::TTableDataset copy(large.registry);
  records::configureCountingTable(counting, large.directory());
  records::configureCopyTable(copy, large.directory());
  platform::SimScheduler scheduler{kNow};
  platform::ScriptedDialogs dialogs{&scheduler};
  records::ProgressPanel panel;
  records::CountingPurge purge(counting, copy, panel, scheduler, dialogs);
  const double sequential = large.sequentialReadSeconds();
  double total = 0;
  for (auto _ : state) {
    large.grow(records);
    counting.Open();
    dialogs.queueAnswer(platform::DialogAnswer::Yes);
    const auto start = Clock::now();
    purge.purge(kNow.addDays(-365));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
    counting.Close();
  }
  state.counters["x_sequential_read"] = total / static_cast<double>(state.iterations()) / sequential;
  state.counters["sequential_read_ms"] = sequential * 1000;
}
BENCHMARK(BM_Purge)->Arg(100'000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
