// The settings window's logic in the console as the program assembles it: the machine stand-in on
// the far end of a simulated line, SendCommand with its transfer log, the counting, the line
// intake, the link supervision, the counting table with its copy routine, and the settings store,
// all on a virtual clock with scripted message boxes. The console has been through its first
// show: the machine was queried once, the channel settings applied, the administrator logged in.
#pragma once

#include "admin/settings/zoren_nastaveni.h"
#include "counting/form1.h"
#include "link/link_supervisor.h"
#include "settings/settings_record.h"
#include "storage/table_dataset.h"
#include "tests/support/sim_console.h"
#include "tests/support/transfer_log_lines.h"

#include <functional>
#include <string>
#include <vector>

namespace zoren::settings::testing {

class NastaveniRig : public zoren::testing::SimConsole {
 public:
  NastaveniRig() : SimConsole(QDateTime(QDate(2026, 12, 7), QTime(7, 30))) {  // a Monday
    whenTrue([this] { return console().vstup().visible(); },
             [this] {
               console().vstup().setPassword(settings.text(Setting::Edit2));
               console().vstup().BitBtn1Click();
             });
    console().FormShow();
    commandsSeen = machine.commandLog().size();
    logSeen = zoren::testing::transferLogLines(dir.path()).size();
  }

  // Opens the settings window, runs `whileOpen` once it is up, and returns once it has closed.
  void openWindow(std::function<void()> whileOpen) {
    whenTrue([this] { return nastaveni.visible(); }, std::move(whileOpen));
    nastaveni.showModal();
  }

  // Runs `action` at `ms` virtual milliseconds from now.
  void after(int ms, std::function<void()> action) { scheduler.post(std::move(action), ms); }

  // The command lines the machine received since the last look.
  std::vector<std::string> commandsSinceLastLook() {
    const auto& all = machine.commandLog();
    std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(commandsSeen), all.end());
    commandsSeen = all.size();
    return fresh;
  }

  // The transfer log's entries since the last look.
  QStringList logSinceLastLook() {
    const QStringList all = zoren::testing::transferLogLines(dir.path());
    const QStringList fresh = all.mid(logSeen);
    logSeen = all.size();
    return fresh;
  }

  machine::Machine& machine = attachMachine();
  platform::SimSerialPort& simPort = port;
  shell::Console& started = start();
  SettingsRecord& settings = started.settingsRecord();
  counting::Form1& counting = started.counting();
  link::LinkSupervisor& supervisor = started.link();
  storage::TTableDataset& countingTable = started.countingTable();
  ZorenNastaveni& nastaveni = started.zorennastaveni();
  std::size_t commandsSeen = 0;
  qsizetype logSeen = 0;
};

}  // namespace zoren::settings::testing
