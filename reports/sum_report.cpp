#include "reports/sum_report.h"

#include "records/field_dates.h"
#include "records/table_fields.h"
#include "reports/band_flow.h"
#include "reports/number_mask.h"
#include "reports/report_text.h"
#include "storage/common.h"
#include "storage/dataset.h"
#include "storage/index_file.h"
#include "storage/messages.h"
#include "storage/table_dataset.h"

#include <QHash>

#include <cmath>
#include <cstdint>
#include <vector>

namespace zoren::reports {
namespace {

namespace counting_table = records::counting_table;

constexpr double kMarginMm = 10;

qint64 centsOf(const storage::TField& field) { return std::llround(field.AsFloat() * 100.0); }

// Builds the bands of the report as the walk meets groups, records and the end.
class SumReportBands {
 public:
  SumReportBands(BandFlow& flow, const SumReportOptions& options, const QLocale& locale)
      : flow_(flow), options_(options), locale_(locale), separator_(locale.decimalPoint().front()) {}

  void groupHeader() {
    if (options_.pagePerSource) flow_.breakPage();
    Band band;
    band.heightMm = pixelsToMm(3);
    flow_.place(band);
  }

  void detail(const QDate& collected, qint64 coinCents, qint64 banknoteCents) {
    const double width = flow_.columnWidth();
    const double third = width / 3;
    Band band;
    band.heightMm = pixelsToMm(12);
    band.text(QRectF(0, 0, third, band.heightMm), shortDate(locale_, collected), arial(6));
    band.text(QRectF(third, 0, third, band.heightMm), masked(coinCents, kAmountMask), arial(6), Align::Right);
    band.text(QRectF(2 * third, 0, third, band.heightMm), masked(banknoteCents, kAmountMask), arial(6), Align::Right);
    flow_.place(band);
  }

  void groupFooter(const QString& source, qint64 cents) {
    const double width = flow_.columnWidth();
    Band band;
    band.heightMm = 5;
    band.line(QPointF(0, 0.3), QPointF(width, 0.3), 0.2);
    band.text(QRectF(0, 0.6, width * 0.6, 4.4), source, arial(8, true, kNavy));
    band.text(QRectF(width * 0.4, 0.6, width * 0.6, 4.4), masked(cents, kSumMask), arial(8, true, kNavy), Align::Right);
    flow_.place(band);
  }

  void summary(qint64 coinCents, qint64 banknoteCents) {
    const double width = flow_.columnWidth();
    const double row = 6;
    Band band;
    band.line(QPointF(0, 0.5), QPointF(width, 0.5), 0.3);
    band.text(QRectF(0, 1.5, width, row), QStringLiteral("v období bylo spočítáno:"), arial(10, true, kNavy));
    const std::array<std::pair<QString, qint64>, 3> rows = {{
        {QStringLiteral("mincí"), coinCents},
        {QStringLiteral("bankovek"), banknoteCents},
        {QStringLiteral("celkem"), coinCents + banknoteCents},
    }};
    double y = 1.5 + row;
    for (const auto& [label, cents] : rows) {
      band.text(QRectF(0, y, width * 0.4, row), label, arial(10, true, kNavy));
      band.text(QRectF(width * 0.3, y, width * 0.7, row), masked(cents, kSumMask), arial(10, true, kNavy),
                Align::Right);
      y += row;
    }
    band.heightMm = y + 1;
    flow_.place(band);
  }

 private:
  QString masked(qint64 cents, const QString& mask) const {
    return formatMasked(static_cast<double>(cents) / 100.0, mask, separator_);
  }

  BandFlow& flow_;
  const SumReportOptions& options_;
  const QLocale& locale_;
  QChar separator_;
};

PageFrame sumReportFrame(const SumReportOptions& options, const QLocale& locale, const QDateTime& printedAtMoment) {
  PageFrame frame;
  frame.format = PageFormat::letter(kMarginMm);
  frame.columns = options.columns;
  frame.title = [title = sumReportTitleLine(options.from, options.to), notes = options.notes](double width) {
    Band band;
    band.heightMm = 9;
    band.text(QRectF(0, 0, width, 7), title, arial(12, true), Align::Center);
    for (const QString& note : notes) {
      band.text(QRectF(0, band.heightMm - 1, width, 4), note, arial(8));
      band.heightMm += 4;
    }
    if (!notes.empty()) band.heightMm += 1;
    return band;
  };
  frame.columnHeader = [](double width) {
    Band band;
    band.heightMm = 6;
    band.text(QRectF(0, 0, width / 2, 5), QStringLiteral("automat"), arial(10, true));
    band.text(QRectF(width / 2, 0, width / 2, 5), QStringLiteral("spočítáno"), arial(10, true), Align::Right);
    band.line(QPointF(0, 5.3), QPointF(width, 5.3), 0.3);
    return band;
  };
  frame.pageFooterHeightMm = 7;
  frame.pageFooter = [locale, printedAtMoment](double width, const PageInfo& page) {
    Band band;
    band.line(QPointF(0, 0.5), QPointF(width, 0.5), 0.2);
    band.text(QRectF(0, 1.5, width / 2, 5), QStringLiteral("Vytištěno: ") + printedAt(locale, printedAtMoment),
              arial(8));
    band.text(QRectF(width / 2, 1.5, width / 2, 5), QStringLiteral("Stránka: %1").arg(page.number), arial(8),
              Align::Right);
    return band;
  };
  return frame;
}

// Walks groups, records and the end as the table shows them in its order: every record's source
// and whether it is a correct counting; the figures only of those the interval counts. The bands
// go to `flow`, which keeps the pages or hands them on.
class SumReportWalk {
 public:
  SumReportWalk(const SumReportOptions& options, const QLocale& locale, BandFlow& flow)
      : options_(options), bands_(flow, options, locale) {}

