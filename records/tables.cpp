// The field lists and settings of the console's tables.
#include "records/tables.h"

#include "records/counting_calc.h"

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

void addFloats(TTableDataset& table, const char* prefix, const char* const* suffixes, int count) {
  for (int i = 0; i < count; ++i) table.addField(std::string(prefix) + suffixes[i], FieldType::Float);
}

}  // namespace

void configureCountingTable(TTableDataset& table, const std::string& programDirectory) {
  configureCommon(table, programDirectory);
  table.setTableName(kCountingTableFile);
  table.addField("SIFRA", FieldType::Boolean);
  table.addField("DAT_PC", FieldType::Date);
  table.addField("DAT_WORKER", FieldType::Date);
  table.addField("PORIDIL", FieldType::String, 20);
  table.addField("ZDROJ", FieldType::String, 20);
  table.addField("ZORENSUMA", FieldType::Float);
  table.addField("BANKOVKY", FieldType::Float);
  table.addField("POZNAMKA", FieldType::String, 100);
  table.addField("INVENTURA", FieldType::Float);
  static const char* const kDigits[] = {"1", "2", "3", "4", "5", "6", "7"};
  static const char* const kChannels[] = {"U", "V", "W", "X", "Y", "Z"};
  addFloats(table, "P", kDigits, 6);
  addFloats(table, "CIDLO", kChannels, 6);
  for (const char* channel : kChannels) table.addField(std::string(channel) + "DAVKA", FieldType::Float);
  addFloats(table, "H", kDigits, 6);
  table.addField("REZERVACH", FieldType::String, 20);
  table.addField("REZERVALOG", FieldType::Boolean);
  addFloats(table, "REZERVAFL", kDigits, 7);
  table.addCalculatedField("celkem", FieldType::Integer);
  table.addCalculatedField("suma", FieldType::Integer);
  table.addCalculatedField("hodnota", FieldType::Float);
  table.addCalculatedField("plusbank", FieldType::Float);
  table.OnCalcFields = countingFieldsCalculator(table);
  table.addIndex("ZDROJ", "ZDROJ");
  table.setIndexName("");
}

void configureSourcesTable(TTableDataset& table, const std::string& programDirectory) {
  configureCommon(table, programDirectory);
  table.setTableName(kSourcesTableFile);
  table.addField("TYP", FieldType::String, 20);
  table.addField("UMISTNENI", FieldType::String, 30);
  table.addField("ZNACKA", FieldType::String, 20);
  table.addField("POZMANKA", FieldType::String, 100);
  table.addField("REZERVACH1", FieldType::String, 20);
  table.addField("REZERVACH2", FieldType::String, 20);
  table.addField("REZERVAFL", FieldType::Float);
  table.addField("REZERVALOG", FieldType::Boolean);
  table.addIndex("TYP", "TYP");
  table.setIndexName("TYP");
}

void configureWorkersTable(TTableDataset& table, const std::string& programDirectory) {
  configureCommon(table, programDirectory);
  table.setTableName(kWorkersTableFile);
  table.addField("JMENO", FieldType::String, 20);
  table.addField("HESLO", FieldType::String, 20);
  table.addField("SPRAVCE", FieldType::Boolean);
  table.addField("REZERVACH", FieldType::String, 20);
  table.addField("REZERVAFL", FieldType::Float);
  table.addField("REZERVALOG", FieldType::Boolean);
  table.addIndex("JMENO", "JMENO");
  table.setIndexName("JMENO");
}

void configureCopyTable(TTableDataset& table, const std::string& programDirectory) {
  configureCommon(table, programDirectory);
  table.setIndexName("jmeno");
}

}  // namespace zoren::records
