// The start-up queries over the program's own serial port on a pseudo-terminal, on Qt's event
// loop in real time: the modal query window, its timer and the received replies interleave there
// as they do in the program.
#include "counting/form1.h"
#include "link/link_state.h"
#include "link/link_supervisor.h"
#include "link/port_tap.h"
#include "platform/qt/qt_scheduler.h"
#include "platform/qt/qt_serial_port.h"
#include "platform/sim/memory_settings_store.h"
#include "platform/sim/scripted_dialogs.h"
#include "settings/settings_record.h"
#include "shell/console.h"
#include "storage/file.h"
#include "storage/table_registry.h"
#include "storage/testing/file_doubles.h"
#include "tests/support/machine_lines.h"
#include "tests/support/pseudo_terminal.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zoren::link {
namespace {

using namespace std::chrono_literals;

TEST(RealPort, StartUpQueriesGoOutOnTheLineAndAReplyIsDecoded) {
  zoren::testing::PseudoTerminal cable;
  QTemporaryDir dir;
  platform::QtScheduler scheduler;
  platform::ScriptedDialogs dialogs;
  platform::QtSerialPort realPort;
  platform::MemorySettingsStore store;
  storage::MemoryFileSystem memory;
  storage::FixedClock clock{storage::CivilDate{2026, 12, 9}};
  storage::TTableRegistry registry{memory, clock};
  shell::Console console(shell::ConsolePlatform{scheduler, dialogs, realPort, store, registry, dir.path()});
  console.linkState().firstRunMarker = QStringLiteral("1");
  const settings::SettingsRecord& settings = console.settingsRecord();
  PortTap& port = console.portTap();
  const counting::Form1& counting = console.counting();
  LinkSupervisor& supervisor = console.link();
  store.setValue(kPortSettingsKey, QStringLiteral("Port"), cable.slavePath());
  scheduler.post([&] { cable.writeToSlave(zoren::testing::machineLine("L0")); }, 600);

  // How long the query window takes is checked in virtual time; here the real line is.
  supervisor.OpenLink();
  EXPECT_EQ(cable.readFromSlave(34, 2s), "P?\r\nC?\r\nVER\r\nJ?\r\nQ?\r\nF?\r\nN?\r\nO?\r\nL?\r\n");
  EXPECT_FALSE(settings.machineKeyboardOn());
  EXPECT_TRUE(dialogs.shown().empty());  // the machine was heard
  EXPECT_TRUE(port.isOpen());
  EXPECT_TRUE(counting.spustEnabled());
  EXPECT_EQ(supervisor.komunikace().lamps(), ComLamps{});  // a pseudo-terminal has no modem lines
}

}  // namespace
}  // namespace zoren::link