  bool counts(bool correct, const QDate& date) const {
    return correct && date.isValid() && date >= options_.from && date <= options_.to;
  }

  // One record; date and cents matter only when counts(correct, date).
  void add(const QString& source, bool correct, const QDate& date, qint64 coinCents, qint64 banknoteCents) {
    if (source != group_) {
      if (group_) {
        bands_.groupFooter(*group_, groupCents_);
        totals_.sources.push_back({*group_, groupCents_});
      }
      group_ = source;
      groupCents_ = 0;
      if (correct) bands_.groupHeader();
    }
    if (!counts(correct, date)) return;
    groupCents_ += coinCents + banknoteCents;
    totals_.coinCents += coinCents;
    totals_.banknoteCents += banknoteCents;
    if (options_.detail) bands_.detail(date, coinCents, banknoteCents);
  }

  // The last footer and the summary; nothing when no record was added.
  std::optional<SumReportTotals> finish() {
    if (!group_) return std::nullopt;
    bands_.groupFooter(*group_, groupCents_);
    totals_.sources.push_back({*group_, groupCents_});
    bands_.summary(totals_.coinCents, totals_.banknoteCents);
    return std::move(totals_);
  }

 private:
  const SumReportOptions& options_;
  SumReportBands bands_;
  SumReportTotals totals_;
  std::optional<QString> group_;
  qint64 groupCents_ = 0;
};

struct CountingFields {
  const storage::TField& sifra;
  const storage::TField& zdroj;
  const storage::TField& collected;
  const storage::TField& coins;
  const storage::TField& banknotes;

