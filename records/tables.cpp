// The field lists and settings of the console's tables.
#include "records/tables.h"

#include "records/counting_calc.h"

#include <array>

namespace zoren::records {

using storage::FieldType;
using storage::TTableDataset;

namespace {

// The settings every table dataset of the console shares.
void configureCommon(TTableDataset& table, const std::string& programDirectory) {
  table.setOpenMode(storage::TOpenMode::omAutoCreate);
  table.setStorage(storage::TStorage::stoFile);
  table.setShowDeleted(false);
  table.setProgramDirectory(programDirectory);
  table.setFilePath("");
}

template <std::size_t N>
void addFloats(TTableDataset& table, const std::array<const char*, N>& names) {
  for (const char* name : names) table.addField(name, FieldType::Float);
}

}  // namespace

void configureCountingTable(TTableDataset& table, const std::string& programDirectory) {
  namespace f = counting_table;
  configureCommon(table, programDirectory);
  table.setTableName(f::kFile);
  table.addField(f::kSifra, FieldType::Boolean);
  table.addField(f::kDatPc, FieldType::Date);
  table.addField(f::kDatWorker, FieldType::Date);
  table.addField(f::kPoridil, FieldType::String, 20);
  table.addField(f::kZdroj, FieldType::String, 20);
  table.addField(f::kZorensuma, FieldType::Float);
  table.addField(f::kBankovky, FieldType::Float);
  table.addField(f::kPoznamka, FieldType::String, 100);
  table.addField(f::kInventura, FieldType::Float);
  addFloats(table, f::kPieces);
  addFloats(table, f::kSensors);
  addFloats(table, f::kPackageSizes);
  addFloats(table, f::kCoinValues);
  table.addField(f::kRezervach, FieldType::String, 20);
  table.addField(f::kRezervalog, FieldType::Boolean);
  addFloats(table, f::kRezervafl);
  table.addCalculatedField(f::kCelkem, FieldType::Integer);
  table.addCalculatedField(f::kSuma, FieldType::Integer);
  table.addCalculatedField(f::kHodnota, FieldType::Float);
  table.addCalculatedField(f::kPlusbank, FieldType::Float);
  table.OnCalcFields = countingFieldsCalculator(table);
  table.addIndex(f::kIndex, f::kZdroj);
  table.setIndexName("");
}

void configureSourcesTable(TTableDataset& table, const std::string& programDirectory) {
  namespace f = sources_table;
  configureCommon(table, programDirectory);
  table.setTableName(f::kFile);
  table.addField(f::kTyp, FieldType::String, 20);
  table.addField(f::kUmistneni, FieldType::String, 30);
  table.addField(f::kZnacka, FieldType::String, 20);
  table.addField(f::kPozmanka, FieldType::String, 100);
  table.addField(f::kRezervach1, FieldType::String, 20);
  table.addField(f::kRezervach2, FieldType::String, 20);
  table.addField(f::kRezervafl, FieldType::Float);
  table.addField(f::kRezervalog, FieldType::Boolean);
  table.addIndex(f::kIndex, f::kTyp);
  table.setIndexName(f::kIndex);
}

void configureWorkersTable(TTableDataset& table, const std::string& programDirectory) {
  namespace f = workers_table;
  configureCommon(table, programDirectory);
  table.setTableName(f::kFile);
  table.addField(f::kJmeno, FieldType::String, 20);
  table.addField(f::kHeslo, FieldType::String, 20);
  table.addField(f::kSpravce, FieldType::Boolean);
  table.addField(f::kRezervach, FieldType::String, 20);
  table.addField(f::kRezervafl, FieldType::Float);
  table.addField(f::kRezervalog, FieldType::Boolean);
  table.addIndex(f::kIndex, f::kJmeno);
  table.setIndexName(f::kIndex);
}

void configureCopyTable(TTableDataset& table, const std::string& programDirectory) {
  configureCommon(table, programDirectory);
  table.setIndexName("jmeno");
}

void removeIndexFiles(storage::FileSystem& disk, const std::string& programDirectory) {
  for (const char* index : {workers_table::kIndexFile, sources_table::kIndexFile, counting_table::kIndexFile}) {
    const std::string path = disk.resolveCase(programDirectory + index);
    if (disk.exists(path)) disk.remove(path);
  }
}

}  // namespace zoren::records
