// The copy routine behind the backup and the export: the counting table's records copied whole,
// a block at a time, into a new dBase file of the same structure, through the copy table, with
// the progress panel moving while events run.
//
// The copy is first written beside the target under a name of its own and takes the target's
// name only once it is complete, so a copy that fails half-way (a full disk, a directory removed
// meanwhile) leaves no half file under the target's name, and an earlier file of that name stays
// as it was. The operator is told what failed. The copy reaches the disk once, when it is
// complete (not record by record), before it takes the target's name.
#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

#include <functional>

namespace zoren::platform {
class Dialogs;
class Scheduler;
}  // namespace zoren::platform
namespace zoren::storage {
class TTableDataset;
}

namespace zoren::records {

class ProgressPanel;

// The weekday backup file: the directory, "\" unless it already ends in "\" or "/", the full
// weekday name of `today` in the system's language, ".dbf". An empty directory gives an empty
// path, which no copy accepts; so does, on systems other than Windows, a Windows path (a drive
// letter and ":", or a "\"), which names no directory there.
QString weekdayBackupPath(const QString& directory, const QDate& today, const QLocale& locale = QLocale::system());

class TableCopier {
 public:
  TableCopier(storage::TTableDataset& countingTable, storage::TTableDataset& copyTable, ProgressPanel& panel,
              platform::Scheduler& scheduler, platform::Dialogs& dialogs, std::function<bool()> motorRuns)
      : counting_(countingTable),
        copy_(copyTable),
        panel_(panel),
        scheduler_(scheduler),
        dialogs_(dialogs),
        motorRuns_(std::move(motorRuns)) {}

  // Copies the counting table to `targetPath` (its extension becomes ".dbf"). Does nothing while
  // the motor runs; a target whose directory does not exist gets the message "Nelze provést
  // zálohu.…" and no file. True when the copy was written.
  bool copyTo(const QString& targetPath);

 private:
  void writeCopy(const std::string& path);

  storage::TTableDataset& counting_;
  storage::TTableDataset& copy_;
  ProgressPanel& panel_;
  platform::Scheduler& scheduler_;
  platform::Dialogs& dialogs_;
  std::function<bool()> motorRuns_;
};

}  // namespace zoren::records
