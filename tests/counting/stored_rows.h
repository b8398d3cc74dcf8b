// What the counting table holds, read back by a fresh dataset of the storage engine: every row in
// record order and in the order of its index "ZDROJ", each as field name → value.
#pragma once

#include "records/tables.h"
#include "storage/table_dataset.h"

#include <QDate>
#include <QString>

#include <map>
#include <string>
#include <vector>

namespace zoren::counting::testing {

using StoredRow = std::map<std::string, storage::FieldValue>;

struct StoredRows {
  std::vector<StoredRow> byRecord;
  std::vector<StoredRow> byIndex;
};

inline std::vector<StoredRow> readRows(storage::TTableDataset& table) {
  std::vector<StoredRow> rows;
  for (table.First(); !table.Eof(); table.Next()) {
    StoredRow row;
    for (const auto& field : table.Fields()) {
      if (!field->IsCalculated()) row[field->FieldName()] = field->Value();
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// `table` (the console's open counting table) is closed while a fresh dataset reads the file, and
// opened again afterwards.
inline StoredRows storedRows(storage::TTableDataset& table, storage::TTableRegistry& registry,
                             const std::string& programDirectory) {
  table.Close();
  StoredRows stored;
  {
    storage::TTableDataset fresh(registry);
    records::configureCountingTable(fresh, programDirectory);
    fresh.Open();
    stored.byRecord = readRows(fresh);
    fresh.setIndexName("ZDROJ");
    stored.byIndex = readRows(fresh);
  }
  table.Open();
  return stored;
}

inline double number(const StoredRow& row, const std::string& field) {
  const storage::FieldValue& value = row.at(field);
  return storage::hasValue(value) ? std::get<double>(value) : 0.0;
}

inline bool flag(const StoredRow& row, const std::string& field) {
  const storage::FieldValue& value = row.at(field);
  return storage::hasValue(value) && std::get<bool>(value);
}

inline QString text(const StoredRow& row, const std::string& field) {
  const storage::FieldValue& value = row.at(field);
  return storage::hasValue(value) ? QString::fromStdString(std::get<std::string>(value)) : QString();
}

inline QDate date(const StoredRow& row, const std::string& field) {
  const storage::FieldValue& value = row.at(field);
  if (!storage::hasValue(value)) return {};
  const auto civil = storage::toCivilDate(std::get<storage::DayNumber>(value));
  return civil ? QDate(civil->year, civil->month, civil->day) : QDate();
}

}  // namespace zoren::counting::testing
