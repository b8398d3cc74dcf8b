// CSV output for zoren-dbf dump: quoting by RFC 4180 and the text of each field's value.
#pragma once

#include "common/csv_field.h"
#include "storage/field_def.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zoren::tools {

using zoren::csvField;

// The text of field def in record, in UTF-8: text fields decoded from code page 852 and trimmed
// as the engine reads them; numbers, yes/no and other text-coded values as stored, trimmed;
// valid dates as yyyy-mm-dd; binary numbers in decimal. Empty when the field holds no value.
std::string fieldText(const storage::TFieldDef& def, std::span<const std::uint8_t> record, int currentYear);

}  // namespace zoren::tools
