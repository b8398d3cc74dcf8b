// How reports write dates and times: the system's short date (always with a four-digit year) and
// the print date and time of page footers.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace zoren::reports {

QString shortDate(const QLocale& locale, const QDate& date);
// Short date and the time with seconds, as footers print the moment a report was printed.
QString printedAt(const QLocale& locale, const QDateTime& moment);

}  // namespace zoren::reports
