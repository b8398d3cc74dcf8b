#include "reports/record_reports.h"

#include "records/controls_disabled.h"
#include "records/field_dates.h"
#include "records/table_fields.h"
#include "reports/band_flow.h"
#include "reports/report_text.h"
#include "storage/dataset.h"

#include <array>
#include <cmath>
#include <optional>

namespace zoren::reports {
namespace {

namespace counting_table = records::counting_table;
namespace sources_table = records::sources_table;
namespace workers_table = records::workers_table;

constexpr std::uint32_t kRed = 0xC00000;

QString textOf(const storage::TDataSet& table, const char* field) {
  return QString::fromStdString(table.FieldByName(field).AsString());
}

// Walks `table` from its first row, calling `atFirst` there and `row` for each row, and puts it
// back where it was.
template <typename FirstFn, typename RowFn>
void walk(storage::TDataSet& table, FirstFn atFirst, RowFn row) {
  if (!table.Active()) {
    atFirst();
    return;
  }
  const storage::TBookmark was = table.GetBookmark();
  const records::ControlsDisabled quiet(table);
  table.First();
  atFirst();
  for (; !table.Eof(); table.Next()) row();
  if (table.BookmarkValid(was)) table.GotoBookmark(was);
}

PageFrame pageNumberFooter(PageFrame frame, const QString& caption) {
  frame.pageFooterHeightMm = 6;
  frame.pageFooter = [caption](double width, const PageInfo& page) {
    Band band;
    band.text(QRectF(0, 1, width, 5), caption + QString::number(page.number), arial(8), Align::Right);
    return band;
  };
  return frame;
}

}  // namespace

Document buildSourcesList(storage::TDataSet& sources, const QLocale& /*locale*/) {
  PageFrame frame;
  frame.format = PageFormat::a4(10);
  frame.title = [](double width) {
    Band band;
    band.heightMm = 10;
    band.text(QRectF(0, 0, width, 8), kSourcesListTitle, arial(14, true));
    return band;
  };
  static const std::array<std::pair<const char*, double>, 4> kColumns{{{sources_table::kTyp, 0.2},
                                                                       {sources_table::kUmistneni, 0.25},
                                                                       {sources_table::kZnacka, 0.2},
                                                                       {sources_table::kPozmanka, 0.35}}};
  static const std::array<const char*, 4> kTitles{"zdroj", "umístnění", "typ/značka", "poznámka"};
  frame.columnHeader = [](double width) {
    Band band;
    band.heightMm = 6;
    band.area(QRectF(0, 0, width, 5.5), 200, false);
    double x = 0;
    for (std::size_t k = 0; k < kColumns.size(); ++k) {
      band.text(QRectF(x + 1, 0, width * kColumns[k].second - 1, 5.5), QString::fromUtf8(kTitles[k]), arial(9, true));
      x += width * kColumns[k].second;
    }
    return band;
  };
  BandFlow flow(pageNumberFooter(frame, QStringLiteral("Strana ")));
  walk(
      sources, [] {},
      [&] {
        const double width = flow.columnWidth();
        Band band;
        band.heightMm = 5;
        double x = 0;
        for (const auto& [field, share] : kColumns) {
          band.text(QRectF(x + 1, 0, width * share - 1, 4.5), textOf(sources, field), arial(8));
          x += width * share;
        }
        band.line(QPointF(0, 4.8), QPointF(width, 4.8), 0.15);
        flow.place(band);
      });
  return flow.finish(QStringLiteral("Zdroje mincí"));
}

Document buildWorkersList(storage::TDataSet& workers, const QLocale& locale, const QDateTime& printedAt) {
  PageFrame frame;
  frame.format = PageFormat::a4(10);
  frame.title = [](double width) {
    Band band;
    band.heightMm = 14;
    band.text(QRectF(0, 0, width, 10), kWorkersListTitle, face(QStringLiteral("Arial Black"), 18), Align::Center);
    return band;
  };
  // Running number, name, signature, administrator flag: shares of the width.
  static const std::array<double, 4> kShares{0.08, 0.42, 0.32, 0.18};
  const auto cells = [](double width) {
    std::array<QRectF, 4> rects;
    double x = 0;
    for (std::size_t k = 0; k < kShares.size(); ++k) {
      rects[k] = QRectF(x, 0, width * kShares[k], 7);
      x += width * kShares[k];
    }
    return rects;
  };
  frame.columnHeader = [cells](double width) {
    const auto rects = cells(width);
    Band band;
    band.heightMm = 7;
    const TextStyle narrow = face(QStringLiteral("Arial Narrow"), 12, true);
    band.text(rects[0], QString(), narrow, Align::Center, true);
    band.text(rects[1], QStringLiteral("Příjmení a jméno"), narrow, Align::Center, true);
    band.text(rects[2], QStringLiteral("Podpis / heslo"), narrow, Align::Center, true);
    band.text(rects[3], QStringLiteral("Správce"), narrow, Align::Center, true);
    return band;
  };
  BandFlow flow(frame);
  int lines = 0;
  walk(
      workers, [] {},
      [&] {
        const auto rects = cells(flow.columnWidth());
        ++lines;
        Band band;
        band.heightMm = 7;
        band.text(rects[0], QString::number(lines) + QLatin1Char('.'), arial(10), Align::Center, true);
        band.text(rects[1], QLatin1Char(' ') + textOf(workers, workers_table::kJmeno), arial(11), Align::Left, true);
        band.text(rects[2], QString(), arial(11), Align::Left, true);
        band.text(
            rects[3],
            workers.FieldByName(workers_table::kSpravce).AsBoolean() ? QStringLiteral("true") : QStringLiteral("false"),
            arial(10), Align::Center, true);
        flow.place(band);
      });
  Band summary;
  summary.heightMm = 16;
  const double width = flow.columnWidth();
  summary.text(QRectF(0, 3, width * 0.6, 6), QStringLiteral("Celkem evidováno pracovníků: %1").arg(lines),
               arial(11, true));
  summary.text(QRectF(0, 9, width, 6), QStringLiteral("Vytištěno: ") + reports::printedAt(locale, printedAt), arial(9));
  flow.place(summary);
  return flow.finish(QStringLiteral("Výpis pracovníků "));
}

namespace {

// The listing's columns, across the printable width of 175 mm: title, width, alignment. The
// columns of sums hold a total of tens of millions with its decimals ("34317677,00") in the bold
// face of the summary, the date column a numeric date ("13.12.2026"), the piece columns a count
// of five digits; a wider figure is drawn smaller, never shortened. The note, which no column
// could hold, has a line of its own under its record.
struct ListingColumn {
  const char* title;
  double widthMm;
  bool number;
};
constexpr double kPieceColumnMm = 49.0 / 6;
constexpr std::array<ListingColumn, 13> kListingColumns{{
    {"výběr", 15, false},
    {"zdroj mincí", 25, false},
    {"pracovník", 16, false},
    {"mince", 17.5, true},
    {"bankovky", 17.5, true},
    {"celkem", 17.5, true},
    {"inventura", 17.5, true},
    {"", kPieceColumnMm, true},
    {"", kPieceColumnMm, true},
    {"", kPieceColumnMm, true},
    {"", kPieceColumnMm, true},
    {"", kPieceColumnMm, true},
    {"", kPieceColumnMm, true},
}};
constexpr std::size_t kFirstPieceColumn = 7;
constexpr std::size_t kSourceColumn = 1;
// Room left at the right of every cell, so that neighbouring values never touch.
constexpr double kCellGapMm = 0.8;
constexpr double kLineMm = 4.2;

QRectF cell(std::size_t column, double top, double height) {
  double x = 0;
  for (std::size_t k = 0; k < column; ++k) x += kListingColumns[k].widthMm;
  return QRectF(x, top, kListingColumns[column].widthMm - kCellGapMm, height);
}

qint64 cents(const storage::TField& field) { return std::llround(field.AsFloat() * 100.0); }

}  // namespace

Document buildListingReport(storage::TDataSet& counting, const QLocale& locale, const QDateTime& printedAt) {
  const auto amount = [&locale](qint64 value) { return plainNumber(static_cast<double>(value) / 100.0, 2, locale); };
  const auto whole = [&locale](double value) { return plainNumber(std::nearbyint(value), 0, locale); };
  PageFrame frame;
  frame.format = PageFormat::a4(10);
  frame.format.marginsMm.setLeft(25);
  frame.pageHeader = [](double width, const PageInfo&) {
    Band band;
    band.heightMm = 8;
    band.text(QRectF(0, 0, width, 7), kListingTitle, arial(12, true));
    return band;
  };
  frame.columnHeader = [&counting, whole](double width) {
    Band band;
    band.heightMm = 10;
    band.area(QRectF(0, 0, width, 9.5), 210, false);
    const TextStyle small = arial(7, true);
    band.text(cell(kSourceColumn, 0, 4), QStringLiteral("poznámka"), small);
    const double pieces = cell(kFirstPieceColumn, 0, 4).left();
    band.text(QRectF(pieces, 0, width - pieces, 4), QStringLiteral("počty kusů mincí pro hodnoty:"), small,
              Align::Center);
    for (std::size_t k = 0; k < kListingColumns.size(); ++k) {
      QString title = QString::fromUtf8(kListingColumns[k].title);
      if (k >= kFirstPieceColumn && counting.Active() && !counting.IsEmpty()) {
        title = whole(counting.FieldByName(counting_table::kCoinValues[k - kFirstPieceColumn]).AsFloat());
      }
      band.text(cell(k, 4.5, 4.5), title, small, kListingColumns[k].number ? Align::Right : Align::Left);
    }
    band.line(QPointF(0, 9.7), QPointF(width, 9.7), 0.3);
    return band;
  };
  frame.pageFooterHeightMm = 6;
  frame.pageFooter = [locale, printedAt](double width, const PageInfo& page) {
    Band band;
    band.text(QRectF(0, 1, width / 2, 5), reports::printedAt(locale, printedAt), arial(8));
    band.text(QRectF(width / 2, 1, width / 2, 5), QStringLiteral("Stránka: %1").arg(page.number), arial(8),
              Align::Right);
    return band;
  };

  qint64 coins = 0;
  qint64 banknotes = 0;
  qint64 inventory = 0;
  std::optional<BandFlow> flowAtFirst;
  walk(
      counting, [&] { flowAtFirst.emplace(frame); },
      [&] {
        BandFlow& flow = *flowAtFirst;
        const TextStyle detail = arial(8);
        Band band;
        band.heightMm = kLineMm;
        const qint64 rowCoins = cents(counting.FieldByName(counting_table::kZorensuma));
        const qint64 rowBanknotes = cents(counting.FieldByName(counting_table::kBankovky));
        const qint64 rowInventory = cents(counting.FieldByName(counting_table::kInventura));
        coins += rowCoins;
        banknotes += rowBanknotes;
        inventory += rowInventory;
        band.figure(cell(0, 0, kLineMm), numericDate(records::dateOf(counting.FieldByName(counting_table::kDatWorker))),
                    detail, Align::Left);
        band.text(cell(1, 0, kLineMm), textOf(counting, counting_table::kZdroj), detail);
        band.text(cell(2, 0, kLineMm), textOf(counting, counting_table::kPoridil), detail);
        const std::array<QString, 4> amounts{
            amount(rowCoins),
            amount(rowBanknotes),
            plainNumber(counting.FieldByName(counting_table::kPlusbank).AsFloat(), 2, locale),
            amount(rowInventory),
        };
        for (std::size_t k = 0; k < amounts.size(); ++k) band.figure(cell(3 + k, 0, kLineMm), amounts[k], detail);
        for (std::size_t k = 0; k < counting_table::kPieces.size(); ++k) {
          band.figure(cell(kFirstPieceColumn + k, 0, kLineMm),
                      whole(counting.FieldByName(counting_table::kPieces[k]).AsFloat()), detail);
        }
        const QString note = textOf(counting, counting_table::kPoznamka).trimmed();
        if (!note.isEmpty()) {
          const double left = cell(kSourceColumn, 0, 0).left();
          band.text(QRectF(left, kLineMm, flow.columnWidth() - left, kLineMm), note, detail);
          band.heightMm += kLineMm;
        }
        flow.place(band);
      });
  BandFlow& flow = *flowAtFirst;
  Band summary;
  summary.heightMm = 8;
  summary.area(QRectF(0, 1, flow.columnWidth(), 6), std::nullopt, true);
  const TextStyle total = arial(8, true, kRed);
  summary.text(QRectF(1, 1, 40, 6), QStringLiteral("Celkem:"), total);
  summary.figure(cell(3, 1, 6), amount(coins), total);
  summary.figure(cell(4, 1, 6), amount(banknotes), total);
  summary.figure(cell(5, 1, 6), amount(coins + banknotes), total);
  summary.figure(cell(6, 1, 6), amount(inventory), total);
  flow.place(summary);
  return flow.finish(kListingTitle);
}

}  // namespace zoren::reports
