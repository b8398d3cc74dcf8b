// The purge of old countings ("Smazat" of the corrections window): every counting whose date of
// coin collection (DAT_WORKER) lies before the cut-off leaves the counting table, after a full
// backup of the table to a file named after the hour of the purge.
//
// Files, all in the counting table's folder:
//
//   | file          | content                                   | lifetime                        |
//   |---------------|-------------------------------------------|---------------------------------|
//   | yymmddhh.dbf  | every record of the table before the purge | kept; the same hour overwrites |
//   | temp.dbf      | the records kept                           | left; removed by the next purge |
//
// Order: the kept records into temp.dbf, then the full backup, then the counting table replaced.
// The counting table is never rewritten in place: the kept records are copied beside it, synced,
// and put in its place by one rename, so a crash or a full disk at any moment leaves either the
// old table or the new one, whole. The index files of the table are removed with the rename and
// built anew when it opens. The backup too is written beside its name and renamed when complete.
// A failure is told to the operator and leaves the counting table as it was.
//
// The walks read the whole table: the filter is set aside while they run and afterwards put back.
//
// With a journal (setJournal), the purge writes its entry (the record count before, the ranges of
// old record numbers kept) as pending just before the rename and marks it done after, so a kill
// between the two is settled at the next start by the table's record count. Afterwards the
// journal is compacted; a compaction that fails leaves the journal longer and is told as a
// warning (the purge itself succeeded).
#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zoren::platform {
class Dialogs;
class Scheduler;
}  // namespace zoren::platform
namespace zoren::storage {
class TTableDataset;
}
namespace zoren::journal {
class Journal;
}

namespace zoren::records {

class ProgressPanel;

inline const QString kPurgeQuestion = QStringLiteral("Chcete opravdu smazat vybranné záznamy?");

// "yymmddhh.dbf" for the moment of the purge.
QString purgeBackupName(const QDateTime& moment);

class CountingPurge {
 public:
  CountingPurge(storage::TTableDataset& countingTable, storage::TTableDataset& copyTable, ProgressPanel& panel,
                platform::Scheduler& scheduler, platform::Dialogs& dialogs)
      : counting_(countingTable), copy_(copyTable), panel_(panel), scheduler_(scheduler), dialogs_(dialogs) {}

  // Asks the question; on Yes purges the records with DAT_WORKER (at midnight) before `cutOff`.
  // The counting table must be browsing. True when the table was replaced.
  bool purge(const QDateTime& cutOff);

  // The journal of the counting table (null: none), and whether a central server is configured
  // (the compaction then keeps every entry the server has not acknowledged).
  void setJournal(journal::Journal* journal, std::function<bool()> serverConfigured) {
    journal_ = journal;
    serverConfigured_ = std::move(serverConfigured);
  }

 private:
  struct Paths;
  void run(const QDateTime& cutOff, const Paths& paths);
  // Copies the counting table's records (all, or those kept, noting their numbers) into a new
  // table file at path.
  void writeTable(const std::string& path, const QDateTime* keepFrom);
  void replaceCountingTable(const Paths& paths);
  void walkProgress(std::int64_t done, std::int64_t total);
  void compactJournal();

  storage::TTableDataset& counting_;
  storage::TTableDataset& copy_;
  ProgressPanel& panel_;
  platform::Scheduler& scheduler_;
  platform::Dialogs& dialogs_;
  journal::Journal* journal_ = nullptr;
  std::function<bool()> serverConfigured_;
  // Of the last walk that kept records: the table's record count and the ranges of kept numbers.
  std::int32_t recordsBefore_ = 0;
  std::vector<std::pair<std::int32_t, std::int32_t>> keptRanges_;
};

}  // namespace zoren::records
