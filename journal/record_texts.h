// A table record's bytes as the journal writes them: each field's dBase text (journal_entry.h).
#pragma once

#include "journal/journal_entry.h"
#include "storage/field_def.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zoren::journal {

// The text of one field of record: character fields from code page 852 to UTF-8, trailing
// blanks removed; numeric, date and other text-coded fields with blanks removed at both ends;
// logical "T", "F" or ""; a binary field as hexadecimal digits.
std::string fieldText(const storage::TFieldDef& def, std::span<const std::uint8_t> record);

// Every field of the records in file order, but the one named omitted (none when empty), with
// its text before (from oldRecord; empty texts when oldRecord is empty) and after.
std::vector<FieldValue> fieldValues(const storage::TFieldDefs& defs, std::span<const std::uint8_t> oldRecord,
                                    std::span<const std::uint8_t> newRecord, std::string_view omitted);

}  // namespace zoren::journal
