// Encoding and decoding of field values in record bytes.
#include "storage/field_codec.h"

#include "storage/messages.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

namespace zoren::storage {
namespace {

std::string_view fieldText(const TFieldDef& def, std::span<const std::uint8_t> record) {
  // The view spans Size bytes from the field's Offset in the record, padding included.
  const auto* begin = reinterpret_cast<const char*>(record.data()) + def.Offset();
  return {begin, static_cast<std::size_t>(def.Size())};
}

std::string_view trimControls(std::string_view text) {
  // Every byte at or below 0x20 counts as blank, so NUL padding is trimmed just like spaces: "
  // 42\0" becomes "42".
  const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A plain decimal integer (optional sign, digits only) or nothing.
std::optional<std::int64_t> parseInteger(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // A second sign after the skipped '+' is refused. The end check also rejects partial reads such
  // as "1.0" or "12a".
  if (text.empty() || text.front() == '+') return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A plain decimal of at most 15 digits ("-1234.50"): the digits as an integer and the power of
// ten are both exact doubles, so one division gives the correctly rounded value, the one
// from_chars gives, at a fraction of its cost; a whole number (no decimals, or only zeros) needs
// not even that. Nothing for any other text.
std::optional<double> parseShortDecimal(std::string_view text) {
  constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  // Only a leading '-' is handled here, because parseFloat strips a '+' before calling.
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  std::uint64_t digits = 0;
  std::uint64_t whole = 0;
  int count = 0;
  int decimals = -1;
  bool fraction = false;  // a digit other than 0 after the point
  for (const char c : text) {
    // The first point stores the digits read so far as the whole part. A second point then fails
    // the digit test below.
    if (c == '.' && decimals < 0) {
      decimals = 0;
      whole = digits;
      continue;
    }
    // Every digit counts toward the 15, leading zeros and decimals included, so a 16th digit sends
    // the text to from_chars.
    if (c < '0' || c > '9' || ++count > 15) return std::nullopt;
    digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
    if (decimals >= 0) {
      ++decimals;
      fraction = fraction || c != '0';
    }
  }
  // A text with no digit, such as "-" or ".", is refused.
  if (count == 0) return std::nullopt;
  // Trace "-1234.50": digits 123450, whole 1234, decimals 2, fraction set, so 123450 / 100 =
  // 1234.5, then negated. "12.00" has no nonzero decimal and returns its whole part 12 without
  // dividing.
  const double value = !fraction ? static_cast<double>(decimals < 0 ? digits : whole)
                                 : static_cast<double>(digits) / kPowersOfTen[decimals];
  return negative ? -value : value;
}

double parseFloat(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (const auto quick = parseShortDecimal(text)) return *quick;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Text that from_chars cannot read in full, or that reads as infinity or NaN, gives 0 rather
  // than an error.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return 0;
  return value;
}

std::int64_t integerInRange(std::int64_t value, FieldType type) {
  const auto fits = [value](auto limitType) {
    using Limit = decltype(limitType);
    return value >= std::numeric_limits<Limit>::min() && value <= std::numeric_limits<Limit>::max();
  };
  // A value outside the storage width reads as 0, so 40000 in a SmallInt gives 0. LargeInt keeps
  // any 64-bit value.
  if (type == FieldType::SmallInt) return fits(std::int16_t{}) ? value : 0;
  if (type == FieldType::Integer || type == FieldType::AutoInc) {
    return fits(std::int32_t{}) ? value : 0;
  }
  return value;
}

// "yyyymmdd" with the rules for missing parts and two-digit years.
DayNumber parseDate(std::string_view text, const Clock& clock) {
  const auto part = [text](std::size_t from, std::size_t length) {
    // Parts starting past the end of the text are empty, so a four-character text leaves month and
    // day empty.
    return from < text.size() ? trimControls(text.substr(from, length)) : std::string_view();
  };
  const std::string_view yearText = part(0, 4);
  int year = static_cast<int>(parseInteger(yearText).value_or(0));
  int month = static_cast<int>(parseInteger(part(4, 2)).value_or(1));
  int day = static_cast<int>(parseInteger(part(6, 2)).value_or(1));
  // A missing year reads 0, and a missing or zero month or day reads 1.
  if (month == 0) month = 1;
  if (day == 0) day = 1;
  // One- or two-digit years land in the hundred years starting 50 years before the clock's year.
  // With a clock year of 2030 the pivot is 1980 and the century 1900: "85" gives 1985, while "05"
  // gives 1905, which is below the pivot, and so becomes 2005.
  if (year >= 0 && year < 100 && (yearText.size() == 1 || yearText.size() == 2)) {
    const int pivot = clock.today().year - 50;
    // Subtracting 99 first makes the division round down for a negative pivot.
    const int century = (pivot >= 0 ? pivot / 100 : (pivot - 99) / 100) * 100;
    year += century;
    if (year < pivot) year += 100;
  }
  return toDayNumber(CivilDate{year, month, day});
}

std::string formatDate(DayNumber day) {
  const auto date = toCivilDate(day);
  if (!date) return {};
  char text[9];
  std::snprintf(text, sizeof text, "%04d%02d%02d", date->year, date->month, date->day);
  // The result is always eight digits, or empty for a day number with no civil date.
  return std::string(text, 8);
}

[[noreturn]] void invalidValue(const TFieldDef& def, std::string_view shown) {
  throw EFieldError(formatMessage(messages::kInvalidValue, {shown, def.FieldName()}));
}

template <typename T>
const T& expect(const TFieldDef& def, const FieldValue& value) {
  // The held alternative is returned as it is, never converted. Any other alternative throws a
  // type-mismatch error.
  if (const T* held = std::get_if<T>(&value)) return *held;
  throw EFieldError(
      formatMessage(messages::kFieldTypeMismatch, {def.FieldName(), fieldTypeName(def.DataType()), "another type"}));
}

FieldValue decodeText(const TFieldDef& def, FieldType type, std::string_view raw, const Clock& clock) {
  const std::string_view text = trimControls(raw);
  // A field of only blanks or NULs decodes as null.
  if (text.empty()) return std::monostate{};
  switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
    // Unreadable integers decode as 0 instead of failing, and so do out-of-range ones.
    case FieldType::AutoInc: return integerInRange(parseInteger(text).value_or(0), type);
    // Only T or t reads as true here. Y, y and "1", which fromText accepts on assignment, read as
    // false from the record.
    case FieldType::Boolean: return text.front() == 'T' || text.front() == 't';
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::DateTime: return parseFloat(text);
    case FieldType::Date: return parseDate(text, clock);
    // Text fields lose leading as well as trailing blanks.
    default: (void)def; return std::string(text);
  }
}

// The text a value takes in a text-coded field, before blank-filling to the length.
std::string encodeText(const TFieldDef& def, FieldType type, const FieldValue& value) {
  // A null encodes as the empty text, which setFieldValue then blank-fills.
  if (!hasValue(value)) return {};
  // Numbers are right-aligned by blanks on the left up to Size. A longer text is left as it is,
  // for the caller to reject.
  const auto padLeft = [&def](std::string text) {
    if (text.size() < static_cast<std::size_t>(def.Size())) {
      text.insert(0, static_cast<std::size_t>(def.Size()) - text.size(), ' ');
    }
    return text;
  };
  switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::AutoInc: return padLeft(std::to_string(expect<std::int64_t>(def, value)));
    case FieldType::Boolean: return expect<bool>(def, value) ? "T" : "F";
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::DateTime: {
      const double x = expect<double>(def, value);
      // Infinity and NaN have no fixed form and are refused with an invalid-value error.
      if (!std::isfinite(x)) invalidValue(def, std::to_string(x));
      return padLeft(formatFixed(x, def.Size(), def.Prec()));
    }
    case FieldType::Date: {
      const DayNumber day = expect<DayNumber>(def, value);
      const std::string text = formatDate(day);
      // A day number outside the civil calendar is reported by its number.
      if (text.empty()) invalidValue(def, std::to_string(day.value));
      return text;
    }
    default: return expect<std::string>(def, value);
  }
}

std::uint64_t readBigEndian(std::span<const std::uint8_t> bytes) {
  std::uint64_t value = 0;
  // The first byte is the most significant.
  for (const std::uint8_t b : bytes) value = (value << 8) | b;
  return value;
}

void writeBigEndian(std::span<std::uint8_t> bytes, std::uint64_t value) {
  // Bytes are filled from the last one backwards. Bits beyond the span's width are dropped.
  for (std::size_t i = bytes.size(); i-- > 0;) {
    bytes[i] = static_cast<std::uint8_t>(value & 0xFF);
    value >>= 8;
  }
}

// The decoded value of a binary field in the alternative that `type` asks for.
FieldValue asType(FieldValue value, FieldType type) {
  // Whole numbers widen to double for float types, and doubles round to the nearest integer for
  // integer types. Every other pairing keeps the decoded alternative.
  if (const auto* number = std::get_if<std::int64_t>(&value)) {
    if (type == FieldType::Float || type == FieldType::Currency || type == FieldType::DateTime) {
      return static_cast<double>(*number);
    }
  } else if (const auto* real = std::get_if<double>(&value)) {
    if (type == FieldType::SmallInt || type == FieldType::Integer || type == FieldType::LargeInt ||
        type == FieldType::AutoInc) {
      return static_cast<std::int64_t>(std::llround(*real));
    }
  }
  return value;
}

FieldValue decodeBinary(const TFieldDef& def, FieldType type, std::span<const std::uint8_t> bytes) {
  // An all-zero field is null, so no all-zero pattern ever decodes as a number.
  if (std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; })) {
    return std::monostate{};
  }
  const std::uint64_t raw = readBigEndian(bytes);
  switch (def.NativeFieldType()) {
    case 'I':
    case '+': {
      // Integers are stored with the sign bit flipped, so byte order follows numeric order:
      // 0x80000000 reads 0, 0x7FFFFFFF reads -1 and 0x80000001 reads 1.
      const auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(raw) ^ 0x80000000u);
      return asType(std::int64_t{value}, type);
    }
    case 'O': {
      // A clear top bit marks a stored negative, whose bits were all inverted. A set top bit marks
      // a value stored as the bits of its negation: 0xBFF0000000000000 reads as -(-1.0), which is
      // 1.0.
      const bool positivePattern = static_cast<std::int64_t>(raw) > 0;
      const double value = positivePattern ? std::bit_cast<double>(~raw) : -std::bit_cast<double>(raw);
      return asType(value, type);
    }
    default:  // '@'
      // '@' holds the plain IEEE bits.
      return asType(std::bit_cast<double>(raw), type);
  }
}

