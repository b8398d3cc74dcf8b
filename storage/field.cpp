// Field objects and conversions between value types.
#include "storage/field.h"

#include "storage/dataset.h"
#include "storage/messages.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace zoren::storage {

TField::TField(TDataSet& dataSet, std::string name, FieldType type, std::int32_t size, FieldKind kind)
    : dataSet_(dataSet), name_(std::move(name)), type_(type), size_(size), kind_(kind) {}

// Each call reads through the dataset's getFieldData, so the result follows the current row.
FieldValue TField::Value() const { return dataSet_.getFieldData(*this); }

std::string TField::AsString() const { return valueToText(Value()); }

// The typed readers convert the stored value with convertValue and read a null as zero. A stored
// text that is not a number makes this throw EFieldError instead of returning 0.
std::int64_t TField::AsInteger() const {
  const FieldValue value = convertValue(Value(), FieldType::LargeInt, name_);
  return hasValue(value) ? std::get<std::int64_t>(value) : 0;
}

double TField::AsFloat() const {
  const FieldValue value = convertValue(Value(), FieldType::Float, name_);
  return hasValue(value) ? std::get<double>(value) : 0.0;
}

// A null reads as false. A date value cannot become a Boolean, so convertValue throws.
bool TField::AsBoolean() const {
  const FieldValue value = convertValue(Value(), FieldType::Boolean, name_);
  return hasValue(value) && std::get<bool>(value);
}

DayNumber TField::AsDate() const {
  const FieldValue value = convertValue(Value(), FieldType::Date, name_);
  return hasValue(value) ? std::get<DayNumber>(value) : DayNumber{0};
}

// Conversion happens before the dataset sees the value, so a bad text fails here with the field's
// name in the message.
void TField::setValue(const FieldValue& value) { dataSet_.setFieldData(*this, convertValue(value, type_, name_)); }

void TField::setAsString(const std::string& text) {
  // An empty text clears every non-text field to null, while a text field stores the empty string.
  if (text.empty() && type_ != FieldType::String) {
    Clear();
  } else {
    setValue(text);
  }
}

namespace {

bool isIntegerType(FieldType type) {
  return type == FieldType::SmallInt || type == FieldType::Integer || type == FieldType::LargeInt ||
         type == FieldType::AutoInc;
}

bool isFloatType(FieldType type) {
  // DateTime counts as a float type, so its values convert as plain doubles.
  return type == FieldType::Float || type == FieldType::Currency || type == FieldType::DateTime;
}

[[noreturn]] void cannotConvert(const std::string& shown, const std::string& fieldName) {
  throw EFieldError(formatMessage(messages::kInvalidValue, {shown, fieldName}));
}

FieldValue fromText(const std::string& text, FieldType type, const std::string& fieldName) {
  // A leading '+' is skipped because from_chars does not accept it. For both number kinds the
  // whole remaining text must be consumed, so "+7" gives 7 and "7x" throws.
  const char* begin = text.data() + (!text.empty() && text.front() == '+' ? 1 : 0);
  const char* end = text.data() + text.size();
  if (isIntegerType(type)) {
    std::int64_t number = 0;
    const auto result = std::from_chars(begin, end, number);
    if (result.ec != std::errc() || result.ptr != end) cannotConvert(text, fieldName);
    return number;
  }
  if (isFloatType(type)) {
    double number = 0;
    const auto result = std::from_chars(begin, end, number);
    if (result.ec != std::errc() || result.ptr != end) cannotConvert(text, fieldName);
    return number;
  }
  // Only a leading T, t, Y or y, or the exact text "1", gives true. Any other non-empty text, such
  // as "no" or "0", gives false without an error.
  if (type == FieldType::Boolean) {
    if (text.empty()) cannotConvert(text, fieldName);
    const char first = text.front();
    return first == 'T' || first == 't' || first == 'Y' || first == 'y' || text == "1";
  }
  if (type == FieldType::Date) {
    int year = 0, month = 0, day = 0;
    char tail = 0;
    // Exactly three numbers must be read. A character after the day fills tail and makes the count
    // 4, so trailing text is rejected.
    if (std::sscanf(text.c_str(), "%d-%d-%d%c", &year, &month, &day, &tail) != 3) {
      cannotConvert(text, fieldName);
    }
    const DayNumber number = toDayNumber({year, month, day});
    // A day number of 0 from toDayNumber is taken as a rejected date.
    if (number.value == 0) cannotConvert(text, fieldName);
    return number;
  }
  // String and the remaining types keep the text unchanged.
  return text;
}

}  // namespace

FieldValue convertValue(const FieldValue& value, FieldType type, const std::string& fieldName) {
  // A null passes through whatever the target type. Texts are parsed by fromText.
  if (!hasValue(value)) return value;
  if (const auto* text = std::get_if<std::string>(&value)) return fromText(*text, type, fieldName);
  if (isIntegerType(type)) {
    if (const auto* number = std::get_if<double>(&value)) {
      if (!std::isfinite(*number)) cannotConvert(valueToText(value), fieldName);
      // llround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
      return static_cast<std::int64_t>(std::llround(*number));
    }
    if (const auto* flag = std::get_if<bool>(&value)) return std::int64_t{*flag ? 1 : 0};
    if (const auto* day = std::get_if<DayNumber>(&value)) return std::int64_t{day->value};
    // An integer already in place is returned as it is.
    return value;
  }
  if (isFloatType(type)) {
    if (const auto* number = std::get_if<std::int64_t>(&value)) return static_cast<double>(*number);
    if (const auto* flag = std::get_if<bool>(&value)) return *flag ? 1.0 : 0.0;
    if (const auto* day = std::get_if<DayNumber>(&value)) return static_cast<double>(day->value);
    return value;
  }
  if (type == FieldType::Boolean) {
    // Any nonzero number becomes true.
    if (const auto* number = std::get_if<std::int64_t>(&value)) return *number != 0;
    if (const auto* real = std::get_if<double>(&value)) return *real != 0;
    if (std::holds_alternative<bool>(value)) return value;
    cannotConvert(valueToText(value), fieldName);
  }
  if (type == FieldType::Date) {
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
      // An integer becomes a day number by narrowing to 32 bits. Doubles and flags cannot become
      // dates and throw.
      return DayNumber{static_cast<std::int32_t>(*number)};
    }
    if (std::holds_alternative<DayNumber>(value)) return value;
    cannotConvert(valueToText(value), fieldName);
  }
  // Every other target type receives the value's text form.
  return valueToText(value);
}

std::string valueToText(const FieldValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
  if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "True" : "False";
  if (const auto* real = std::get_if<double>(&value)) {
    char buffer[64];
    // to_chars with no format writes the shortest text that reads back to the same double, so 2.0
    // gives "2" and 1e20 gives "1e+20".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, *real);
    return std::string(buffer, result.ptr);
  }
  if (const auto* day = std::get_if<DayNumber>(&value)) {
    const auto date = toCivilDate(*day);
    // A day number with no civil date gives the empty text.
    if (!date) return {};
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date->year, date->month, date->day);
    return buffer;
  }
  return {};
}

}  // namespace zoren::storage
