// The whole console on a virtual clock with scripted message boxes, its serial port joined to the
// machine stand-in, its tables as real files in a program directory of its own.
#pragma once

#include "machine/machine.h"
#include "machine/sim_link.h"
#include "platform/sim/memory_settings_store.h"
#include "platform/sim/scripted_dialogs.h"
#include "platform/sim/sim_scheduler.h"
#include "platform/sim/sim_serial_port.h"
#include "settings/settings_persistence.h"
#include "shell/console.h"
#include "storage/codepage.h"
#include "storage/file.h"
#include "storage/table_registry.h"

#include "tests/support/operator_actions.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace zoren::shell::testing {

class ConsoleRig {
 public:
  ConsoleRig() {
    // Past the first run, the transfer log kept.
    store.setValue(settings::kMainWindowKey, "start_Caption", "1");
    store.setValue(settings::kSettingsKey, "logfile_Checked", "True");
  }

  // Builds the console (the main window's creation); call once the store and directory are set.
  Console& start() {
    console = std::make_unique<Console>(
        ConsolePlatform{scheduler, dialogs, port, store, registry, dir.path(), QSize(1024, 768),
                        QLocale(QLocale::Czech, QLocale::CzechRepublic)});
    return *console;
  }

  // Runs `action` in the event loop as soon as `condition` holds, as an operator acts on a window
  // once it is up.
  void whenTrue(std::function<bool()> condition, std::function<void()> action) {
    zoren::testing::whenTrue(scheduler, std::move(condition), std::move(action));
  }

  // Logs in once the login window is up.
  void logInWhenAsked(const QString& worker, const QString& password) {
    whenTrue([this] { return console->vstup().visible(); },
             [this, worker, password] {
               if (!worker.isEmpty()) console->vstup().pickWorker(worker);
               console->vstup().setPassword(password);
               console->vstup().BitBtn1Click();
             });
  }

  // The commands the machine received since the last look.
  std::vector<std::string> commandsSinceLastLook() {
    const auto& all = machine.commandLog();
    std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(commandsSeen), all.end());
    commandsSeen = all.size();
    return fresh;
  }

  QStringList logLines() const {
    QFile file(dir.filePath("Logfile.zoren"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromStdString(storage::fromCodePage(file.readAll().toStdString(), storage::CodePage::Cp1250))
        .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  }

  QTemporaryDir dir;
  platform::SimScheduler scheduler{QDateTime(QDate(2026, 12, 7), QTime(7, 30))};
  platform::ScriptedDialogs dialogs{&scheduler};
  platform::SimSerialPort port{scheduler};
  platform::MemorySettingsStore store;
  storage::FixedClock clock{storage::CivilDate{2026, 12, 7}};
  storage::TTableRegistry registry{storage::diskFileSystem(), clock};
  machine::Machine machine{scheduler, [] {
                             machine::MachineBehaviour behaviour;
                             behaviour.fullHopperOverrun = 2;
                             return behaviour;
                           }()};
  machine::SimLink line{machine, port, scheduler};
  std::unique_ptr<Console> console;
  std::size_t commandsSeen = 0;
};

}  // namespace zoren::shell::testing
