// The printed count sheet `vycetka`, "Předávací protokol mincí": A4 portrait, 10 mm margins. The
// page header names the company, the account and the day; the detail is the framed table of the
// six channels with the total row and "Sestavil:"; the page footer the print date and time.
//
// The table: "mince" (coin value), "počet mincí / hodnota" (pieces of the period and their value),
// "v balení" (package size), "počet", "hodnota" and "poč. balení" (only what fills whole
// packages). A channel without a package size (0, only a table without any counting gives it)
// fills no package: its "počet", "hodnota" and "poč. balení" are 0.
#pragma once

#include "reports/count_sheet.h"
#include "reports/document.h"

#include <QLocale>

namespace zoren::reports {

// The settings a count sheet prints: `firma`, `cislouctu` and the currency text `mena`.
struct CountSheetHeading {
  QString firma;
  QString cislouctu;
  QString mena;
};

inline const QString kCountSheetTitle = QStringLiteral("Předávací protokol mincí");

// The texts of one table row: the six channel rows U … Z, then the row "Celkem:".
struct CountSheetRow {
  QString mince;
  QString pocetMinciHodnota;
  QString vBaleni;
  QString pocet;
  QString hodnota;
  QString pocBaleni;
};
std::array<CountSheetRow, 7> countSheetRows(const CountSheetRecord& sheet, const QString& currency);

Document countSheetDocument(const CountSheetRecord& sheet, const CountSheetHeading& heading, const QLocale& locale,
                            const QDateTime& printedAtMoment);

}  // namespace zoren::reports