void encodeBinary(const TFieldDef& def, std::span<std::uint8_t> bytes, const FieldValue& value) {
  if (!hasValue(value)) {
    // A null writes zeros, which decodeBinary reads back as null.
    std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
    return;
  }
  switch (def.NativeFieldType()) {
    case 'I':
    case '+': {
      std::int64_t number = 0;
      if (const auto* real = std::get_if<double>(&value)) {
        // A double is rounded. Any alternative other than double or int64 throws a type mismatch.
        number = std::llround(*real);
      } else {
        number = expect<std::int64_t>(def, value);
      }
      // Only 32-bit values fit. Larger ones raise an invalid-value error naming the number.
      if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max()) {
        invalidValue(def, std::to_string(number));
      }
      const auto bits = static_cast<std::uint32_t>(static_cast<std::int32_t>(number)) ^ 0x80000000u;
      writeBigEndian(bytes, bits);
      return;
    }
    case 'O': {
      double x = 0;
      if (const auto* number = std::get_if<std::int64_t>(&value)) {
        x = static_cast<double>(*number);
      } else {
        x = expect<double>(def, value);
      }
      if (!std::isfinite(x)) invalidValue(def, std::to_string(x));
      // This mirrors decodeBinary: 1.0 is written as the bits of -1.0, 0xBFF0000000000000. -1.0 is
      // written as its own bits inverted, 0x400FFFFFFFFFFFFF, which sorts below 1.0 as an unsigned
      // number.
      const std::uint64_t bits = x >= 0 ? std::bit_cast<std::uint64_t>(-x) : ~std::bit_cast<std::uint64_t>(x);
      writeBigEndian(bytes, bits);
      return;
    }
    default:  // '@'
      // '@' accepts only a double, so an int64 here throws.
      writeBigEndian(bytes, std::bit_cast<std::uint64_t>(expect<double>(def, value)));
      return;
  }
}

