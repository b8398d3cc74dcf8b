// What the records windows that edit a table share: the bound controls, the navigator over the
// same table, the modal run and the close. Closing while the record is being edited asks whether
// to save it; a value its field cannot hold keeps the window open for the operator to correct.
#pragma once

#include "admin/records/bound_fields.h"
#include "admin/records/navigator.h"
#include "platform/observable.h"

#include <map>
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

namespace zoren::records {

inline const QString kSaveOnClose = QStringLiteral("Záznam byl změněn.\rUložit změny?");

class RecordEditor : public platform::Observable {
 public:
  // `controls` are the bound fields in the window's order.
  RecordEditor(storage::TTableDataset& table, platform::Scheduler& scheduler, platform::Dialogs& dialogs,
               const QLocale& locale, NavigatorSetup navigator,
               const std::vector<std::pair<std::string, ControlKind>>& controls);

  // Shows the window and returns when it closes.
  void showModal();
  [[nodiscard]] bool visible() const { return visible_; }
  // The close box (or a closing button): true when the window closed.
  bool close();
  // Leaves a pending edit: saved on Yes (when its values fit), dropped on No. False while the
  // record stays in edit state.
  bool leaveEditing();

  [[nodiscard]] storage::TTableDataset& table() const { return table_; }
  [[nodiscard]] BoundFields& fields() { return fields_; }
  [[nodiscard]] Navigator& navigator() { return navigator_; }
  // The index of the control bound to `field`.
  [[nodiscard]] int control(const std::string& field) const { return controls_.at(field); }

 private:
  storage::TTableDataset& table_;
  platform::Scheduler& scheduler_;
  platform::Dialogs& dialogs_;
  BoundFields fields_;
  Navigator navigator_;
  std::map<std::string, int> controls_;
  bool visible_ = false;
};

}  // namespace zoren::records
