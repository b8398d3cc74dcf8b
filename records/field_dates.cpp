#include "reports/field_dates.h"

namespace zoren::reports {

QDate dateOf(const storage::TField& field) {
  if (field.IsNull()) return {};
  const auto civil = storage::toCivilDate(field.AsDate());
  if (!civil) return {};
  return {civil->year, civil->month, civil->day};
}

storage::FieldValue dateValue(const QDate& date) {
  if (!date.isValid()) return std::monostate{};
  return storage::toDayNumber(storage::CivilDate{date.year(), date.month(), date.day()});
}

}  // namespace zoren::reports
