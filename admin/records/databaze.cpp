/*
 * Sets up the workers window's logic as a RecordEditor over the workers table, with its navigator
 * buttons and hints and three bound controls, and adds printing of the workers list.
 */
#include "admin/records/databaze.h"

#include "platform/scheduler.h"
#include "records/table_fields.h"
#include "reports/record_reports.h"
#include "reports/report_preview.h"
#include "storage/table_dataset.h"

namespace zoren::records {
namespace {

NavigatorSetup workersNavigator() {
  using B = NavigatorButton;
  // Hints are also given for Edit and Refresh, though the button list leaves those buttons out.
  return NavigatorSetup{{B::First, B::Prior, B::Next, B::Last, B::Insert, B::Delete, B::Post, B::Cancel},
                        {{B::First, QStringLiteral("První")},
                         {B::Prior, QStringLiteral("Vzad")},
                         {B::Next, QStringLiteral("Vpřed")},
                         {B::Last, QStringLiteral("poslední")},
                         {B::Insert, QStringLiteral("Nový")},
                         {B::Delete, QStringLiteral("Smazat")},
                         {B::Edit, QStringLiteral("Opravit")},
                         {B::Post, QStringLiteral("Uložit")},
                         {B::Cancel, QStringLiteral("Neukládat")},
                         {B::Refresh, QStringLiteral("Obnovit")}},
                        false};
}

}  // namespace

// Controls are bound in this order: kJmeno and kHeslo as edits, kSpravce as a check box.
Databaze::Databaze(storage::TTableDataset& workers, platform::Scheduler& scheduler, platform::Dialogs& dialogs,
                   const QLocale& locale)
    : RecordEditor(workers, scheduler, dialogs, locale, workersNavigator(),
                   {{workers_table::kJmeno, ControlKind::Edit},
                    {workers_table::kHeslo, ControlKind::Edit},
                    {workers_table::kSpravce, ControlKind::CheckBox}}),
      scheduler_(scheduler),
      locale_(locale) {}

void Databaze::BitBtn2Click() {
  // Printing needs a preview set through setPreview and a true result from leaveEditing();
  // otherwise nothing happens. The report is built with the scheduler's current time.
  if (preview_ != nullptr && leaveEditing()) {
    preview_->preview(reports::buildWorkersList(table(), locale_, scheduler_.now()));
  }
}

}  // namespace zoren::records
