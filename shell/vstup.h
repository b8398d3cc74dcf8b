// The login window (`vstup`, class `Tvstup`): the list of workers, the password, "Vstoupit" and
// the exit button. The administrator password logs in as administrator whatever worker is picked;
// otherwise the picked worker's own non-empty password logs in that worker. Comparisons are exact.
#pragma once

#include "platform/observable.h"
#include "zoren_version.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace zoren::platform {
class Dialogs;
}
namespace zoren::storage {
class TTableDataset;
}

namespace zoren::shell {

enum class Role { None, Worker, Administrator };

struct LoginResult {
  Role role = Role::None;
  QString workerName;              // JMENO of the worker; empty for the administrator
  bool countSheetAllowed = false;  // the worker's SPRAVCE flag (always for the administrator)
};

class Vstup : public platform::Observable {
 public:
  inline static const QString kWrongPassword = QStringLiteral("Heslo nesouhlasí.");
  inline static const QString kVersionLabel = QStringLiteral("Program Zoren - verze " ZOREN_VERSION);

  // `workers` is the open workers table in name order; `administratorPassword` gives `Edit2`.
  Vstup(storage::TTableDataset& workers, platform::Dialogs& dialogs, std::function<QString()> administratorPassword);

  // On show: no worker picked, the password empty, the focus on the worker list.
  void FormShow();
  // The names in the list (`DBLookupComboBox1`), in name order.
  [[nodiscard]] QStringList workerNames() const;
  // Picking a worker positions the workers table on that worker and moves the focus on.
  void pickWorker(const QString& name);
  void setPassword(const QString& password);
  // "Vstoupit": accepts (hides the window, tells the listener) or refuses with "Heslo nesouhlasí."
  void BitBtn1Click();
  // "Ukončit program bez zálohování".
  void BitBtn2Click();

  void onAccepted(std::function<void(const LoginResult&)> listener) { accepted_ = std::move(listener); }
  void onExit(std::function<void()> listener) { exit_ = std::move(listener); }

  void show();
  void hide() {
    visible_ = false;
    changed();
  }
  [[nodiscard]] bool visible() const { return visible_; }
  [[nodiscard]] const QString& pickedWorker() const { return picked_; }
  [[nodiscard]] const QString& password() const { return password_; }
  enum class Focus { WorkerList, Password };
  [[nodiscard]] Focus focus() const { return focus_; }

 private:
  storage::TTableDataset& workers_;
  platform::Dialogs& dialogs_;
  std::function<QString()> administratorPassword_;
  std::function<void(const LoginResult&)> accepted_;
  std::function<void()> exit_;
  bool visible_ = false;
  QString picked_;
  QString password_;
  Focus focus_ = Focus::WorkerList;
};

}  // namespace zoren::shell
