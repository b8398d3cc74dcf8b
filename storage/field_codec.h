// Field values to record bytes and back.
//
// Text-coded fields (C, N, F, L, D, memo references) hold their value as text of exactly the
// field's length:
//
//   | dataset type          | written as                                   | read back           |
//   |-----------------------|----------------------------------------------|---------------------|
//   | String                | the bytes, blank-filled on the right, cut    | trimmed both ends   |
//   | SmallInt … LargeInt   | decimal, right-aligned                       | plain integer or 0  |
//   | Boolean               | "T" / "F"                                    | T or t: yes         |
//   | Float, Currency       | fixed point, exactly Prec decimals, "."      | number or 0         |
//   | Date                  | "yyyymmdd"                                   | day number, 0 bad   |
//   | no value              | blanks                                       | (trimmed empty)     |
//
// Reading trims bytes 0x00..0x20 at both ends; an empty result is no value. Binary fields:
//
//   | letter | bytes | meaning                                                            |
//   |--------|-------|--------------------------------------------------------------------|
//   | I, +   | 4     | big-endian, value XOR 0x80000000; all zero: no value               |
//   | O      | 8     | big-endian double, ordered: x >= 0 stored as -x's bits, x < 0 all  |
//   |        |       | bits inverted; all zero: no value                                  |
//   | @      | 8     | the date-time double, bytes reversed; all zero: no value           |
//
// Text passes through unchanged here: its code page is the dataset's business.
#pragma once

#include "storage/field_def.h"
#include "storage/value.h"

#include <cstdint>
#include <span>

namespace zoren::storage {

// Decodes the field def of record as dataset type `type` (normally def.DataType()). Returns
// std::monostate when the field holds no value. currentYear places two-digit years.
// Precondition: record holds at least def.Offset() + def.Size() bytes.
FieldValue getFieldValue(const TFieldDef& def, FieldType type, std::span<const std::uint8_t> record, int currentYear);
// The same, asking clock for the current year only for a date with a two-digit year.
FieldValue getFieldValue(const TFieldDef& def, FieldType type, std::span<const std::uint8_t> record,
                         const Clock& clock);

// Encodes value (std::monostate: no value) into the field def of record as dataset type `type`.
// A text longer than the field is cut for String; for any other type this throws ETableFileError
// "Value is too long : …" and leaves the record unchanged. A value of the wrong alternative, or a
// number that is not finite, throws EFieldError.
void setFieldValue(const TFieldDef& def, FieldType type, std::span<std::uint8_t> record, const FieldValue& value);

// The fixed-point text of x with `decimals` digits after "." and at most `digits` significant
// digits (ties rounded away from zero); exponent form when the integer part has more digits.
std::string formatFixed(double x, int digits, int decimals);

}  // namespace zoren::storage
