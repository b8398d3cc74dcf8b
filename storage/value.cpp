// Dataset value types, day numbers and the system clock.
#include "storage/value.h"

#include <ctime>

namespace zoren::storage {

std::string_view fieldTypeName(FieldType type) {
  switch (type) {
    case FieldType::Unknown: return "Unknown";
    case FieldType::String: return "String";
    case FieldType::SmallInt: return "SmallInt";
    case FieldType::Integer: return "Integer";
    case FieldType::LargeInt: return "LargeInt";
    case FieldType::Boolean: return "Boolean";
    case FieldType::Float: return "Float";
    case FieldType::Currency: return "Currency";
    case FieldType::Date: return "Date";
    case FieldType::DateTime: return "DateTime";
    case FieldType::AutoInc: return "AutoInc";
    case FieldType::Blob: return "Blob";
    case FieldType::Memo: return "Memo";
    case FieldType::Graphic: return "Graphic";
  }
  return "Unknown";
}

namespace {

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1 January of year 1 to 1 January of year (proleptic Gregorian calendar).
std::int64_t daysBeforeYear(std::int64_t year) {
  const std::int64_t y = year - 1;
  return y * 365 + y / 4 - y / 100 + y / 400;
}

}  // namespace

bool isValidDate(const CivilDate& date) {
  return date.year >= 1 && date.year <= 9999 && date.month >= 1 && date.month <= 12 && date.day >= 1 &&
         date.day <= daysInMonth(date.year, date.month);
}

DayNumber toDayNumber(const CivilDate& date) {
  if (!isValidDate(date)) return DayNumber{0};
  std::int64_t days = daysBeforeYear(date.year);
  for (int month = 1; month < date.month; ++month) days += daysInMonth(date.year, month);
  return DayNumber{static_cast<std::int32_t>(days + date.day)};
}

std::optional<CivilDate> toCivilDate(DayNumber n) {
  if (n.value < 1) return std::nullopt;
  // Estimate the year, then correct it; both steps move by at most a year.
  int year = static_cast<int>(static_cast<std::int64_t>(n.value) * 400 / 146097) + 1;
  while (daysBeforeYear(year) >= n.value) --year;
  while (daysBeforeYear(year + 1) < n.value) ++year;
  int dayOfYear = static_cast<int>(n.value - daysBeforeYear(year));
  int month = 1;
  while (dayOfYear > daysInMonth(year, month)) dayOfYear -= daysInMonth(year, month++);
  return CivilDate{year, month, dayOfYear};
}

namespace {

class SystemClock : public Clock {
 public:
  CivilDate today() const override {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return CivilDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
  }
};

}  // namespace

const Clock& systemClock() {
  static const SystemClock clock;
  return clock;
}

}  // namespace zoren::storage
