// The coin sources window "Zdroje mincí" (`zdroje`, class `Tzdroje`) as logic: the sources table
// through the edits `DBEdit4` (TYP), `DBEdit2` (UMISTNENI), `DBEdit1` (ZNACKA), `DBEdit3`
// (POZMANKA), the grid and the navigator (first … last, insert, delete with the usual question,
// save, cancel), and "Tisk" (`SpeedButton3`), the preview of the sources list. A source saved here
// is offered at once by the main window's source picker, which reads the table.
#pragma once

#include "admin/records/record_editor.h"

#include <QDateTime>

namespace zoren::reports {
class ReportPreview;
}

namespace zoren::records {

class Zdroje : public RecordEditor {
 public:
  Zdroje(storage::TTableDataset& sources, platform::Scheduler& scheduler, platform::Dialogs& dialogs,
         const QLocale& locale);

  void setPreview(reports::ReportPreview* preview) { preview_ = preview; }
  // "Tisk".
  void SpeedButton3Click();

 private:
  reports::ReportPreview* preview_ = nullptr;
  QLocale locale_;
};

}  // namespace zoren::records
