// The counting table's calculated fields in checked 32-bit arithmetic.
#include "records/counting_calc.h"

#include "common/checked_int.h"

#include <cmath>
#include <limits>
#include <string>

namespace zoren::records {

std::int32_t wholeNumber(double stored) {
  // nearbyint rounds in the current mode, which is to nearest with ties to even.
  const double rounded = std::nearbyint(stored);
  if (!(rounded >= std::numeric_limits<std::int32_t>::min() &&
        rounded <= std::numeric_limits<std::int32_t>::max())) {
    throw IntegerOverflow();
  }
  return static_cast<std::int32_t>(rounded);
}

CountingFigures computeFigures(const std::array<double, 6>& pieces,
                               const std::array<double, 6>& coinValues, double banknotes) {
  CountingFigures figures;
  for (std::size_t i = 0; i < 6; ++i) {
    const std::int32_t p = wholeNumber(pieces[i]);
    figures.celkem = checkedAdd(figures.celkem, p);
    figures.suma = checkedAdd(figures.suma, checkedMul(p, wholeNumber(coinValues[i])));
  }
  figures.hodnota = figures.celkem >= 1 ? static_cast<double>(figures.suma) / figures.celkem : 0.0;
  figures.plusbank = figures.suma + banknotes;
  return figures;
}

void calculateCountingFields(storage::TDataSet& table) {
  std::array<double, 6> pieces{};
  std::array<double, 6> coinValues{};
  for (std::size_t i = 0; i < 6; ++i) {
    const std::string channel = std::to_string(i + 1);
    pieces[i] = table.FieldByName("P" + channel).AsFloat();
    coinValues[i] = table.FieldByName("H" + channel).AsFloat();
  }
  const CountingFigures figures =
      computeFigures(pieces, coinValues, table.FieldByName("BANKOVKY").AsFloat());
  table.FieldByName("celkem").setAsInteger(figures.celkem);
  table.FieldByName("suma").setAsInteger(figures.suma);
  table.FieldByName("hodnota").setAsFloat(figures.hodnota);
  table.FieldByName("plusbank").setAsFloat(figures.plusbank);
}

}  // namespace zoren::records
