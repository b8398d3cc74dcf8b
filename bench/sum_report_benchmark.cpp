// The sum report's document over a large counting table: 100,000 countings of 200 sources over
// five years, ordered by ZDROJ as the console orders it. The peer measured beside it is the
// plainest walk the report cannot avoid: every record of the table in index order, reading the
// group field. The report should stay within 3× of that walk, and its document should hold the
// same number of items whatever the number of countings (one footer per source, never a line
// per record unless the detail is asked for).
#include "counting/counting_saver.h"
#include "records/tables.h"
#include "reports/sum_report.h"
#include "storage/table_dataset.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>

namespace {

using namespace zoren;

constexpr int kSources = 200;
constexpr int kYears = 5;

// A counting table in a folder of its own with `countings` countings spread over the sources and
// the five years, opened in ZDROJ order. Built once per size and kept for the run.
storage::TTableDataset& tableOf(int countings) {
  struct Kept {
    QTemporaryDir folder;
    storage::TTableDataset table;
  };
  static std::map<int, std::unique_ptr<Kept>> kept;
  auto& slot = kept[countings];
  if (!slot) {
    slot = std::make_unique<Kept>();
    records::configureCountingTable(slot->table, slot->folder.path().toStdString() + "/");
    slot->table.Open();
    const QDate first(2022, 1, 1);
    const qint64 days = first.daysTo(QDate(2026, 12, 31));
    for (int i = 0; i < countings; ++i) {
      counting::CountingRecord record;
      record.correct = i % 17 != 0;
      record.source = QStringLiteral("Automat %1").arg((i * 7919) % kSources, 3, 10, QLatin1Char('0'));
      record.collectedOn = first.addDays((static_cast<qint64>(i) * 37) % (days + 1));
      record.savedOn = record.collectedOn;
      record.sum = 100 + i % 5000;
      record.banknotes = i % 3 == 0 ? 200 : 0;
      record.pieces = {i % 900, i % 400, i % 100, i % 50, i % 20, i % 10};
      record.coinValues = {1, 2, 5, 10, 20, 50};
      record.capacities = {1000, 1000, 1000, 500, 500, 500};
      counting::appendCountingRecord(slot->table, record);
    }
    slot->table.setIndexName("ZDROJ");
  }
  return slot->table;
}

reports::SumReportOptions oneYear() {
  reports::SumReportOptions options;
  options.from = QDate(2025, 1, 1);
  options.to = QDate(2025, 12, 31);
  options.columns = 3;
  return options;
}

std::size_t itemsOf(const reports::Document& document) {
  std::size_t items = 0;
  for (const reports::Page& page : document.pages) items += page.items.size();
  return items;
}

std::size_t walkInIndexOrder(storage::TTableDataset& table) {
  const storage::TField& zdroj = table.FieldByName("ZDROJ");
  std::size_t characters = 0;
  for (table.First(); !table.Eof(); table.Next()) characters += zdroj.AsString().size();
  return characters;
}

void BM_SumReportDocument(benchmark::State& state) {
  storage::TTableDataset& table = tableOf(static_cast<int>(state.range(0)));
  const QDateTime printed(QDate(2026, 1, 5), QTime(8, 0));
  std::size_t items = 0;
  std::size_t pages = 0;
  for (auto _ : state) {
    const auto report = reports::buildSumReport(table, oneYear(), QLocale(QLocale::Czech), printed);
    items = itemsOf(report->document);
    pages = report->document.pages.size();
    benchmark::DoNotOptimize(report);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["document_items"] = static_cast<double>(items);
  state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_SumReportDocument)->Arg(25'000)->Arg(50'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_PeerWalkInIndexOrder(benchmark::State& state) {
  storage::TTableDataset& table = tableOf(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(walkInIndexOrder(table));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PeerWalkInIndexOrder)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Both in turn on the same table; `report_vs_walk` is the report's time over the walk's.
void BM_SumReportVersusWalk(benchmark::State& state) {
  storage::TTableDataset& table = tableOf(100'000);
  const QDateTime printed(QDate(2026, 1, 5), QTime(8, 0));
  using Clock = std::chrono::steady_clock;
  Clock::duration reportTime{};
  Clock::duration walkTime{};
  for (auto _ : state) {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(reports::buildSumReport(table, oneYear(), QLocale(QLocale::Czech), printed));
    const auto middle = Clock::now();
    benchmark::DoNotOptimize(walkInIndexOrder(table));
    const auto end = Clock::now();
    reportTime += middle - start;
    walkTime += end - middle;
  }
  state.counters["report_vs_walk"] =
      std::chrono::duration<double>(reportTime).count() / std::chrono::duration<double>(walkTime).count();
}
BENCHMARK(BM_SumReportVersusWalk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
