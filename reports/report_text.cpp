#include "reports/report_text.h"

namespace zoren::reports {

QString plainNumber(double value, int decimals, const QLocale& locale) {
  QLocale plain = locale;
  plain.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
  return plain.toString(value, 'f', decimals);
}

QString numericDate(const QDate& date) {
  return date.isValid() ? date.toString(QStringLiteral("d.M.yyyy")) : QString();
}

QString shortDate(const QLocale& locale, const QDate& date) {
  if (!date.isValid()) return {};
  QString format = locale.dateFormat(QLocale::ShortFormat);
  if (!format.contains(QStringLiteral("yyyy"))) format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
  return locale.toString(date, format);
}

QString printedAt(const QLocale& locale, const QDateTime& moment) {
  return shortDate(locale, moment.date()) + QLatin1Char(' ') +
         locale.toString(moment.time(), QStringLiteral("H:mm:ss"));
}

}  // namespace zoren::reports
