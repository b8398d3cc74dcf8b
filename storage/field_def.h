// Field definitions: a field's name, dataset type, type letter, length and decimals, and the rules
// that tie them together.
//
// A definition is made either from a dataset type (when a table is created from the dataset's
// field list: letter, length and decimals follow from the type) or from a type letter (when the
// descriptor is read from a file: the dataset type follows from the letter). Every change of
// letter, length or decimals normalises them again:
//
//   | letter   | dataset type on reading                        | length, decimals              |
//   |----------|------------------------------------------------|-------------------------------|
//   | C        | String                                         | 0..254 (above 253: 254), 0    |
//   | N        | dec 0: len <= 4 SmallInt, 5..9 Integer,        | 0..20, 0..len - 2             |
//   |          | >= 10 LargeInt; dec > 0: Float                 |                               |
//   | F        | Float                                          | as N                          |
//   | L        | Boolean                                        | 1, 0                          |
//   | D        | Date                                           | 8, 0                          |
//   | I        | Integer                                        | 4, 0                          |
//   | +        | AutoInc                                        | 4, 0                          |
//   | O        | Float                                          | kept, 0                       |
//   | @        | DateTime                                       | kept, 0                       |
//   | M, B, G  | Memo, Blob, Graphic                            | 10, 0                         |
//   | other    | Unknown (letter becomes 0)                     | kept                          |
#pragma once

#include "storage/value.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zoren::storage {

class TFieldDef {
 public:
  // A definition as the dataset declares it. size <= 0 takes the type's default (String 20,
  // SmallInt N 4, Integer N 9, LargeInt N 18, Float and Currency N 16.2, DateTime @ 0); a size
  // above 0 is taken with prec and normalised. Throws EFieldError for a type without a letter.
  static TFieldDef forDataSet(std::string name, FieldType type, std::int32_t size = 0, std::int32_t prec = 0);
  // A definition as a file's descriptor holds it; the letter is normalised, the type derived.
  static TFieldDef forFile(std::string name, char letter, std::int32_t size, std::int32_t prec);

  const std::string& FieldName() const { return name_; }
  FieldType DataType() const { return type_; }
  char NativeFieldType() const { return letter_; }
  std::int32_t Size() const { return size_; }
  std::int32_t Prec() const { return prec_; }
  // Offset of the field in the record (byte 0 is the deletion flag); set by TFieldDefs.
  std::int32_t Offset() const { return offset_; }
  // The next value of an auto-increment field.
  std::int32_t AutoIncNext() const { return autoIncNext_; }

  void setFieldName(std::string name) { name_ = std::move(name); }
  void setNativeFieldType(char letter);
  void setSize(std::int32_t size);
  void setPrec(std::int32_t prec);
  void setOffset(std::int32_t offset) { offset_ = offset; }
  void setAutoIncNext(std::int32_t next) { autoIncNext_ = next; }

  // Text-coded fields (C, N, F, L, D and the memo references) as opposed to binary ones.
  bool isTextCoded() const;

 private:
  TFieldDef() = default;
  void normalise();

  std::string name_;
  FieldType type_ = FieldType::Unknown;
  char letter_ = 0;
  std::int32_t size_ = 0;
  std::int32_t prec_ = 0;
  std::int32_t offset_ = 0;
  std::int32_t autoIncNext_ = 1;
};

// The fields of a table in record order; each added field gets its offset in the record.
class TFieldDefs {
 public:
  void add(TFieldDef def);
  void clear() { defs_.clear(); }
  std::size_t size() const { return defs_.size(); }
  bool empty() const { return defs_.empty(); }
  const TFieldDef& operator[](std::size_t i) const { return defs_[i]; }
  TFieldDef& operator[](std::size_t i) { return defs_[i]; }
  auto begin() const { return defs_.begin(); }
  auto end() const { return defs_.end(); }

  // The field whose name equals name compared in upper case; -1 when none.
  int indexOf(std::string_view name) const;
  // 1 (the deletion flag) + the sum of all lengths.
  std::int32_t recordLength() const;

 private:
  std::vector<TFieldDef> defs_;
};

}  // namespace zoren::storage
