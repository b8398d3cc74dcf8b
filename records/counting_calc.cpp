// The counting table's calculated fields in checked 32-bit arithmetic.
#include "records/counting_calc.h"

#include "common/checked_int.h"
#include "records/table_fields.h"

#include <cmath>
#include <limits>
#include <string>

namespace zoren::records {

std::int32_t wholeNumber(double stored) {
  // nearbyint rounds in the current mode, which is to nearest with ties to even.
  const double rounded = std::nearbyint(stored);
  if (!(rounded >= std::numeric_limits<std::int32_t>::min() && rounded <= std::numeric_limits<std::int32_t>::max())) {
    throw IntegerOverflow();
  }
  return static_cast<std::int32_t>(rounded);
}

CountingFigures computeFigures(const std::array<double, 6>& pieces, const std::array<double, 6>& coinValues,
                               double banknotes) {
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

std::function<void(storage::TDataSet&)> countingFieldsCalculator(const storage::TDataSet& table) {
  struct Fields {
    std::array<storage::TField*, 6> pieces;
    std::array<storage::TField*, 6> coinValues;
    storage::TField* banknotes;
    storage::TField* celkem;
    storage::TField* suma;
    storage::TField* hodnota;
    storage::TField* plusbank;
  } fields{};
  for (std::size_t i = 0; i < 6; ++i) {
    fields.pieces[i] = &table.FieldByName(counting_table::kPieces[i]);
    fields.coinValues[i] = &table.FieldByName(counting_table::kCoinValues[i]);
  }
  fields.banknotes = &table.FieldByName(counting_table::kBankovky);
  fields.celkem = &table.FieldByName(counting_table::kCelkem);
  fields.suma = &table.FieldByName(counting_table::kSuma);
  fields.hodnota = &table.FieldByName(counting_table::kHodnota);
  fields.plusbank = &table.FieldByName(counting_table::kPlusbank);
  return [fields](storage::TDataSet&) {
    std::array<double, 6> pieces{};
    std::array<double, 6> coinValues{};
    for (std::size_t i = 0; i < 6; ++i) {
      pieces[i] = fields.pieces[i]->AsFloat();
      coinValues[i] = fields.coinValues[i]->AsFloat();
    }
    const CountingFigures figures = computeFigures(pieces, coinValues, fields.banknotes->AsFloat());
    fields.celkem->setAsInteger(figures.celkem);
    fields.suma->setAsInteger(figures.suma);
    fields.hodnota->setAsFloat(figures.hodnota);
    fields.plusbank->setAsFloat(figures.plusbank);
  };
}

}  // namespace zoren::records
