// Display masks for amounts on reports, as in "#0.00 Kč" and "#0 000.00 Kč".
//
// The digit area of a mask runs from its first to its last digit placeholder. "0" always prints a
// digit, "#" only a significant one; the placeholders after the "." give the decimals, rounded
// half away from zero from the value's shortest decimal (2.675 gives 2.68), exactly at any
// magnitude; the "." prints as the given decimal separator. Any other character inside
// the integer part is copied once a digit stands before it (so "#0 000" prints 150 as "0 150"),
// characters outside the digit area are copied as they are, and digits beyond the placeholders go
// to the first one. A negative amount gets a "-" before its first digit.
#pragma once

#include <QChar>
#include <QString>

namespace zoren::reports {

inline const QString kAmountMask = QStringLiteral("#0.00 Kč");
inline const QString kSumMask = QStringLiteral("#0 000.00 Kč");

QString formatMasked(double value, const QString& mask, QChar decimalSeparator);

}  // namespace zoren::reports
