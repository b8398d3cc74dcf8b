// The workers window "Databáze pracovníků" (`databaze`, class `Tdatabaze`) as logic: the workers
// table through `DBEdit1` (JMENO), `DBEdit2` (HESLO, shown in clear) and `DBCheckBox1` "Výpiska"
// (SPRAVCE), the grid, the navigator (first … last, insert, delete at once without a question,
// save, cancel, with the window's own hints) and "Tisk" (`BitBtn2`), the preview of the workers
// list. A worker saved here is offered at once by the login window, which reads the table.
#pragma once

#include "admin/records/record_editor.h"

#include <QDateTime>

namespace zoren::reports {
class ReportPreview;
}

namespace zoren::records {

class Databaze : public RecordEditor {
 public:
  Databaze(storage::TTableDataset& workers, platform::Scheduler& scheduler, platform::Dialogs& dialogs,
           const QLocale& locale);

  void setPreview(reports::ReportPreview* preview) { preview_ = preview; }
  // "Tisk".
  void BitBtn2Click();

 private:
  platform::Scheduler& scheduler_;
  reports::ReportPreview* preview_ = nullptr;
  QLocale locale_;
};

}  // namespace zoren::records
