#include "journal/record_texts.h"

#include "storage/codepage.h"
#include "storage/common.h"

namespace zoren::journal {
namespace {

std::string_view trimmed(std::string_view text, bool leading) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  while (leading && !text.empty() && (text.front() == ' ' || text.front() == '\0')) text.remove_prefix(1);
  return text;
}

}  // namespace

std::string fieldText(const storage::TFieldDef& def, std::span<const std::uint8_t> record) {
  const auto offset = static_cast<std::size_t>(def.Offset());
  const auto size = static_cast<std::size_t>(def.Size());
  if (offset + size > record.size()) return {};
  const std::string_view raw(reinterpret_cast<const char*>(record.data() + offset), size);
  switch (def.NativeFieldType()) {
    case 'C': return storage::fromCodePage(trimmed(raw, false), storage::CodePage::Cp852);
    case 'L': {
      const std::string_view value = trimmed(raw, true);
      if (value == "T" || value == "t" || value == "Y" || value == "y") return "T";
      if (value == "F" || value == "f" || value == "N" || value == "n") return "F";
      return {};
    }
    default: break;
  }
  if (def.isTextCoded()) return std::string(trimmed(raw, true));
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const char byte : raw) {
    hex += kDigits[static_cast<std::uint8_t>(byte) >> 4];
    hex += kDigits[static_cast<std::uint8_t>(byte) & 0x0F];
  }
  return hex;
}

std::vector<FieldValue> fieldValues(const storage::TFieldDefs& defs, std::span<const std::uint8_t> oldRecord,
                                    std::span<const std::uint8_t> newRecord, std::string_view omitted) {
  std::vector<FieldValue> values;
  values.reserve(defs.size());
  for (const storage::TFieldDef& def : defs) {
    if (!omitted.empty() && storage::equalsIgnoreCaseAscii(def.FieldName(), omitted)) continue;
    values.push_back({storage::toUpperAscii(def.FieldName()),
                      oldRecord.empty() ? std::string() : fieldText(def, oldRecord), fieldText(def, newRecord)});
  }
  return values;
}

}  // namespace zoren::journal
