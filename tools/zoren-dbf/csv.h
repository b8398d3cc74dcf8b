// CSV output for zoren-dbf dump: quoting by RFC 4180 and the text of each field's value.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "storage/field_def.h"

namespace zoren::tools {

// value as one CSV field: quoted (with inner quotes doubled) when it holds a comma, a quote,
// a line break, or blanks at either end.
std::string csvField(std::string_view value);

// The text of field def in record, in UTF-8: text fields decoded from code page 852 and trimmed
// as the engine reads them; numbers, yes/no and other text-coded values as stored, trimmed;
// valid dates as yyyy-mm-dd; binary numbers in decimal. Empty when the field holds no value.
std::string fieldText(const storage::TFieldDef& def, std::span<const std::uint8_t> record, int currentYear);

}  // namespace zoren::tools
