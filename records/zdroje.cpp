#include "records/zdroje.h"

#include "records/record_reports.h"
#include "reports/report_preview.h"
#include "storage/table_dataset.h"

namespace zoren::records {

Zdroje::Zdroje(storage::TTableDataset& sources, platform::Scheduler& scheduler, platform::Dialogs& dialogs,
               const QLocale& locale)
    : RecordEditor(sources, scheduler, dialogs, locale,
                   NavigatorSetup{{NavigatorButton::First, NavigatorButton::Prior, NavigatorButton::Next,
                                   NavigatorButton::Last, NavigatorButton::Insert, NavigatorButton::Delete,
                                   NavigatorButton::Post, NavigatorButton::Cancel},
                                  {},
                                  true},
                   {{"TYP", ControlKind::Edit},
                    {"UMISTNENI", ControlKind::Edit},
                    {"ZNACKA", ControlKind::Edit},
                    {"POZMANKA", ControlKind::Edit}}),
      locale_(locale) {}

void Zdroje::SpeedButton3Click() {
  if (preview_ != nullptr && leaveEditing()) preview_->preview(buildSourcesList(table(), locale_));
}

}  // namespace zoren::records
