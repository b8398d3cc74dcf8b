#include "admin/records/filtr.h"

#include "platform/scheduler.h"
#include "records/table_fields.h"
#include "storage/dataset.h"

namespace zoren::records {
namespace {

constexpr int kModalPollMs = 10;

std::vector<CheckedEntry> namesOf(storage::TDataSet& table, const char* field) {
  std::vector<CheckedEntry> names;
  if (!table.Active()) return names;
  for (table.First(); !table.Eof(); table.Next()) {
    names.push_back({QString::fromStdString(table.FieldByName(field).AsString()), true});
  }
  return names;
}

}  // namespace

Filtr::Filtr(storage::TDataSet& workers, storage::TDataSet& sources, const QDateTime& created,
             platform::Scheduler& scheduler)
    : scheduler_(scheduler) {
  choice_.from = created;
  choice_.to = created;
  choice_.workers.push_back({kAdministratorEntry, true});
  for (CheckedEntry& worker : namesOf(workers, workers_table::kJmeno)) choice_.workers.push_back(std::move(worker));
  choice_.sources = namesOf(sources, sources_table::kTyp);
}

bool Filtr::showModal() {
  choice_.fromTicked = false;
  choice_.toTicked = false;
  opened_ = choice_;
  accepted_ = false;
  visible_ = true;
  changed();
  while (visible_) scheduler_.wait(kModalPollMs);
  return accepted_;
}

void Filtr::close(bool accepted) {
  if (!visible_) return;
  if (!accepted) choice_ = opened_;
  accepted_ = accepted;
  visible_ = false;
  changed();
}

void Filtr::BitBtn1Click() { close(true); }
void Filtr::BitBtn2Click() { close(false); }

void Filtr::setRadioGroup1(Correctness correctness) {
  choice_.correctness = correctness;
  changed();
}

void Filtr::setOddataChecked(bool ticked) {
  choice_.fromTicked = ticked;
  changed();
}

void Filtr::setOddata(const QDateTime& value) {
  choice_.from = value;
  changed();
}

void Filtr::setDodataChecked(bool ticked) {
  choice_.toTicked = ticked;
  changed();
}

void Filtr::setDodata(const QDateTime& value) {
  choice_.to = value;
  changed();
}

void Filtr::setCheckBox2(bool ticked) {
  choice_.workersTicked = ticked;
  changed();
}

void Filtr::setWorkerTicked(int index, bool ticked) {
  choice_.workers.at(static_cast<std::size_t>(index)).ticked = ticked;
  changed();
}

void Filtr::setCheckBox3(bool ticked) {
  choice_.sourcesTicked = ticked;
  changed();
}

void Filtr::setSourceTicked(int index, bool ticked) {
  choice_.sources.at(static_cast<std::size_t>(index)).ticked = ticked;
  changed();
}

void Filtr::tickAll(std::vector<CheckedEntry>& list, bool ticked) {
  for (CheckedEntry& entry : list) entry.ticked = ticked;
  changed();
}

}  // namespace zoren::records
