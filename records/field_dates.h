// Dates between the counting table's date fields and the reports' QDate.
#pragma once

#include "storage/field.h"

#include <QDate>

namespace zoren::reports {

// The field's date; an invalid QDate when it is empty or holds no real date.
QDate dateOf(const storage::TField& field);
// The value a date field stores for `date`; no value for an invalid date.
storage::FieldValue dateValue(const QDate& date);

}  // namespace zoren::reports
