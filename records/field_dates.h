// Dates between the tables' date fields and QDate: the one conversion that the saving of a
// counting, the count sheet, the purge, the reports and the records windows use.
#pragma once

#include "storage/field.h"

#include <QDate>

namespace zoren::records {

// The field's date; an invalid QDate when it is empty or holds no real date.
QDate dateOf(const storage::TField& field);
// The day number a date field stores for a valid `date`.
storage::DayNumber dayNumberOf(const QDate& date);
// The value a date field stores for `date`; no value for an invalid date.
storage::FieldValue dateValue(const QDate& date);

}  // namespace zoren::records
