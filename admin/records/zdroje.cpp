#include "admin/records/zdroje.h"

#include "records/table_fields.h"
#include "reports/record_reports.h"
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
                   {{sources_table::kTyp, ControlKind::Edit},
                    {sources_table::kUmistneni, ControlKind::Edit},
                    {sources_table::kZnacka, ControlKind::Edit},
                    {sources_table::kPozmanka, ControlKind::Edit}}),
      locale_(locale) {}

void Zdroje::SpeedButton3Click() {
  if (preview_ != nullptr && leaveEditing()) preview_->preview(reports::buildSourcesList(table(), locale_));
}

}  // namespace zoren::records
