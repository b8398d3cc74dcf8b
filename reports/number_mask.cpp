#include "reports/number_mask.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace zoren::reports {
namespace {

bool isPlaceholder(QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('#'); }

struct DecimalDigits {
  std::string integer;   // at least one digit
  std::string fraction;  // exactly the decimals asked for
};

// |value| in decimal, rounded half away from zero to `decimals` places. The value's decimal is
// the shortest text that reads back as the same double (2.675, not the binary 2.67499…), and it
// is rounded as text, so the rounding is exact at every magnitude.
DecimalDigits roundedDigits(double value, int decimals) {
  std::array<char, 400> buffer{};  // the longest fixed text of a double has 327 characters
  const auto [end, error] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value), std::chars_format::fixed);
  const std::string text = error == std::errc() ? std::string(buffer.data(), end) : std::string("0");
  const std::size_t point = text.find('.');
  DecimalDigits digits{text.substr(0, point), point == std::string::npos ? std::string() : text.substr(point + 1)};
  const std::size_t kept = static_cast<std::size_t>(decimals);
  const bool up = digits.fraction.size() > kept && digits.fraction[kept] >= '5';
  digits.fraction.resize(kept, '0');
  if (!up) return digits;
  std::string all = digits.integer + digits.fraction;
  std::size_t i = all.size();
  while (i > 0 && all[i - 1] == '9') all[--i] = '0';
  if (i == 0) {
    all.insert(all.begin(), '1');
  } else {
    ++all[i - 1];
  }
  return {all.substr(0, all.size() - kept), all.substr(all.size() - kept)};
}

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
  const DecimalDigits rounded = roundedDigits(value, decimals);
  const QString integerDigits = QString::fromStdString(rounded.integer);
  const QString fractionDigits = QString::fromStdString(rounded.fraction);
  const bool negative = value < 0 && (rounded.integer + rounded.fraction).find_first_not_of('0') != std::string::npos;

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
