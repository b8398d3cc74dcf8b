// How reports and windows write numbers, dates and times: numbers as plain decimal numbers (the
// system's decimal separator, no group separators), the system's short date (always with a
// four-digit year), the short numeric date, and the print date and time of page footers.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace zoren::reports {

// `value` with `decimals` places and the locale's decimal separator, without group separators:
// "14692,00", not "14 692,00".
QString plainNumber(double value, int decimals, const QLocale& locale);

QString shortDate(const QLocale& locale, const QDate& date);
// Day, month and four-digit year as numbers ("13.12.2026"), in every locale.
QString numericDate(const QDate& date);
// Short date and the time with seconds, as footers print the moment a report was printed.
QString printedAt(const QLocale& locale, const QDateTime& moment);

}  // namespace zoren::reports
