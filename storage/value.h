// The dataset's value types and the values exchanged between the dataset and the table file.
//
// A FieldValue is either no value (std::monostate) or the alternative that belongs to the field's
// dataset type:
//
//   | dataset type                             | alternative    |
//   |------------------------------------------|----------------|
//   | String (and Memo, Blob, Graphic)         | std::string    |
//   | SmallInt, Integer, LargeInt, AutoInc     | std::int64_t   |
//   | Boolean                                  | bool           |
//   | Float, Currency, DateTime                | double         |
//   | Date                                     | DayNumber      |
//
// Text inside a FieldValue is in the code page of the file at the table file's level and in
// UTF-8 at the dataset's level (the dataset converts, see TDataSet).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace zoren::storage {

enum class FieldType {
  Unknown,
  String,
  SmallInt,
  Integer,
  LargeInt,
  Boolean,
  Float,
  Currency,
  Date,
  DateTime,
  AutoInc,
  Blob,
  Memo,
  Graphic,
};

std::string_view fieldTypeName(FieldType type);

// A calendar date.
struct CivilDate {
  int year = 1;
  int month = 1;
  int day = 1;
  friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

// A date as a day number: day 1 is 1 January of year 1; 0 stands for a date that does not exist
// (a stored "20240230").
struct DayNumber {
  std::int32_t value = 0;
  friend bool operator==(const DayNumber&, const DayNumber&) = default;
  friend auto operator<=>(const DayNumber&, const DayNumber&) = default;
};

bool isValidDate(const CivilDate& date);
// The day number of a valid date with year 1..9999; DayNumber{0} otherwise.
DayNumber toDayNumber(const CivilDate& date);
// The date of day number n >= 1; none for n < 1.
std::optional<CivilDate> toCivilDate(DayNumber n);

using FieldValue = std::variant<std::monostate, std::string, std::int64_t, bool, double, DayNumber>;

inline bool hasValue(const FieldValue& value) { return !std::holds_alternative<std::monostate>(value); }

// The clock that supplies today's local date (table header dates, two-digit years). Tests fix it.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual CivilDate today() const = 0;
};

// The computer's local date.
const Clock& systemClock();

// A clock that always answers the same date.
class FixedClock : public Clock {
 public:
  explicit FixedClock(CivilDate date) : date_(date) {}
  CivilDate today() const override { return date_; }
  void set(CivilDate date) { date_ = date; }

 private:
  CivilDate date_;
};

}  // namespace zoren::storage
