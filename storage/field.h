// TField: one field of a dataset, with typed access to the value in the dataset's current row.
//
// A data field stands for a column of the table; a calculated field is computed for every row
// that the dataset reads (its OnCalcFields event) and is never stored. Text values are UTF-8 here;
// the dataset converts them to and from the file's code page.
//
// Typed access converts where it makes sense: AsString of a number is its decimal text, AsFloat
// of a text parses it ("." as the point), a missing value reads as "", 0, false or DayNumber{0}.
// A text that is not a number raises EFieldError on assignment.
#pragma once

#include "storage/value.h"

#include <cstdint>
#include <string>

namespace zoren::storage {

class TDataSet;

enum class FieldKind { Data, Calculated };

class TField {
 public:
  TField(TDataSet& dataSet, std::string name, FieldType type, std::int32_t size, FieldKind kind);

  const std::string& FieldName() const { return name_; }
  FieldType DataType() const { return type_; }
  // Length of a text field (0 for the others); the declared length for a persistent field.
  std::int32_t Size() const { return size_; }
  FieldKind Kind() const { return kind_; }
  bool IsCalculated() const { return kind_ == FieldKind::Calculated; }
  bool ReadOnly() const { return readOnly_; }
  void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
  TDataSet& DataSet() const { return dataSet_; }

  // The value in the dataset's current row; std::monostate when there is none.
  FieldValue Value() const;
  bool IsNull() const { return !hasValue(Value()); }
  std::string AsString() const;
  std::int64_t AsInteger() const;
  double AsFloat() const;
  bool AsBoolean() const;
  DayNumber AsDate() const;

  // Assignments need the dataset in edit or insert mode (any mode for calculated fields while
  // the dataset computes them). The value is converted to the field's type first.
  void setValue(const FieldValue& value);
  void setAsString(const std::string& text);
  void setAsInteger(std::int64_t value) { setValue(value); }
  void setAsFloat(double value) { setValue(value); }
  void setAsBoolean(bool value) { setValue(value); }
  void setAsDate(DayNumber value) { setValue(value); }
  void Clear() { setValue(std::monostate{}); }

  // The dataset's binding: the field's place among the table's columns (-1: not bound) and,
  // for calculated fields, among the calculated values.
  int fieldNo() const { return fieldNo_; }
  void bind(int fieldNo) { fieldNo_ = fieldNo; }

 private:
  TDataSet& dataSet_;
  std::string name_;
  FieldType type_;
  std::int32_t size_;
  FieldKind kind_;
  bool readOnly_ = false;
  int fieldNo_ = -1;
};

// value in the alternative that type uses (see value.h); std::monostate stays. Throws EFieldError
// naming fieldName when it cannot be converted (a text that is not a number).
FieldValue convertValue(const FieldValue& value, FieldType type, const std::string& fieldName);

// The text form of a value: decimal numbers with "." as the point, "T"/"F" written as
// "True"/"False", dates as yyyy-mm-dd; "" for no value.
std::string valueToText(const FieldValue& value);

}  // namespace zoren::storage