  explicit CountingFields(const storage::TDataSet& table)
      : sifra(table.FieldByName(counting_table::kSifra)),
        zdroj(table.FieldByName(counting_table::kZdroj)),
        collected(table.FieldByName(counting_table::kDatWorker)),
        coins(table.FieldByName(counting_table::kZorensuma)),
        banknotes(table.FieldByName(counting_table::kBankovky)) {}
};

// Any table: its rows in its order, one after the other.
std::optional<SumReportTotals> walkRows(storage::TDataSet& table, SumReportWalk& walk) {
  table.First();
  if (table.IsEmpty()) return std::nullopt;
  const CountingFields fields(table);
  for (; !table.Eof(); table.Next()) {
    const bool correct = fields.sifra.AsBoolean();
    const QDate date = records::dateOf(fields.collected);
    const bool counted = walk.counts(correct, date);
    walk.add(QString::fromStdString(fields.zdroj.AsString()), correct, date, counted ? centsOf(fields.coins) : 0,
             counted ? centsOf(fields.banknotes) : 0);
  }
  return walk.finish();
}

// A table file in the order of one of its index files, shown unfiltered: walking it row by row
// would read the records scattered over the file one at a time. Instead the records are read
// once in file order (in large blocks), keeping per record only its source (as a number), whether
// it is correct, and the figures of those the interval counts; then the index's entries are read
// in their order, and only then does the walk begin, so that nothing is printed before every
// file was read whole. The same rows in the same order as walkRows, at some 13 bytes a record
// plus 24 a counted one. Null when the table is not such a table or its files cannot be read so;
// walkRows then does the work (and reports what is wrong).
std::optional<std::optional<SumReportTotals>> walkIndexOverFileOrder(storage::TDataSet& table, SumReportWalk& walk) {
  auto* dataset = dynamic_cast<storage::TTableDataset*>(&table);
  if (dataset == nullptr || !dataset->Active() || dataset->Filtered() || dataset->DeferSync() ||
      dataset->State() != storage::DataSetState::Browse) {
    return std::nullopt;
  }
  const std::string order = storage::toUpperAscii(dataset->IndexName());
  bool ordered = false;
  for (const auto& def : dataset->Indexes()) {
    ordered = ordered || storage::toUpperAscii(def.IndexFile.empty() ? def.SortField : def.IndexFile) == order;
  }
  if (order.empty() || !ordered) return std::nullopt;
  struct Counted {
    QDate date;
    qint64 coinCents;
    qint64 banknoteCents;
  };
  std::vector<QString> sources;
  std::vector<std::uint32_t> sourceOf;  // 0: a record the table does not show
  std::vector<std::uint8_t> correctness;
  std::vector<std::uint32_t> countedAt;  // 1 + its place in counted, 0: not counted
  std::vector<Counted> counted;
  std::vector<std::uint32_t> indexOrder;  // the record numbers in the index's order
  try {
    storage::TTableDataset records(dataset->Registry());
    records.setProgramDirectory(dataset->ProgramDirectory());
    records.setFilePath(dataset->FilePath());
    records.setTableName(dataset->TableName());
    records.setOpenMode(storage::TOpenMode::omNormal);
    records.setReadOnly(true);
    records.setShowDeleted(dataset->ShowDeleted());
    records.OnTranslate = dataset->OnTranslate;
    records.Open();
    const CountingFields fields(records);
    QHash<QString, std::uint32_t> sourceIds;
    const auto last = static_cast<std::size_t>(std::max(records.RecordCount(), 0));
    sourceOf.assign(last + 1, 0);
    correctness.assign(last + 1, 0);
    countedAt.assign(last + 1, 0);
    for (records.First(); !records.Eof(); records.Next()) {
      const auto r = static_cast<std::size_t>(records.GetBookmark().record);
      if (r < 1 || r > last) return std::nullopt;
      const QString source = QString::fromStdString(fields.zdroj.AsString());
      auto id = sourceIds.find(source);
      if (id == sourceIds.end()) {
        sources.push_back(source);
        id = sourceIds.insert(source, static_cast<std::uint32_t>(sources.size()));
      }
      sourceOf[r] = *id;
      const bool correct = fields.sifra.AsBoolean();
      correctness[r] = correct ? 1 : 0;
      const QDate date = records::dateOf(fields.collected);
      if (walk.counts(correct, date)) {
        counted.push_back({date, centsOf(fields.coins), centsOf(fields.banknotes)});
        countedAt[r] = static_cast<std::uint32_t>(counted.size());
      }
    }
    records.Close();

    storage::FileSystem& fileSystem = dataset->Registry().fileSystem();
    storage::TIndexFile index(fileSystem, fileSystem.resolveCase(dataset->fullFolder() + order + ".NDX"),
                              storage::PagedFileMode::Open);
    indexOrder.reserve(last);
    for (index.first(); index.next();) {
      const std::int32_t r = index.currentRecordNumber();
      if (r < 1 || static_cast<std::size_t>(r) > last) return std::nullopt;  // walkRows names the damage
      if (sourceOf[static_cast<std::size_t>(r)] != 0) indexOrder.push_back(static_cast<std::uint32_t>(r));
    }
  } catch (const storage::StorageError&) {
    return std::nullopt;
  }
  for (const std::uint32_t at : indexOrder) {
    const Counted* figures = countedAt[at] == 0 ? nullptr : &counted[countedAt[at] - 1];
    walk.add(sources[sourceOf[at] - 1], correctness[at] != 0, figures ? figures->date : QDate(),
             figures ? figures->coinCents : 0, figures ? figures->banknoteCents : 0);
  }
  return walk.finish();
}

// The report's bands into `flow`: the totals, nothing when the table shows no record.
std::optional<SumReportTotals> walkSumReport(storage::TDataSet& table, const SumReportOptions& options,
                                             const QLocale& locale, BandFlow& flow) {
  SumReportWalk walk(options, locale, flow);
  if (auto totals = walkIndexOverFileOrder(table, walk)) return std::move(*totals);
  return walkRows(table, walk);
}

}  // namespace

QString sumReportTitleLine(const QDate& from, const QDate& to) {
  const QString format = QStringLiteral("d.M yyyy");
  return kSumReportTitle + QStringLiteral(" v období od:") + from.toString(format) + QStringLiteral(" do:") +
         to.toString(format);
}

std::optional<SumReport> buildSumReport(storage::TDataSet& table, const SumReportOptions& options,
                                        const QLocale& locale, const QDateTime& printedAtMoment) {
  BandFlow flow(sumReportFrame(options, locale, printedAtMoment));
  std::optional<SumReportTotals> totals = walkSumReport(table, options, locale, flow);
  if (!totals) return std::nullopt;
  return SumReport{flow.finish(kSumReportTitle), std::move(*totals)};
}

std::optional<SumReportTotals> streamSumReport(storage::TDataSet& table, const SumReportOptions& options,
                                               const QLocale& locale, const QDateTime& printedAtMoment,
                                               PageSink& pages) {
  BandFlow flow(sumReportFrame(options, locale, printedAtMoment), kSumReportTitle, pages);
  std::optional<SumReportTotals> totals = walkSumReport(table, options, locale, flow);
  if (totals) flow.finishToSink();
  return totals;
}

}  // namespace zoren::reports
