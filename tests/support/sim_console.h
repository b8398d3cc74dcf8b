// The console built as the program builds it (`shell::Console`, the one assembly of its parts),
// on the simulated platform: a virtual clock, scripted message boxes, a simulated serial port,
// settings in memory, and the tables in a program directory of its own, as files on the disk or
// in memory on a disk that can be made to fail. The machine stand-in can be put on the far end of
// the line; without it the test speaks for the machine through the port.
#pragma once

#include "machine/machine.h"
#include "machine/sim_link.h"
#include "platform/sim/memory_settings_store.h"
#include "platform/sim/scripted_dialogs.h"
#include "platform/sim/sim_scheduler.h"
#include "platform/sim/sim_serial_port.h"
#include "shell/console.h"
#include "storage/file.h"
#include "storage/table_registry.h"
#include "storage/testing/file_doubles.h"

#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace zoren::testing {

enum class TablesOn { Disk, Memory };

class SimConsole {
 public:
  // Past the first run (the port set up once), the transfer log kept.
  explicit SimConsole(const QDateTime& start = QDateTime(QDate(2026, 12, 9), QTime(8, 0)),
                      TablesOn tables = TablesOn::Disk);
  SimConsole(const SimConsole&) = delete;
  SimConsole& operator=(const SimConsole&) = delete;
  ~SimConsole();

  // Builds the console (the main window's creation); call once the store and directory are set.
  shell::Console& start();
  // The program has ended: the console is gone, the platform and the files stay for a new start.
  void stop() { console_.reset(); }
  [[nodiscard]] shell::Console& console() { return *console_; }
  [[nodiscard]] QString programDirectory() const { return dir.path(); }

  // Puts the machine stand-in on the far end of the line.
  machine::Machine& attachMachine(machine::MachineBehaviour behaviour = {});

  // Runs `action` in the event loop as soon as `condition` holds, as an operator acts on a window
  // once it is up.
  void whenTrue(std::function<bool()> condition, std::function<void()> action);

  QTemporaryDir dir;
  platform::SimScheduler scheduler;
  platform::ScriptedDialogs dialogs{&scheduler};
  platform::SimSerialPort port{scheduler};
  platform::MemorySettingsStore store;
  storage::MemoryFileSystem memory;
  storage::FailingFileSystem failingDisk{memory};
  storage::FixedClock clock;
  storage::TTableRegistry registry;

 private:
  std::unique_ptr<machine::Machine> machine_;
  std::unique_ptr<machine::SimLink> simLink_;
  std::unique_ptr<shell::Console> console_;
};

}  // namespace zoren::testing
