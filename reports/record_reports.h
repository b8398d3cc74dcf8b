// The printed lists of the records windows, computed into report documents (reports/document.h)
// that the print preview shows:
//
//   | report        | window                       | data set                      | paper           |
//   |---------------|------------------------------|-------------------------------|-----------------|
//   | `sestava`     | "Zdroje mincí" → "Tisk"      | sources table, in TYP order   | A4, 10 mm       |
//   | `pracovnici`  | "Databáze pracovníků" → Tisk | workers table, in JMENO order | A4, 10 mm       |
//   | `sestavicka`  | the listing's print button   | counting table as shown       | A4, 25 mm left  |
//
// The workers list leaves its "Podpis / heslo" column blank for a handwritten signature:
// passwords are never printed. Each builder walks its table from the first row and puts it back on
// the record it was on; the views of the table do not follow the walk.
#pragma once

#include "reports/document.h"

#include <QDateTime>
#include <QLocale>

namespace zoren::storage {
class TDataSet;
}

namespace zoren::reports {

inline const QString kSourcesListTitle = QStringLiteral("ZDROJE MINCÍ");
inline const QString kWorkersListTitle = QStringLiteral("VÝPIS DATABÁZE ZAMĚSTNANCŮ");
inline const QString kListingTitle = QStringLiteral("Výpis počítání zdrojů mincí");

Document buildSourcesList(storage::TDataSet& sources, const QLocale& locale);
Document buildWorkersList(storage::TDataSet& workers, const QLocale& locale, const QDateTime& printedAt);
Document buildListingReport(storage::TDataSet& counting, const QLocale& locale, const QDateTime& printedAt);

}  // namespace zoren::reports
