#include "reports/number_mask.h"

#include <cmath>

namespace zoren::reports {
namespace {

bool isPlaceholder(QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('#'); }

}  // namespace

QString formatMasked(double value, const QString& mask, QChar decimalSeparator) {
  const qsizetype first = [&] {
    for (qsizetype i = 0; i < mask.size(); ++i) {
      if (isPlaceholder(mask[i])) return i;
    }
    return qsizetype{-1};
  }();
  if (first < 0) return mask;
  qsizetype last = mask.size() - 1;
  while (!isPlaceholder(mask[last])) --last;
  const QString prefix = mask.left(first);
  const QString suffix = mask.mid(last + 1);
  const QString area = mask.mid(first, last - first + 1);
  const qsizetype point = area.indexOf(QLatin1Char('.'));
  const QString integerMask = point < 0 ? area : area.left(point);
  const QString fractionMask = point < 0 ? QString() : area.mid(point + 1);

  int decimals = 0;
  for (QChar c : fractionMask) decimals += isPlaceholder(c) ? 1 : 0;
  // The decimal text of |value| rounded half away from zero (the 'f' conversion rounds the exact
  // binary value, so 2.675 would give 2.67; nudging by the value's own precision keeps 2.68).
  const double magnitude = std::fabs(value);
  const double scale = std::pow(10.0, decimals);
  const double rounded = std::floor(magnitude * scale + 0.5 + magnitude * scale * 1e-15) / scale;
  const QString digitsText = QString::number(rounded, 'f', decimals);
  const QString integerDigits = decimals > 0 ? digitsText.left(digitsText.size() - decimals - 1) : digitsText;
  const QString fractionDigits = decimals > 0 ? digitsText.right(decimals) : QString();
  const bool negative = value < 0 && rounded > 0;

  // Integer part, right to left over the placeholders.
  int placeholders = 0;
  int firstZero = -1;
  for (QChar c : integerMask) {
    if (isPlaceholder(c)) {
      if (c == QLatin1Char('0') && firstZero < 0) firstZero = placeholders;
      ++placeholders;
    }
  }
  const int minimumDigits = firstZero < 0 ? 0 : placeholders - firstZero;
  QString digits = integerDigits == QLatin1String("0") ? QString() : integerDigits;
  if (digits.size() < minimumDigits) digits = QString(minimumDigits - digits.size(), QLatin1Char('0')) + digits;
  // digits now has at least as many characters as the mask prints; spread them over the slots.
  QString integerText;
  qsizetype next = digits.size();
  int slot = placeholders;
  for (qsizetype i = integerMask.size() - 1; i >= 0; --i) {
    const QChar c = integerMask[i];
    if (isPlaceholder(c)) {
      --slot;
      if (slot == 0) {
        integerText.prepend(digits.left(next));
        next = 0;
      } else if (next > 0) {
        integerText.prepend(digits[--next]);
      }
    } else if (next > 0) {
      integerText.prepend(c);
    }
  }
  if (negative) integerText.prepend(QLatin1Char('-'));

  QString fractionText;
  int fractionSlot = 0;
  for (QChar c : fractionMask) {
    fractionText += isPlaceholder(c) ? fractionDigits[fractionSlot++] : c;
  }
  return prefix + integerText + (point < 0 ? QString() : decimalSeparator + fractionText) + suffix;
}

}  // namespace zoren::reports
