// The settings window's logic wired as the main window wires it: the machine stand-in on the far
// end of a simulated line, SendCommand with its transfer log, the counting, the line intake, the
// link supervision, the counting table with its copy routine, and the settings store, all on a
// virtual clock with scripted message boxes. The console has been through its first show: the
// machine was queried once and the channel settings applied.
#pragma once

#include "counting/form1.h"
#include "link/command_sender.h"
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
#include "records/progress_panel.h"
#include "records/table_copy.h"
#include "records/tables.h"
#include "settings/settings_record.h"
#include "settings/zoren_nastaveni.h"
#include "storage/codepage.h"
#include "storage/file.h"
#include "storage/table_dataset.h"
#include "storage/table_registry.h"

#include "tests/support/operator_actions.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <string>
#include <vector>

namespace zoren::settings::testing {

class NastaveniRig {
 public:
  NastaveniRig() {
    state.firstRunMarker = QStringLiteral("1");
    settings.setFlag(Setting::logfile, true);
    log.open(scheduler.now());
    records::configureCountingTable(countingTable, dir.path().toStdString() + "/");
    records::configureCopyTable(copyTable, dir.path().toStdString() + "/");
    countingTable.Open();
    counting.clearCountingState();
    supervisor.OpenLink();
    counting.applyChannelSettings();
    counting.takeBaselines();
    commandsSeen = machine.commandLog().size();
    logSeen = loggedLines().size();
  }

  // Opens the settings window, runs `whileOpen` once it is up, and returns once it has closed.
  void openWindow(std::function<void()> whileOpen) {
    zoren::testing::whenTrue(scheduler, [this] { return nastaveni.visible(); }, std::move(whileOpen));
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
    const QStringList all = loggedLines();
    const QStringList fresh = all.mid(logSeen);
    logSeen = all.size();
    return fresh;
  }

  [[nodiscard]] QStringList loggedLines() const {
    QFile file(dir.filePath(link::kTransferLogFileName));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const std::string text = storage::fromCodePage(file.readAll().toStdString(), storage::CodePage::Cp1250);
    return QString::fromStdString(text).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  }

  QTemporaryDir dir;
  platform::SimScheduler scheduler{QDateTime(QDate(2026, 12, 7), QTime(7, 30))};  // a Monday
  platform::ScriptedDialogs dialogs{&scheduler};
  platform::SimSerialPort simPort{scheduler};
  machine::Machine machine{scheduler};
  machine::SimLink line{machine, simPort, scheduler};
  link::PortTap port{simPort};
  platform::MemorySettingsStore store;
  SettingsRecord settings;
  link::LinkState state;
  link::TransferLog log{dir.path(), dialogs, [this] { return settings.flag(Setting::logfile); }};
  link::CommandSender commands{log, port};
  counting::Form1 counting{settings, commands, state, scheduler, dialogs};
  link::LineIntake intake{state, log, settings, counting, scheduler};
  link::LinkSupervisor supervisor{
      link::LinkServices{port, state, settings, commands, intake, scheduler, dialogs, store},
      link::CountingAccess{
          [this] { return counting.motorRuns(); },
          [this](bool enabled) { counting.setSpustEnabled(enabled); },
          [this] { return counting::moneyTotal(counting.counting()); },
          [this] { return counting.counting().sumBase; },
      }};
  storage::FixedClock clock{storage::CivilDate{2026, 12, 7}};
  storage::TTableRegistry registry{storage::diskFileSystem(), clock};
  storage::TTableDataset countingTable{registry};
  storage::TTableDataset copyTable{registry};
  records::ProgressPanel progress;
  records::TableCopier copier{countingTable, copyTable, progress, scheduler, dialogs,
                              [this] { return counting.motorRuns(); }};
  ZorenNastaveni nastaveni{NastaveniParts{settings, commands, supervisor, counting, scheduler, dialogs},
                           NastaveniServices{store, state, copier, QLocale(QLocale::Czech, QLocale::CzechRepublic)}};
  std::size_t commandsSeen = 0;
  qsizetype logSeen = 0;
};

}  // namespace zoren::settings::testing
