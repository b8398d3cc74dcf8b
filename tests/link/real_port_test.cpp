// The start-up queries over the program's own serial port on a pseudo-terminal, on Qt's event
// loop in real time: the modal query window, its timer and the received replies interleave there
// as they do in the program.
#include "counting/current_counting.h"
#include "counting/form1.h"
#include "link/command_sender.h"
#include "link/line_checksum.h"
#include "link/line_intake.h"
#include "link/link_state.h"
#include "link/link_supervisor.h"
#include "link/port_tap.h"
#include "link/transfer_log.h"
#include "platform/qt/qt_scheduler.h"
#include "platform/qt/qt_serial_port.h"
#include "platform/sim/memory_settings_store.h"
#include "platform/sim/scripted_dialogs.h"
#include "settings/settings_record.h"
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
  PortTap port(realPort);
  platform::MemorySettingsStore store;
  settings::SettingsRecord settings;
  LinkState state;
  state.firstRunMarker = QStringLiteral("1");
  TransferLog log(dir.path(), dialogs, [] { return false; });
  CommandSender commands(log, port);
  counting::Form1 counting(settings, commands, state, scheduler, dialogs);
  counting.clearCountingState();
  LineIntake intake(state, log, settings, counting, scheduler);
  LinkSupervisor supervisor(LinkServices{port, state, settings, commands, intake, scheduler, dialogs, store},
                            CountingAccess{[&] { return counting.motorRuns(); },
                                           [&](bool open) { counting.linkChanged(open); },
                                           [&] { return counting::moneyTotal(counting.counting()); },
                                           [&] { return counting.counting().sumBase; }});
  store.setValue(kPortSettingsKey, QStringLiteral("Port"), cable.slavePath());
  scheduler.post([&] { cable.writeToSlave(QByteArray::fromStdString(withLineChecksum("L0") + "\r\n")); }, 600);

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
