#include "reports/sum_report.h"

#include "records/field_dates.h"
#include "records/table_fields.h"
#include "reports/band_flow.h"
#include "reports/number_mask.h"
#include "reports/report_text.h"
#include "storage/dataset.h"

#include <cmath>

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
  frame.title = [title = sumReportTitleLine(options.from, options.to)](double width) {
    Band band;
    band.heightMm = 9;
    band.text(QRectF(0, 0, width, 7), title, arial(12, true), Align::Center);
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

}  // namespace

QString sumReportTitleLine(const QDate& from, const QDate& to) {
  const QString format = QStringLiteral("d.M yyyy");
  return kSumReportTitle + QStringLiteral(" v období od:") + from.toString(format) + QStringLiteral(" do:") +
         to.toString(format);
}

std::optional<SumReport> buildSumReport(storage::TDataSet& table, const SumReportOptions& options,
                                        const QLocale& locale, const QDateTime& printedAtMoment) {
  table.First();
  if (table.IsEmpty()) return std::nullopt;
  BandFlow flow(sumReportFrame(options, locale, printedAtMoment));
  SumReportBands bands(flow, options, locale);
  SumReportTotals totals;
  const storage::TField& sifra = table.FieldByName(counting_table::kSifra);
  const storage::TField& zdroj = table.FieldByName(counting_table::kZdroj);
  const storage::TField& collected = table.FieldByName(counting_table::kDatWorker);
  const storage::TField& coins = table.FieldByName(counting_table::kZorensuma);
  const storage::TField& banknotes = table.FieldByName(counting_table::kBankovky);

  std::optional<QString> group;
  qint64 groupCents = 0;
  for (; !table.Eof(); table.Next()) {
    const QString source = QString::fromStdString(zdroj.AsString());
    const bool correct = sifra.AsBoolean();
    if (source != group) {
      if (group) {
        bands.groupFooter(*group, groupCents);
        totals.sources.push_back({*group, groupCents});
      }
      group = source;
      groupCents = 0;
      if (correct) bands.groupHeader();
    }
    const QDate date = records::dateOf(collected);
    if (!correct || !date.isValid() || date < options.from || date > options.to) continue;
    const qint64 coinCents = centsOf(coins);
    const qint64 banknoteCents = centsOf(banknotes);
    groupCents += coinCents + banknoteCents;
    totals.coinCents += coinCents;
    totals.banknoteCents += banknoteCents;
    if (options.detail) bands.detail(date, coinCents, banknoteCents);
  }
  bands.groupFooter(*group, groupCents);
  totals.sources.push_back({*group, groupCents});
  bands.summary(totals.coinCents, totals.banknoteCents);
  return SumReport{flow.finish(kSumReportTitle), std::move(totals)};
}

}  // namespace zoren::reports
