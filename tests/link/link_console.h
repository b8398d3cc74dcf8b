// The console as the program assembles it, seen from its link: the simulated port, the transfer
// log, SendCommand, the main window's counting, the line intake and the link supervision, on a
// virtual clock with scripted message boxes, its tables in memory. The machine stand-in can be put
// on the far end of the line; without it the test speaks for the machine through the port.
#pragma once

#include "counting/current_counting.h"
#include "counting/form1.h"
#include "link/command_sender.h"
#include "link/line_intake.h"
#include "link/link_state.h"
#include "link/link_supervisor.h"
#include "link/port_tap.h"
#include "link/transfer_log.h"
#include "settings/settings_record.h"
#include "tests/support/machine_lines.h"
#include "tests/support/sim_console.h"
#include "tests/support/transfer_log_lines.h"

#include <functional>

namespace zoren::link::testing {

using zoren::testing::machineLine;

inline const QString kNeverHeard =
    QStringLiteral("Program ZOREN nezachytává\rkomunikační signál.\rZoren je odpojen nebo vypnut.");
inline const QString kChannelClosed =
    QStringLiteral("Program ZOREN nezachytává\rkomunikační signál.\rKanál je uzavřen.");
inline const QString kCannotOpenAtStart =
    QStringLiteral("Program ZOREN nemůže otevřít komunikační kanál.\rProveďte nastavení portu...");
inline const QString kSumQuestion = QStringLiteral("Program ZOREN není ztotožněn se sumou => resetovat?");

class LinkConsole {
 public:
  // A console past its first run (marker "1"), the transfer log on and open, the watchdog setting
  // as given.
  explicit LinkConsole(bool watchLink = false) {
    state.firstRunMarker = QStringLiteral("1");
    settings.setFlag(settings::Setting::logfile, true);
    settings.setFlag(settings::Setting::hlidani, watchLink);
    log.open(scheduler.now());
  }

  // Puts the machine stand-in on the far end of the line.
  machine::Machine& attachMachine() { return rig.attachMachine(); }

  // Runs `action` at virtual time `ms` since the start (which must not have passed).
  void at(std::int64_t ms, std::function<void()> action) {
    scheduler.post(std::move(action), static_cast<int>(ms - scheduler.elapsedMs()));
  }

  // The transfer log's entries after its start line.
  [[nodiscard]] QStringList loggedLines() const { return zoren::testing::transferLogEntries(rig.programDirectory()); }

  // The command lines written to the port so far, without CR LF.
  [[nodiscard]] QStringList writtenLines() const {
    QStringList lines = QString::fromLatin1(simPort.written()).split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
  }

  zoren::testing::SimConsole rig{QDateTime(QDate(2026, 12, 9), QTime(8, 0)), zoren::testing::TablesOn::Memory};
  shell::Console& console = rig.start();
  platform::SimScheduler& scheduler = rig.scheduler;
  platform::ScriptedDialogs& dialogs = rig.dialogs;
  platform::SimSerialPort& simPort = rig.port;
  platform::MemorySettingsStore& store = rig.store;
  PortTap& port = console.portTap();
  settings::SettingsRecord& settings = console.settingsRecord();
  LinkState& state = console.linkState();
  TransferLog& log = console.transferLog();
  CommandSender& commands = console.commandSender();
  counting::Form1& counting = console.counting();
  LineIntake& intake = console.lineIntake();
  LinkSupervisor& supervisor = console.link();
};

}  // namespace zoren::link::testing
