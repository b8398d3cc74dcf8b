// zoren-demo-data: puts a few coin sources and one worker into the tables of a program directory,
// so that a console started there for a demonstration has something to count. The sources and
// workers windows of the console do the same by hand; this is only for trying the console out.
//
//   zoren-demo-data DIRECTORY [--countings]
//
// Tables that do not exist are created; sources and workers already there are kept, and a name
// that is already there is not added again. With --countings an empty counting table also gets
// saved countings of each source in the previous month, for the listing and the reports. What it
// adds is written into the directory's journal of changes, as the console writes its own changes.
#include "counting/counting_saver.h"
#include "journal/journal_recovery.h"
#include "journal/table_journal.h"
#include "records/tables.h"
#include "storage/messages.h"
#include "storage/table_dataset.h"

#include <QDate>
#include <QDateTime>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

namespace {

namespace sources_table = zoren::records::sources_table;
namespace workers_table = zoren::records::workers_table;
using zoren::storage::FieldValue;
using zoren::storage::TTableDataset;

struct DemoSource {
  const char* typ;
  const char* place;
  const char* brand;
};

constexpr DemoSource kSources[] = {
    {"Automat 1", "Hala A, u vchodu", "Kávomat"},
    {"Automat 2", "Hala B, 1. patro", "Nápoje"},
    {"Pokladna 3", "Prodejna", "Pokladna"},
};

// Appends a row unless the key field already holds `key`.
template <typename Fill>
void addUnlessPresent(TTableDataset& table, const char* keyField, const char* key, Fill fill) {
  if (table.Locate(keyField, {FieldValue(std::string(key))}, {})) return;
  table.Append();
  table.FieldByName(keyField).setAsString(key);
  fill(table);
  table.Post();
}

// Saves a correct counting of every demonstration source on the 5th, 15th and 25th of last month,
// when the counting table holds no counting yet. The figures differ by source and day.
void addCountingsOfLastMonth(TTableDataset& countings) {
  countings.Open();
  if (countings.IsEmpty()) {
    const QDate today = QDate::currentDate();
    const QDate lastMonth = QDate(today.year(), today.month(), 1).addMonths(-1);
    int variant = 0;
    for (const int day : {5, 15, 25}) {
      for (const DemoSource& source : kSources) {
        ++variant;
        zoren::counting::CountingRecord record;
        record.correct = true;
        record.savedOn = record.collectedOn = lastMonth.addDays(day - 1);
        record.worker = QStringLiteral("Novák");
        record.source = QString::fromUtf8(source.typ);
        record.capacities = {1000, 1000, 1000, 500, 500, 500};
        record.coinValues = {1, 2, 5, 10, 20, 50};
        for (std::size_t slot = 0; slot < record.pieces.size(); ++slot) {
          record.pieces[slot] = static_cast<qint32>((37 * variant + 11 * static_cast<int>(slot)) % 90 + 10);
          record.counts[slot] = record.pieces[slot];
          record.sum += record.pieces[slot] * record.coinValues[slot];
        }
        zoren::counting::appendCountingRecord(countings, record);
      }
    }
  }
  countings.Close();
}

}  // namespace

int main(int argc, char** argv) {
  const bool usageAsked = argc == 2 && std::string(argv[1]) == "--help";
  const bool countings = argc == 3 && std::string(argv[2]) == "--countings";
  if (usageAsked || (argc != 2 && !countings)) {
    std::fprintf(usageAsked ? stdout : stderr,
                 "usage: zoren-demo-data DIRECTORY [--countings]\n"
                 "Adds demonstration coin sources and the worker \"Novák\" "
                 "(password \"heslo\") to the console's tables in DIRECTORY; with --countings,\n"
                 "when the counting table is empty, also countings of each source in the previous month.\n");
    return usageAsked ? 0 : 2;
  }
  std::string directory = argv[1];
  if (directory.back() != '/') directory += '/';
  try {
    TTableDataset sources;
    TTableDataset workers;
    TTableDataset countingTable;
    zoren::records::configureSourcesTable(sources, directory);
    zoren::records::configureWorkersTable(workers, directory);
    zoren::records::configureCountingTable(countingTable, directory);
    namespace journal = zoren::journal;
    const journal::JournaledTable journaled[] = {
        {journal::Table::countings, countingTable.tableFilePath(), ""},
        {journal::Table::sources, sources.tableFilePath(), ""},
        {journal::Table::workers, workers.tableFilePath(), workers_table::kHeslo},
    };
    const std::unique_ptr<journal::Journal> changes = journal::openAtStart(
        zoren::storage::TTableRegistry::global(), directory, [] { return QDateTime::currentMSecsSinceEpoch(); },
        journaled);
    journal::TableJournal countingsJournal(*changes, journal::Table::countings);
    journal::TableJournal sourcesJournal(*changes, journal::Table::sources);
    journal::TableJournal workersJournal(*changes, journal::Table::workers, workers_table::kHeslo);
    countingTable.setWriteObserver(&countingsJournal);
    sources.setWriteObserver(&sourcesJournal);
    workers.setWriteObserver(&workersJournal);

    sources.Open();
    for (const DemoSource& source : kSources) {
      addUnlessPresent(sources, sources_table::kTyp, source.typ, [&](TTableDataset& row) {
        row.FieldByName(sources_table::kUmistneni).setAsString(source.place);
        row.FieldByName(sources_table::kZnacka).setAsString(source.brand);
      });
    }
    sources.Close();

    workers.Open();
    addUnlessPresent(workers, workers_table::kJmeno, "Novák", [](TTableDataset& row) {
      row.FieldByName(workers_table::kHeslo).setAsString("heslo");
      row.FieldByName(workers_table::kSpravce).setAsBoolean(true);
    });
    workers.Close();

    if (countings) addCountingsOfLastMonth(countingTable);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "zoren-demo-data: %s\n", failure.what());
    return 1;
  }
  return 0;
}
