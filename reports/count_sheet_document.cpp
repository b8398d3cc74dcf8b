#include "reports/count_sheet_document.h"

#include "reports/band_flow.h"
#include "reports/report_text.h"

namespace zoren::reports {
namespace {

constexpr double kMarginMm = 10;
constexpr std::array<double, 6> kColumnWidthsMm = {24, 52, 24, 26, 36, 28};  // 190 mm in all
const std::array<QString, 6> kHeadings = {QStringLiteral("mince"),    QStringLiteral("počet mincí / hodnota"),
                                          QStringLiteral("v balení"), QStringLiteral("počet"),
                                          QStringLiteral("hodnota"),  QStringLiteral("poč. balení")};
constexpr double kRowMm = 8;
constexpr double kTotalRowMm = 9;

QString amount(qint64 value, const QString& currency) { return QString::number(value) + QLatin1Char(' ') + currency; }

// One row of the table at height y of the band.
void tableRow(Band& band, double y, double height, const std::array<QString, 6>& cells, const TextStyle& style) {
  double x = 0;
  for (std::size_t column = 0; column < cells.size(); ++column) {
    const Align align = column == 4 ? Align::Right : Align::Left;
    band.text(QRectF(x, y, kColumnWidthsMm[column], height), cells[column], style, align, true);
    x += kColumnWidthsMm[column];
  }
}

}  // namespace

std::array<CountSheetRow, 7> countSheetRows(const CountSheetRecord& sheet, const QString& currency) {
  std::array<CountSheetRow, 7> rows;
  qint64 totalValue = 0;
  qint64 totalFull = 0;
  qint64 totalFullValue = 0;
  qint64 totalPackages = 0;
  for (std::size_t k = 0; k < 6; ++k) {
    const qint64 pieces = sheet.pieces[k];
    const qint64 coinValue = sheet.coinValues[k];
    const qint64 packageSize = sheet.packageSizes[k];
    const qint64 full = packageSize > 0 ? pieces - pieces % packageSize : 0;
    const qint64 packages = packageSize > 0 ? pieces / packageSize : 0;
    rows[k] = {amount(coinValue, currency),
               QString::number(pieces) + QStringLiteral(" / ") + amount(pieces * coinValue, currency),
               QString::number(packageSize) + QStringLiteral(" ks"),
               QString::number(full),
               amount(full * coinValue, currency),
               QString::number(packages)};
    totalValue += pieces * coinValue;
    totalFull += full;
    totalFullValue += full * coinValue;
    totalPackages += packages;
  }
  rows[6] = {QStringLiteral("Celkem:"),  amount(totalValue, currency),     QString(),
             QString::number(totalFull), amount(totalFullValue, currency), QString::number(totalPackages)};
  return rows;
}

Document countSheetDocument(const CountSheetRecord& sheet, const CountSheetHeading& heading, const QLocale& locale,
                            const QDateTime& printedAtMoment) {
  PageFrame frame;
  frame.format = PageFormat::a4(kMarginMm);
  frame.pageHeader = [&](double width, const PageInfo&) {
    Band band;
    band.text(QRectF(0, 0, width, 16), kCountSheetTitle, arial(26, true), Align::Center);
    const std::array<std::pair<QString, QString>, 3> lines = {{
        {QStringLiteral("Firma:"), heading.firma},
        {QStringLiteral("Číslo účtu:"), heading.cislouctu},
        {QStringLiteral("Dne:"), shortDate(locale, sheet.savedOn)},
    }};
    double y = 20;
    for (const auto& [label, value] : lines) {
      band.text(QRectF(0, y, 32, 7), label, arial(12));
      band.text(QRectF(32, y, width - 32, 7), value, arial(12, true));
      y += 7;
    }
    band.heightMm = y + 6;
    return band;
  };
  frame.pageFooterHeightMm = 8;
  frame.pageFooter = [&](double width, const PageInfo&) {
    Band band;
    band.line(QPointF(0, 0.5), QPointF(width, 0.5), 0.2);
    band.text(QRectF(0, 1.5, width, 6), QStringLiteral("Vytištěna: ") + printedAt(locale, printedAtMoment), arial(9));
    return band;
  };

  BandFlow flow(frame);
  Band table;
  table.area(QRectF(0, 0, flow.columnWidth(), kRowMm), 225, false);
  tableRow(table, 0, kRowMm, kHeadings, arial(12, true));
  const auto rows = countSheetRows(sheet, heading.mena);
  double y = kRowMm;
  for (std::size_t index = 0; index < rows.size(); ++index) {
    const CountSheetRow& row = rows[index];
    const bool total = index == rows.size() - 1;
    const double height = total ? kTotalRowMm : kRowMm;
    tableRow(table, y, height, {row.mince, row.pocetMinciHodnota, row.vBaleni, row.pocet, row.hodnota, row.pocBaleni},
             arial(total ? 14 : 12, total));
    y += height;
  }
  table.text(QRectF(0, y + 8, 30, 7), QStringLiteral("Sestavil:"), arial(12));
  table.text(QRectF(30, y + 8, flow.columnWidth() - 30, 7), sheet.worker, arial(12, true));
  table.heightMm = y + 16;
  flow.place(table);
  return flow.finish(kCountSheetTitle);
}

}  // namespace zoren::reports
