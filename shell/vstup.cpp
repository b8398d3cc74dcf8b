#include "shell/vstup.h"

#include "platform/dialogs.h"
#include "records/table_fields.h"
#include "storage/table_dataset.h"

namespace zoren::shell {

namespace workers_table = records::workers_table;

Vstup::Vstup(storage::TTableDataset& workers, platform::Dialogs& dialogs,
             std::function<QString()> administratorPassword)
    : workers_(workers), dialogs_(dialogs), administratorPassword_(std::move(administratorPassword)) {}

void Vstup::show() {
  visible_ = true;
  FormShow();
}

void Vstup::FormShow() {
  picked_.clear();
  password_.clear();
  // The worker first; picking one moves the focus on to the password.
  focus_ = Focus::WorkerList;
  changed();
}

QStringList Vstup::workerNames() const {
  QStringList names;
  if (!workers_.Active()) return names;
  const storage::TBookmark current = workers_.GetBookmark();
  for (workers_.First(); !workers_.Eof(); workers_.Next()) {
    names << QString::fromStdString(workers_.FieldByName(workers_table::kJmeno).AsString());
  }
  if (workers_.BookmarkValid(current)) workers_.GotoBookmark(current);
  return names;
}

void Vstup::pickWorker(const QString& name) {
  picked_ = name;
  workers_.Locate(workers_table::kJmeno, {storage::FieldValue(name.toStdString())}, {});
  focus_ = Focus::Password;
  changed();
}

void Vstup::setPassword(const QString& password) { password_ = password; }

void Vstup::BitBtn1Click() {
  LoginResult result;
  if (password_ == administratorPassword_()) {
    result = {Role::Administrator, {}, true};
  } else if (!password_.isEmpty() && workers_.Active() && !workers_.IsEmpty() &&
             password_ == QString::fromStdString(workers_.FieldByName(workers_table::kHeslo).AsString())) {
    result = {Role::Worker, QString::fromStdString(workers_.FieldByName(workers_table::kJmeno).AsString()),
              workers_.FieldByName(workers_table::kSpravce).AsBoolean()};
  } else {
    password_.clear();
    focus_ = Focus::Password;
    changed();
    dialogs_.warn(kWrongPassword);
    return;
  }
  visible_ = false;
  changed();
  if (accepted_) accepted_(result);
}

void Vstup::BitBtn2Click() {
  if (exit_) exit_();
}

}  // namespace zoren::shell
