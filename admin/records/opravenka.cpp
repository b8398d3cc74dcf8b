#include "admin/records/opravenka.h"

#include "platform/dialogs.h"
#include "platform/scheduler.h"
#include "records/table_fields.h"
#include "storage/table_dataset.h"

namespace zoren::records {
namespace {

constexpr int kDefaultAgeDays = 365;

std::vector<std::pair<std::string, ControlKind>> correctionControls() {
  std::vector<std::pair<std::string, ControlKind>> controls{
      {counting_table::kSifra, ControlKind::CheckBox}, {counting_table::kDatWorker, ControlKind::DateEdit},
      {counting_table::kDatPc, ControlKind::DateEdit}, {counting_table::kPoridil, ControlKind::Edit},
      {counting_table::kZdroj, ControlKind::Edit},     {counting_table::kBankovky, ControlKind::Edit},
      {counting_table::kInventura, ControlKind::Edit}, {counting_table::kPoznamka, ControlKind::Edit},
  };
  for (const char* pieces : counting_table::kPieces) controls.emplace_back(pieces, ControlKind::Edit);
  return controls;
}

NavigatorSetup everyButton() {
  using B = NavigatorButton;
  return {
      {B::First, B::Prior, B::Next, B::Last, B::Insert, B::Delete, B::Edit, B::Post, B::Cancel, B::Refresh}, {}, true};
}

}  // namespace

Opravenka::Opravenka(const OpravenkaServices& services)
    : RecordEditor(services.countingTable, services.scheduler, services.dialogs, services.locale, everyButton(),
                   correctionControls()),
      scheduler_(services.scheduler),
      dialogs_(services.dialogs),
      switchFilterOff_(services.switchFilterOff),
      purge_(services.countingTable, services.copyTable, services.progress, services.scheduler, services.dialogs) {}

void Opravenka::showModal() {
  dodata_ = scheduler_.now().addDays(-kDefaultAgeDays);
  FormActivate();
  RecordEditor::showModal();
}

void Opravenka::FormActivate() {
  if (!table().Active() || table().State() != storage::DataSetState::Browse) return;
  table().Last();
  changed();
}

void Opravenka::Button2Click() { FormActivate(); }

void Opravenka::setDodata(const QDateTime& value) {
  dodata_ = value;
  changed();
}

void Opravenka::Button1Click() {
  if (table().State() == storage::DataSetState::Edit || table().State() == storage::DataSetState::Insert) {
    dialogs_.warn(kFinishEditingFirst);
    return;
  }
  if (switchFilterOff_) switchFilterOff_();
  purge_.purge(dodata_);
  changed();
}

}  // namespace zoren::records
