// Turning record fields into CSV text.
#include "tools/zoren-dbf/csv.h"

#include "storage/codepage.h"
#include "storage/field_codec.h"

#include <charconv>
#include <cstdio>
#include <variant>

namespace zoren::tools {
namespace {

std::string trimmed(std::span<const std::uint8_t> bytes) {
  std::size_t begin = 0;
  std::size_t end = bytes.size();
  while (begin < end && bytes[begin] <= 0x20) ++begin;
  while (end > begin && bytes[end - 1] <= 0x20) --end;
  return std::string(bytes.begin() + static_cast<long>(begin), bytes.begin() + static_cast<long>(end));
}

std::string isoDate(storage::DayNumber day) {
  const auto date = storage::toCivilDate(day);
  if (!date) return {};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date->year, date->month, date->day);
  return text;
}

std::string doubleText(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

}  // namespace

std::string fieldText(const storage::TFieldDef& def, std::span<const std::uint8_t> record, int currentYear) {
  using storage::FieldType;
  const auto bytes = record.subspan(static_cast<std::size_t>(def.Offset()), static_cast<std::size_t>(def.Size()));
  const char letter = def.NativeFieldType();
  if (letter == 'C') return storage::fromCodePage(trimmed(bytes), storage::CodePage::Cp852);
  if (def.isTextCoded() && letter != 'D') return trimmed(bytes);

  const storage::FieldValue value = storage::getFieldValue(def, def.DataType(), record, currentYear);
  if (const auto* day = std::get_if<storage::DayNumber>(&value)) {
    const std::string iso = isoDate(*day);
    return iso.empty() ? trimmed(bytes) : iso;
  }
  if (const auto* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
  if (const auto* real = std::get_if<double>(&value)) return doubleText(*real);
  if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "T" : "F";
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  return {};
}

}  // namespace zoren::tools