std::size_t binarySize(const TFieldDef& def) {
  switch (def.NativeFieldType()) {
    case 'I':
    // Four bytes for 'I' and '+', and eight for every other native type.
    case '+': return 4;
    default: return 8;
  }
}

// Writes text right-aligned (blanks on the left) into field; false when it does not fit.
bool writeRightAligned(std::span<std::uint8_t> field, std::string_view text) {
  // "42" written into five bytes becomes three blanks followed by "42".
  if (text.size() > field.size()) return false;
  const auto blanks = field.size() - text.size();
  std::fill_n(field.begin(), blanks, std::uint8_t{' '});
  std::copy(text.begin(), text.end(), field.begin() + static_cast<std::ptrdiff_t>(blanks));
  return true;
}

// The values most records hold, written straight into the field without building strings: text,
// whole numbers, flags and dates, each byte for byte as encodeText and setFieldValue write them.
// False for anything else (fractions, values that do not fit, wrong alternatives), which the
// general path handles and reports.
bool encodeCommonText(const TFieldDef& def, FieldType type, std::span<std::uint8_t> field, const FieldValue& value) {
  char digits[40];
  switch (type) {
    case FieldType::String:
      if (const auto* text = std::get_if<std::string>(&value)) {
        // Text is cut to the field length and blank-filled on the right.
        const std::size_t kept = std::min(text->size(), field.size());
        std::copy_n(text->begin(), kept, field.begin());
        std::fill(field.begin() + static_cast<std::ptrdiff_t>(kept), field.end(), std::uint8_t{' '});
        return true;
      }
      return false;
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::AutoInc:
      if (const auto* number = std::get_if<std::int64_t>(&value)) {
        const auto end = std::to_chars(digits, digits + sizeof digits, *number).ptr;
        // Too many digits returns false, so the general path raises the length error.
        return writeRightAligned(field, std::string_view(digits, static_cast<std::size_t>(end - digits)));
      }
      return false;
    case FieldType::Float:
    case FieldType::Currency: {
      const auto* real = std::get_if<double>(&value);
      const int decimals = def.Prec();
      // Only whole values below 1e15 with 0 to 16 decimals take this path, the same values
      // formatFixed's whole-number branch writes.
      if (real == nullptr || !(std::fabs(*real) < 1e15) || *real != std::floor(*real) || decimals < 0 ||
          decimals > 16) {
        return false;
      }
      char* at = digits;
      // -0.0 is not below zero and so prints without a sign, as formatFixed does.
      if (*real < 0) *at++ = '-';
      at = std::to_chars(at, digits + 20, static_cast<std::uint64_t>(std::fabs(*real))).ptr;
      const auto significant = at - digits - (*real < 0 ? 1 : 0);
      // The sign is not counted, matching formatFixed's limit of Size clamped to 1 to 18. A longer
      // number falls back so that formatFixed can switch to exponent form.
      if (significant > std::clamp(def.Size(), 1, 18)) return false;
      if (decimals > 0) {
        *at++ = '.';
        // 42.0 with Prec 2 becomes "42.00" before right-alignment.
        at = std::fill_n(at, decimals, '0');
      }
      return writeRightAligned(field, std::string_view(digits, static_cast<std::size_t>(at - digits)));
    }
    case FieldType::Boolean:
      if (const auto* flag = std::get_if<bool>(&value)) {
        field[0] = *flag ? 'T' : 'F';
        std::fill(field.begin() + 1, field.end(), std::uint8_t{' '});
        return true;
      }
      return false;
    case FieldType::Date: {
      const auto* day = std::get_if<DayNumber>(&value);
      const auto date = day != nullptr ? toCivilDate(*day) : std::nullopt;
      // Years outside 1 to 9999, or a field shorter than eight bytes, go to the general path.
      if (!date || date->year < 1 || date->year > 9999 || field.size() < 8) return false;
      // Splitting the year into hundreds and remainder writes it as four digits with leading
      // zeros, as formatDate does.
      const int parts[] = {date->year / 100, date->year % 100, date->month, date->day};
      for (std::size_t i = 0; i < 4; ++i) {
        field[2 * i] = static_cast<std::uint8_t>('0' + parts[i] / 10);
        field[2 * i + 1] = static_cast<std::uint8_t>('0' + parts[i] % 10);
      }
      std::fill(field.begin() + 8, field.end(), std::uint8_t{' '});
      return true;
    }
    default: return false;
  }
}

}  // namespace

