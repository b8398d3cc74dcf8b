// The calculated fields of the counting table, computed for every record the dataset reads:
//
//   | field    | kind        | value                                               |
//   |----------|-------------|-----------------------------------------------------|
//   | celkem   | 32-bit int  | P1 + … + P6                                         |
//   | suma     | 32-bit int  | P1 × H1 + … + P6 × H6                               |
//   | hodnota  | float       | suma ÷ celkem when celkem >= 1, else 0              |
//   | plusbank | float       | suma + BANKOVKY                                     |
//
// P and H are read as whole numbers, rounded to the nearest, ties to the even one; empty fields
// read as 0. Every sum and product is checked 32-bit signed arithmetic: a result outside the
// range raises zoren::IntegerOverflow, and the record is not shown with a wrong figure.
#pragma once

#include "storage/dataset.h"

#include <array>
#include <cstdint>
#include <functional>

namespace zoren::records {

struct CountingFigures {
  std::int32_t celkem = 0;
  std::int32_t suma = 0;
  double hodnota = 0;
  double plusbank = 0;
};

// A stored amount as a whole number: nearest integer, ties to even; IntegerOverflow
// outside the 32-bit range.
std::int32_t wholeNumber(double stored);

// The figures of one record from its pieces P1..P6, coin values H1..H6 and banknotes.
CountingFigures computeFigures(const std::array<double, 6>& pieces, const std::array<double, 6>& coinValues,
                               double banknotes);

// The counting table's OnCalcFields handler: reads P1..P6, H1..H6 and BANKOVKY of the row being
// calculated and sets celkem, suma, hodnota and plusbank. It looks the fields up once, when it is
// made: `table` must have them as persistent fields.
std::function<void(storage::TDataSet&)> countingFieldsCalculator(const storage::TDataSet& table);

}  // namespace zoren::records
