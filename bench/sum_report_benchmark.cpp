// The sum report over a large counting table: 100,000 and 1,000,000 countings of 200 sources over
// five years, ordered by ZDROJ as the console orders it, for one year, without and with the
// detail lines, written as a PDF page by page as zoren-report writes it. The bound measured beside
// it is the storage benchmark's read bound: the table file read from start to end in 256 KB
// blocks, every byte touched. The report should stay within 3× of that read (report_vs_read, both
// timed in turn in the same run), and the resident memory a report raises (peak_rss_growth_kb)
// should not grow with the detail lines: the report with them within a few MB of the one without.
#include "bench/peak_memory.h"
#include "counting/counting_saver.h"
#include "records/tables.h"
#include "reports/report_renderer.h"
#include "reports/sum_report.h"
#include "storage/table_dataset.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace zoren;

constexpr int kSources = 200;

// A counting table in a folder of its own with `countings` countings spread over the sources and
// the five years, opened in ZDROJ order. Built once per size (posts deferred, as bulk work does)
// and kept for the run.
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
    slot->table.setDeferSync(true);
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
    slot->table.setDeferSync(false);
    slot->table.setIndexName("ZDROJ");
  }
  return slot->table;
}

reports::SumReportOptions oneYear(bool detail) {
  reports::SumReportOptions options;
  options.from = QDate(2025, 1, 1);
  options.to = QDate(2025, 12, 31);
  options.columns = 3;
  options.detail = detail;
  return options;
}

// The storage benchmark's read bound: the file in 256 KB blocks, every byte added up.
std::uint64_t readEveryByte(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) std::abort();
  std::vector<std::uint8_t> block(256 * 1024);
  std::uint64_t sum = 0;
  for (ssize_t got; (got = ::read(fd, block.data(), block.size())) > 0;) {
    for (ssize_t i = 0; i < got; ++i) sum += block[static_cast<std::size_t>(i)];
  }
  ::close(fd);
  return sum;
}

// Hands pages on to the PDF writer and adds up the time spent drawing them.
class TimedPdf final : public reports::PageSink {
 public:
  explicit TimedPdf(reports::PdfPageWriter& pdf) : pdf_(pdf) {}
  void begin(const QString& title, const reports::PageFormat& format) override { pdf_.begin(title, format); }
  void add(const reports::Page& page) override {
    const auto start = std::chrono::steady_clock::now();
    pdf_.add(page);
    drawing += std::chrono::steady_clock::now() - start;
  }
  std::chrono::steady_clock::duration drawing{};

 private:
  reports::PdfPageWriter& pdf_;
};

struct Written {
  int pages = 0;
  std::chrono::steady_clock::duration drawing{};
};

// The report streamed into a PDF file beside the table.
Written writeReport(storage::TTableDataset& table, bool detail) {
  const QString pdfPath = QString::fromStdString(table.fullFolder()) + QStringLiteral("soucty.pdf");
  reports::PdfPageWriter pdf(pdfPath);
  QString error;
  if (!pdf.open(error)) std::abort();
  TimedPdf timed(pdf);
  const QDateTime printed(QDate(2026, 1, 5), QTime(8, 0));
  if (!reports::streamSumReport(table, oneYear(detail), QLocale(QLocale::Czech), printed, timed)) std::abort();
  if (!pdf.commit(error)) std::abort();
  return {pdf.pageCount(), timed.drawing};
}

// The report and the read in turn on the same table; report_vs_read is the report's time over the
// read's (pdf_drawing_ms of the report's time went to drawing its pages into the PDF),
// peak_rss_growth_kb how far the report raised the resident memory above where it began
// (free memory handed back and the kernel's high-water mark reset first).
void BM_SumReportVersusRead(benchmark::State& state) {
  storage::TTableDataset& table = tableOf(static_cast<int>(state.range(0)));
  const bool detail = state.range(1) != 0;
  const std::string path = table.Registry().fileSystem().resolveCase(table.tableFilePath());
  using Clock = std::chrono::steady_clock;
  Clock::duration reportTime{};
  Clock::duration readTime{};
  Clock::duration drawTime{};
  double pages = 0;
  const bench::PeakMemory peak;
  for (auto _ : state) {
    const auto start = Clock::now();
    const Written written = writeReport(table, detail);
    const auto middle = Clock::now();
    benchmark::DoNotOptimize(readEveryByte(path));
    const auto end = Clock::now();
    pages = written.pages;
    drawTime += written.drawing;
    reportTime += middle - start;
    readTime += end - middle;
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["report_ms"] = std::chrono::duration<double, std::milli>(reportTime).count() / iterations;
  state.counters["pdf_drawing_ms"] = std::chrono::duration<double, std::milli>(drawTime).count() / iterations;
  state.counters["read_ms"] = std::chrono::duration<double, std::milli>(readTime).count() / iterations;
  state.counters["report_vs_read"] =
      std::chrono::duration<double>(reportTime).count() / std::chrono::duration<double>(readTime).count();
  state.counters["pages"] = pages;
  state.counters["peak_rss_growth_kb"] = peak.growthKb();
}
BENCHMARK(BM_SumReportVersusRead)
    ->ArgNames({"countings", "detail"})
    ->ArgsProduct({{100'000, 1'000'000}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

// The PDF writer's faces need a GUI application (offscreen). A small report written first loads
// the faces and the PDF writer's code, so that no measured case pays for them.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  writeReport(tableOf(1'000), true);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