// digits is the count of significant digits allowed, clamped to 1 to 18, and decimals is the count
// after the point. The result carries no padding.
std::string formatFixed(double x, int digits, int decimals) {
  const bool negative = std::signbit(x);
  const double magnitude = std::fabs(x);
  const int precision = std::clamp(digits, 1, 18);

  // Whole numbers (the counts in most fields) need no rounding: their digits and zero decimals.
  if (magnitude < 1e15 && magnitude == std::floor(magnitude)) {
    char whole[24];
    const auto end = std::to_chars(whole, whole + sizeof whole, static_cast<std::uint64_t>(magnitude)).ptr;
    const auto length = static_cast<std::size_t>(end - whole);
    // (42.0, 8, 2) gives "42.00". A negative zero prints without a sign.
    if (length <= static_cast<std::size_t>(precision)) {
      std::string out;
      out.reserve(length + 2 + static_cast<std::size_t>(std::max(decimals, 0)));
      if (negative && magnitude != 0) out.push_back('-');
      out.append(whole, length);
      if (decimals > 0) {
        out.push_back('.');
        out.append(static_cast<std::size_t>(decimals), '0');
      }
      return out;
    }
  }

  // 18 significant decimal digits of the magnitude, and where the point goes among them.
  std::string mantissa = "0";
  int pointAt = 1;
  if (magnitude != 0) {
    char buffer[64];
    // Scientific form with 17 decimals gives 18 significant digits. The mantissa joins the first
    // digit with those after the point, and pointAt counts the digits before the point, so 1234.5
    // gives pointAt 4.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 17);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const auto e = text.find('e');
    mantissa = std::string(1, text[0]) + std::string(text.substr(2, e - 2));
    int exponent = 0;
    const std::string_view exponentText = text.substr(e + 1);
    std::from_chars(exponentText.data() + (exponentText.front() == '+' ? 1 : 0),
                    exponentText.data() + exponentText.size(), exponent);
    pointAt = exponent + 1;
  }

  // When the integer part has more digits than allowed, the output switches to exponent form with
  // an upper-case E: 123456.0 with 3 digits gives "1.23E+05".
  if (pointAt > precision) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific, precision - 1);
    std::string text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    std::replace(text.begin(), text.end(), 'e', 'E');
    return text;
  }

  // Round half away from zero to the digits kept.
  const int keep = std::min(pointAt + decimals, precision);
  // A negative keep means the value lies wholly below the last decimal shown, such as 0.001 with
  // one decimal, and it prints as zeros.
  if (keep < 0) {
    mantissa.clear();
  } else if (static_cast<std::size_t>(keep) < mantissa.size()) {
    const bool roundUp = mantissa[static_cast<std::size_t>(keep)] >= '5';
    mantissa.resize(static_cast<std::size_t>(keep));
    if (roundUp) {
      std::size_t i = mantissa.size();
      while (i > 0 && mantissa[i - 1] == '9') mantissa[--i] = '0';
      if (i == 0) {
        mantissa.insert(mantissa.begin(), '1');
        ++pointAt;
      } else {
        ++mantissa[i - 1];
      }
    }
  }

  const auto digitAt = [&mantissa](int i) {
    return i >= 0 && static_cast<std::size_t>(i) < mantissa.size() ? mantissa[static_cast<std::size_t>(i)] : '0';
  };
  std::string out;
  // A value below 1 prints a single 0 before the point. Positions past the mantissa's end read as
  // 0.
  for (int i = 0; i < std::max(pointAt, 1); ++i) out.push_back(pointAt <= 0 ? '0' : digitAt(i));
  if (decimals > 0) {
    out.push_back('.');
    for (int i = 0; i < decimals; ++i) out.push_back(digitAt(pointAt + i));
  }
  const bool allZero = std::all_of(out.begin(), out.end(), [](char c) { return c == '0' || c == '.'; });
  // A minus sign is added only when some printed digit is nonzero, so -0.001 with one decimal
  // gives "0.0".
  if (negative && !allZero) out.insert(out.begin(), '-');
  return out;
}

