// A console cut down to its link: the simulated port, the transfer log, SendCommand, the main
// window's counting, the line intake and the link supervision, wired as the main window wires
// them, on a virtual clock with scripted message boxes. The machine stand-in can be put on the
// far end of the line; without it the test speaks for the machine through the port.
#pragma once

#include "counting/current_counting.h"
#include "counting/form1.h"
#include "link/command_sender.h"
#include "link/line_checksum.h"
#include "link/line_intake.h"
#include "link/link_state.h"
#include "link/link_supervisor.h"
#include "link/port_tap.h"
#include "link/transfer_log.h"
#include "machine/machine.h"
#include "machine/sim_link.h"
#include "platform/sim/memory_settings_store.h"
#include "platform/sim/scripted_dialogs.h"
#include "platform/sim/sim_scheduler.h"
#include "platform/sim/sim_serial_port.h"
#include "settings/settings_record.h"
#include "storage/codepage.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>

namespace zoren::link::testing {

// A data line as the machine sends it: content, checksum, CR LF.
inline QByteArray machineLine(const std::string& content) {
  return QByteArray::fromStdString(withLineChecksum(content) + "\r\n");
}

inline const QString kNeverHeard =
    QStringLiteral("Program ZOREN nezachytává\rkomunikační signál.\rZoren je odpojen nebo vypnut.");
inline const QString kChannelClosed =
    QStringLiteral("Program ZOREN nezachytává\rkomunikační signál.\rKanál je uzavřen.");
inline const QString kCannotOpenAtStart =
    QStringLiteral("Program ZOREN nemůže otevřít komunikační kanál.\rProveďte nastavení portu...");
inline const QString kSumQuestion = QStringLiteral("Program ZOREN není ztotožněn se sumou => resetovat?");

class LinkConsole {
 public:
  // A console past its first run (marker "1"), the transfer log on, the watchdog setting as given.
  explicit LinkConsole(bool watchLink = false) {
    state.firstRunMarker = QStringLiteral("1");
    settings.setFlag(settings::Setting::logfile, true);
    settings.setFlag(settings::Setting::hlidani, watchLink);
    log.open(scheduler.now());
    counting.clearCountingState();  // as the first show does before the link opens
  }

  // Puts the machine stand-in on the far end of the line.
  machine::Machine& attachMachine() {
    machine = std::make_unique<machine::Machine>(scheduler);
    simLink = std::make_unique<machine::SimLink>(*machine, simPort, scheduler);
    return *machine;
  }

  // Runs `action` at virtual time `ms` since the start (which must not have passed).
  void at(std::int64_t ms, std::function<void()> action) {
    scheduler.post(std::move(action), static_cast<int>(ms - scheduler.elapsedMs()));
  }

  // The transfer log's entries after its start line.
  [[nodiscard]] QStringList loggedLines() const {
    QFile file(dir.filePath(kTransferLogFileName));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const std::string text = storage::fromCodePage(file.readAll().toStdString(), storage::CodePage::Cp1250);
    QStringList lines = QString::fromStdString(text).split(QStringLiteral("\r\n"));
    lines.removeFirst();
    lines.removeLast();
    return lines;
  }

  // The command lines written to the port so far, without CR LF.
  [[nodiscard]] QStringList writtenLines() const {
    QStringList lines = QString::fromLatin1(simPort.written()).split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
  }

  QTemporaryDir dir;
  platform::SimScheduler scheduler;
  platform::ScriptedDialogs dialogs{&scheduler};
  platform::SimSerialPort simPort{scheduler};
  PortTap port{simPort};
  platform::MemorySettingsStore store;
  settings::SettingsRecord settings;
  LinkState state;
  TransferLog log{dir.path(), dialogs, [this] { return settings.flag(settings::Setting::logfile); }};
  CommandSender commands{log, port};
  counting::Form1 counting{settings, commands, state, scheduler, dialogs};
  LineIntake intake{state, log, settings, counting, scheduler};
  LinkSupervisor supervisor{LinkServices{port, state, settings, commands, intake, scheduler, dialogs, store},
                            CountingAccess{
                                [this] { return counting.motorRuns(); },
                                [this](bool open) { counting.linkChanged(open); },
                                [this] { return counting::moneyTotal(counting.counting()); },
                                [this] { return counting.counting().sumBase; },
                            }};
  std::unique_ptr<machine::Machine> machine;
  std::unique_ptr<machine::SimLink> simLink;
};

}  // namespace zoren::link::testing
