// The main window's commands: login and logout, the menu commands, the hot keys, the backup on
// exit and the closing dialogue.
#include "platform/dialogs.h"
#include "platform/scheduler.h"
#include "platform/settings_store.h"
#include "records/table_fields.h"
#include "shell/console.h"

#include <QDir>

namespace zoren::shell {
namespace {

using settings::Setting;

const QString kUnsaved = QStringLiteral("Počítání není uloženo.\rProsím, uložte je.");
const QString kReallyEnd = QStringLiteral("Chcete opravdu ukončit aplikaci?");

}  // namespace

void Console::showLogin() {
  login_.show();
  while (login_.visible() && !ended_) scheduler_.wait(10);
}

void Console::loggedIn(const LoginResult& result) {
  role_ = result.role;
  countSheetAllowed_ = result.role == Role::Administrator || result.countSheetAllowed;
  delnik_ = result.role == Role::Administrator ? QStringLiteral("Administrátor") : result.workerName;
  journal_->setActor(delnik_.toStdString());
  if (result.role == Role::Administrator) {
    log_.appendAdministratorLogin(scheduler_.now());
  } else {
    log_.appendLogin(scheduler_.now(), result.workerName);
  }
  FormShow();
}

bool Console::menuVisible(MenuItem item) const {
  switch (item) {
    case MenuItem::Nastaveni:
    case MenuItem::Komunikace:
    case MenuItem::Databaze:
    case MenuItem::Zdroje:
    case MenuItem::Pracovnici:
    case MenuItem::ZorenData:
    case MenuItem::Statistiky:
    case MenuItem::Vypis:
    case MenuItem::Souty:
    case MenuItem::Zoren:
    case MenuItem::Spojeni: return role_ == Role::Administrator;
    case MenuItem::Vetka: return countSheetAllowed_;
    case MenuItem::Konec: return true;
  }
  return false;
}

bool Console::reverseVisible() const { return settings_.flag(Setting::tlacitkorevers); }

void Console::hotKeyF5() {
  if (operatorAtWork()) counting_.hotKeyF5();
}

void Console::hotKeyF8() {
  if (operatorAtWork()) counting_.hotKeyF8();
}

void Console::hotKeyCtrlAltB() {
  if (operatorAtWork()) counting_.hotKeyCtrlAltB();
}

void Console::Komunikace1Click() { supervisor_.Komunikace1Click(); }

void Console::Zoren3Click() {
  if (counting_.motorRuns()) return;
  zorennastaveni_.showModal();
  followCentralSettings();
}

void Console::spojeniClick() { supervisor_.spojeniClick(); }

void Console::Zdroje1Click() {
  if (!counting_.motorRuns()) zdroje_.showModal();
}

void Console::Pracovnci1Click() {
  if (!counting_.motorRuns()) databaze_.showModal();
}

void Console::Zoren2Click() {
  if (!counting_.motorRuns()) opravenka_.showModal();
}

void Console::Vpis1Click() {
  if (counting_.motorRuns()) return;
  try {
    countingTable_.Close();
    countingTable_.Open();
  } catch (const std::exception& failure) {
    dialogs_.error(QStringLiteral("Tabulku počítání nelze znovu načíst:\r%1").arg(QString::fromUtf8(failure.what())));
    return;
  }
  vypis_->show();
}

void Console::Souty1Click() {
  countingTable_.setIndexName(records::counting_table::kIndex);
  sestavfrm_.showModal();
  if (countingTable_.Active()) countingTable_.setIndexName(std::string());
}

void Console::Konec1Click() {
  if (settings_.flag(Setting::zalohovani) && !counting_.motorRuns()) {
    // The default folder is the program's own; it is made when first needed.
    const QString directory = settings_.text(Setting::adresar);
    if (directory == settings::defaultBackupDirectory(programDirectory_)) QDir().mkpath(directory);
    // The backup holds the whole table, whatever the listing's filter shows.
    vypis_->switchFilterOff();
    copier_.copyTo(records::weekdayBackupPath(settings_.text(Setting::adresar), scheduler_.now().date(), locale_));
  }
  FormCloseQuery();
}

void Console::odhlaseniClick() {
  if (counting_.stopPrompt().visible() || counting_.motorRuns()) return;
  if (countingUnsaved()) {
    dialogs_.inform(kUnsaved);
    counting_.requestStopPrompt(false);
    return;
  }
  log_.appendLogout(delnik_, scheduler_.now());
  journal_->setActor({});
  mainWindowVisible_ = false;
  firstShowPending_ = false;
  changed();
  showLogin();
}

bool Console::FormCloseQuery() {
  if (counting_.motorRuns()) return false;
  if (countingUnsaved()) {
    dialogs_.inform(kUnsaved);
    counting_.requestStopPrompt(true);
    return false;
  }
  supervisor_.closePort();
  if (!dialogs_.ask(platform::DialogIcon::Confirmation, kReallyEnd)) {
    supervisor_.openPort();
    return false;
  }
  endProgram();
  return true;
}

void Console::exitWithoutBackup() {
  supervisor_.closePort();
  closeTables();
  // A refused end leaves the run going on: the tables and the port closed for the end are
  // opened again.
  if (!FormCloseQuery()) {
    openTables();
    supervisor_.openPort();
  }
}

void Console::endProgram() {
  log_.close(scheduler_.now());
  closeTables();
  if (!settingsKeeper_.saveAtEnd() || !settings::saveMainWindowValues(windowValues_, store_)) {
    dialogs_.error(platform::notWrittenMessage(
        QStringLiteral("Nastavení se nepodařilo uložit; příští spuštění začne s nastavením uloženým naposledy."),
        store_));
  }
  ended_ = true;
  login_.hide();
  mainWindowVisible_ = false;
  changed();
  if (quit_) quit_();
}

}  // namespace zoren::shell
