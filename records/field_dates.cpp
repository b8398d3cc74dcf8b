#include "records/field_dates.h"

namespace zoren::records {

QDate dateOf(const storage::TField& field) {
  if (field.IsNull()) return {};
  const auto civil = storage::toCivilDate(field.AsDate());
  if (!civil) return {};
  return {civil->year, civil->month, civil->day};
}

storage::DayNumber dayNumberOf(const QDate& date) {
  return storage::toDayNumber(storage::CivilDate{date.year(), date.month(), date.day()});
}

storage::FieldValue dateValue(const QDate& date) {
  if (!date.isValid()) return std::monostate{};
  return dayNumberOf(date);
}

}  // namespace zoren::records
