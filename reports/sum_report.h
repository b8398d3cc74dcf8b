// The sum report "Součet počítání dle jednotlivých automatů": the coins (ZORENSUMA) and bank notes
// (BANKOVKY) of the correct countings whose date of coin collection (DAT_WORKER) lies in an
// interval, both ends included, per coin source and over all. US Letter portrait, 10 mm margins.
//
// The report walks the counting table in its current order (the console orders it by ZDROJ) and
// groups consecutive records by ZDROJ. Every group met gets its footer with its sum, also when no
// record of it falls into the interval (count-sheet records form the group "DENOMINATIONAL
// BREAK", always with zero). A group whose first record is a correct counting is opened by a thin
// header strip, which starts a new page when each source is to be on a page of its own. Detail
// lines (one per counted record) print only when asked; the sums are the same either way.
//
// The document holds only what is drawn: a run over any number of countings keeps one sum per
// source and the pages, never the records. Streamed to a page sink (zoren-report's PDF), the
// report holds one page at a time, so the detail lines of any number of countings take no more
// memory than a page. A table file shown unfiltered in the order of one of its index files is not
// walked row by row (each row a read somewhere in the file): its records are read once in file
// order and the index's entries give the order, with the same result.
#pragma once

#include "reports/document.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <optional>
#include <vector>

namespace zoren::storage {
class TDataSet;
}

namespace zoren::reports {

inline const QString kSumReportTitle = QStringLiteral("Součet počítání dle jednotlivých automatů");

struct SumReportOptions {
  QDate from;
  QDate to;
  bool detail = false;         // one line per counting
  bool pagePerSource = false;  // each source on a new page
  int columns = 1;             // 1 … 3
  // Lines printed under the title on the first page (the site report names its consoles there).
  std::vector<QString> notes;
};

struct SourceSum {
  QString source;
  qint64 cents = 0;  // coins and bank notes of the group's counted records
};

struct SumReportTotals {
  std::vector<SourceSum> sources;  // in the order met
  qint64 coinCents = 0;
  qint64 banknoteCents = 0;
};

struct SumReport {
  Document document;
  SumReportTotals totals;
};

// The title line: "… v období od:" from " do:" to, dates written "d.M yyyy".
QString sumReportTitleLine(const QDate& from, const QDate& to);

// The report over `table` (open, in the order to group by) from its first row; nothing when the
// table shows no record.
std::optional<SumReport> buildSumReport(storage::TDataSet& table, const SumReportOptions& options,
                                        const QLocale& locale, const QDateTime& printedAtMoment);

// The same report with its pages handed to `pages` as they fill, the same pages in the same order
// as buildSumReport's document; the totals. Nothing, and no page handed on, when the table shows
// no record.
std::optional<SumReportTotals> streamSumReport(storage::TDataSet& table, const SumReportOptions& options,
                                               const QLocale& locale, const QDateTime& printedAtMoment,
                                               PageSink& pages);

}  // namespace zoren::reports