FieldValue getFieldValue(const TFieldDef& def, FieldType type, std::span<const std::uint8_t> record, int currentYear) {
  // Only the year of this fixed clock matters, since parseDate reads nothing else from it.
  return getFieldValue(def, type, record, FixedClock(CivilDate{currentYear, 1, 1}));
}

FieldValue getFieldValue(const TFieldDef& def, FieldType type, std::span<const std::uint8_t> record,
                         const Clock& clock) {
  // Text-coded fields, and those with native type 0, decode from their text. The others decode
  // from at most binarySize bytes.
  if (def.isTextCoded() || def.NativeFieldType() == 0) {
    return decodeText(def, type, fieldText(def, record), clock);
  }
  const std::size_t size = std::min(binarySize(def), static_cast<std::size_t>(def.Size()));
  return decodeBinary(def, type, record.subspan(static_cast<std::size_t>(def.Offset()), size));
}

void setFieldValue(const TFieldDef& def, FieldType type, std::span<std::uint8_t> record, const FieldValue& value) {
  const auto length = static_cast<std::size_t>(def.Size());
  auto field = record.subspan(static_cast<std::size_t>(def.Offset()), length);
  if (!def.isTextCoded() && def.NativeFieldType() != 0) {
    // Bytes of the field beyond binarySize are left unchanged.
    encodeBinary(def, field.first(std::min(binarySize(def), length)), value);
    return;
  }
  // The fast path is tried first. encodeText handles whatever it refuses and raises the errors.
  if (encodeCommonText(def, type, field, value)) return;
  std::string text = encodeText(def, type, value);
  if (text.size() > length) {
    // A text-like value that is too long is cut to the field length. Any other value that is too
    // long throws ETableFileError naming both lengths.
    const bool isText =
        type == FieldType::String || type == FieldType::Memo || type == FieldType::Blob || type == FieldType::Graphic;
    if (!isText) {
      throw ETableFileError(
          formatMessage(messages::kValueTooLong, {toText(static_cast<long long>(text.size())), toText(def.Size())}));
    }
    text.resize(length);
  }
  // Shorter text is blank-filled on the right, so a flag written as "T" is followed by blanks.
  text.resize(length, ' ');
  std::copy(text.begin(), text.end(), field.begin());
}

}  // namespace zoren::storage
