#include "reports/count_sheet_command.h"

#include "common/checked_int.h"
#include "platform/dialogs.h"
#include "platform/scheduler.h"
#include "reports/count_sheet_document.h"
#include "reports/report_preview.h"
#include "settings/settings_record.h"
#include "storage/messages.h"
#include "storage/table_dataset.h"

namespace zoren::reports {
namespace {

// The counting table as stored for the time of the command: no filter, record order.
class StoredOrder {
 public:
  explicit StoredOrder(storage::TTableDataset& table)
      : table_(table), filtered_(table.Filtered()), indexName_(table.IndexName()) {
    if (filtered_) table_.setFiltered(false);
    if (!indexName_.empty()) table_.setIndexName(std::string());
  }
  ~StoredOrder() {
    if (!table_.Active()) return;
    if (!indexName_.empty()) table_.setIndexName(indexName_);
    if (filtered_) table_.setFiltered(true);
  }
  StoredOrder(const StoredOrder&) = delete;
  StoredOrder& operator=(const StoredOrder&) = delete;

 private:
  storage::TTableDataset& table_;
  bool filtered_;
  std::string indexName_;
};

}  // namespace

void CountSheetCommand::Vetka1Click() {
  if (services_.motorRuns()) return;
  services_.busyCursor(true);
  std::optional<CountSheetRecord> sheet;
  std::optional<Document> document;
  {
    StoredOrder stored(services_.table);
    try {
      const QString worker = services_.delnik ? services_.delnik() : QString();
      sheet = composeCountSheet(services_.table, services_.dialogs, services_.scheduler.now(), worker);
    } catch (const IntegerOverflow& overflow) {
      services_.dialogs.error(QStringLiteral("Výčetku nelze sestavit: ") + QString::fromUtf8(overflow.what()));
    } catch (const storage::StorageError& error) {
      services_.dialogs.error(QStringLiteral("Výčetku nelze sestavit, tabulku počítání nelze přečíst:\r") +
                              QString::fromUtf8(error.what()));
    }
    if (sheet && services_.dialogs.ask(platform::DialogIcon::Confirmation, kCountSheetQuestion) && store(*sheet)) {
      const settings::SettingsRecord& settings = services_.settings;
      document =
          countSheetDocument(readCountSheet(services_.table),
                             {settings.text(settings::Setting::firma), settings.text(settings::Setting::cislouctu),
                              settings.text(settings::Setting::mena)},
                             services_.locale, services_.scheduler.now());
    }
  }
  if (document && preview_) {
    preview_->preview(*document);
    services_.busyCursor(false);  // the preview's closing
  }
  services_.busyCursor(false);
  // A sheet that could not even be composed ends nothing: the current counting stays as it is.
  if (sheet) services_.startFreshCounting();
}

bool CountSheetCommand::store(const CountSheetRecord& sheet) {
  try {
    storeCountSheet(services_.table, sheet);
    return true;
  } catch (const storage::StorageError& error) {
    // The engine has put the table and its index back as they were.
    services_.dialogs.error(QStringLiteral("Výčetku se nepodařilo zapsat do tabulky počítání:\r") +
                            QString::fromUtf8(error.what()));
    return false;
  }
}

}  // namespace zoren::reports
