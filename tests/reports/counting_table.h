// A counting table of the console's layout in a folder of its own, filled row by row with the
// saving routine of the counting, and a print preview that keeps the documents shown to it.
#pragma once

#include "counting/counting_saver.h"
#include "records/tables.h"
#include "reports/report_preview.h"
#include "storage/file.h"
#include "storage/table_dataset.h"
#include "storage/table_registry.h"

#include <QTemporaryDir>

#include <vector>

namespace zoren::reports::testing {

// One row of the counting table; the defaults are a correct counting of the default coins.
struct Row {
  bool correct = true;
  QString source = QStringLiteral("Automat 1");
  QDate collected{2026, 5, 10};
  QDate saved{2026, 5, 10};
  qint32 sum = 0;
  qint32 banknotes = 0;
  std::array<qint32, 6> pieces{};
  std::array<qint32, 6> counters{};
  std::array<qint32, 6> packageSizes{1000, 1000, 1000, 500, 500, 500};
  std::array<qint32, 6> coinValues{1, 2, 5, 10, 20, 50};
  QString remark;
  QString worker = QStringLiteral("Novák");
};

class CountingTable {
 public:
  explicit CountingTable(storage::TTableRegistry& registry = storage::TTableRegistry::global()) : table(registry) {
    records::configureCountingTable(table, directory());
    table.Open();
  }

  std::string directory() const { return folder.path().toStdString() + "/"; }

  void add(const Row& row) {
    counting::CountingRecord record;
    record.correct = row.correct;
    record.savedOn = row.saved;
    record.collectedOn = row.collected;
    record.worker = row.worker;
    record.source = row.source;
    record.sum = row.sum;
    record.banknotes = row.banknotes;
    record.remark = row.remark;
    record.pieces = row.pieces;
    record.counts = row.counters;
    record.capacities = row.packageSizes;
    record.coinValues = row.coinValues;
    counting::appendCountingRecord(table, record);
  }

  QTemporaryDir folder;
  storage::TTableDataset table;
};

// A count-sheet row as the console stores one: SIFRA false, ZDROJ "DENOMINATIONAL BREAK", the
// carry-over in the counters.
inline Row countSheetRow(QDate day, std::array<qint32, 6> carryOver) {
  Row row;
  row.correct = false;
  row.source = QStringLiteral("DENOMINATIONAL BREAK");
  row.saved = day;
  row.collected = day;
  row.counters = carryOver;
  return row;
}

class KeptPreview final : public ReportPreview {
 public:
  void preview(const Document& document) override { shown.push_back(document); }
  std::vector<Document> shown;
};

}  // namespace zoren::reports::testing
