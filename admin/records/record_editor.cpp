/*
 * Runs a table-editing window as a wait loop on a visibility flag, and guards its close. showModal
 * reloads the bound fields, raises the flag and polls the scheduler every 10 ms until close lowers
 * it. close first goes through leaveEditing, which either drops or posts a pending edit.
 */
#include "admin/records/record_editor.h"

#include "platform/dialogs.h"
#include "platform/scheduler.h"
#include "storage/table_dataset.h"

namespace zoren::records {
namespace {

constexpr int kModalPollMs = 10;

}  // namespace

RecordEditor::RecordEditor(storage::TTableDataset& table, platform::Scheduler& scheduler, platform::Dialogs& dialogs,
                           const QLocale& locale, NavigatorSetup navigator,
                           const std::vector<std::pair<std::string, ControlKind>>& controls)
    : table_(table),
      scheduler_(scheduler),
      dialogs_(dialogs),
      fields_(table, locale),
      navigator_(table, dialogs, std::move(navigator), [this] { return fields_.check(); }) {
  // Each field maps to the index BoundFields::bind returns; a field listed twice keeps the index
  // of its last binding.
  for (const auto& [field, kind] : controls) controls_[field] = fields_.bind(field, kind);
}

void RecordEditor::showModal() {
  fields_.reload();
  visible_ = true;
  changed();
  while (visible_) scheduler_.wait(kModalPollMs);
}

bool RecordEditor::leaveEditing() {
  const storage::DataSetState state = table_.State();
  if (state != storage::DataSetState::Edit && state != storage::DataSetState::Insert) return true;
  if (!table_.Modified() && !fields_.check()) {
    table_.Cancel();
    return true;
  }
  // No cancels the edit and counts as left. Yes posts through the navigator's own Post button, so
  // its handling of a failed post applies.
  if (!dialogs_.ask(platform::DialogIcon::Confirmation, kSaveOnClose)) {
    table_.Cancel();
    return true;
  }
  navigator_.click(NavigatorButton::Post);
  // After Post the table is back in Browse only when the values fitted; otherwise false keeps the
  // window open with the edit pending.
  return table_.State() == storage::DataSetState::Browse;
}

bool RecordEditor::close() {
  if (!visible_) return true;
  if (!leaveEditing()) return false;
  visible_ = false;
  changed();
  return true;
}

}  // namespace zoren::records
