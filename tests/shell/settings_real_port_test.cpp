// The administrator sets the machine up from the console, end to end and in real time: the console
// on the program's own serial port, the zoren-machine program on its pseudo-terminal, the settings
// window opened from the main menu and driven through its controls.
#include "link/komunikace.h"
#include "link/link_supervisor.h"
#include "platform/qt/qt_scheduler.h"
#include "platform/qt/qt_serial_port.h"
#include "platform/sim/memory_settings_store.h"
#include "platform/sim/scripted_dialogs.h"
#include "settings/settings_persistence.h"
#include "shell/console.h"
#include "shell/form1_window.h"
#include "storage/codepage.h"
#include "storage/file.h"
#include "storage/table_registry.h"
#include "tests/support/machine_program.h"
#include "tests/support/operator_actions.h"
#include "tests/support/transfer_log_lines.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace zoren::shell {
namespace {

using settings::Setting;

TEST(SettingsOnTheRealPort, TheMachineProgramTakesANewJamTimeAndReportsItWhenQueried) {
  const auto linkPath = std::filesystem::temp_directory_path() / ("zoren-settings-test-" + std::to_string(::getpid()));
  zoren::testing::MachineProgram machine(ZOREN_MACHINE_PROGRAM, {"--link", linkPath.string()});
  ASSERT_FALSE(machine.terminalPath().empty());

  QTemporaryDir dir;
  platform::QtScheduler scheduler;
  platform::ScriptedDialogs dialogs;
  platform::QtSerialPort port;
  platform::MemorySettingsStore store;
  store.setValue(settings::kMainWindowKey, "start_Caption", "1");
  store.setValue(settings::kSettingsKey, "logfile_Checked", "True");
  store.setValue(link::kPortSettingsKey, "Port", QString::fromStdString(linkPath.string()));
  storage::FixedClock clock{storage::CivilDate{2026, 12, 7}};
  storage::TTableRegistry registry{storage::diskFileSystem(), clock};
  Console console(ConsolePlatform{scheduler, dialogs, port, store, registry, dir.path()});
  TForm1 form(console, scheduler, false);

  zoren::testing::whenTrue(
      scheduler, [&] { return console.vstup().visible(); },
      [&] {
        console.vstup().setPassword(QStringLiteral("varek"));
        console.vstup().BitBtn1Click();
      });
  console.FormShow();
  ASSERT_TRUE(port.isOpen());
  ASSERT_TRUE(dialogs.shown().empty()) << dialogs.texts().join('|').toStdString();

  settings::ZorenNastaveni& nastaveni = console.zorennastaveni();
  auto* zoren3 = form.findChild<QAction*>(QStringLiteral("Zoren3"));
  auto* window = form.findChild<QDialog*>(QStringLiteral("zorennastaveni"));
  ASSERT_NE(window, nullptr);
  ASSERT_NE(zoren3, nullptr);
  ASSERT_TRUE(zoren3->isVisible());
  bool transferred = false;
  zoren::testing::whenTrue(
      scheduler, [&] { return nastaveni.visible(); },
      [&] {
        window->findChild<QSpinBox*>(QStringLiteral("ucpani"))->setValue(60);
        window->findChild<QPushButton*>(QStringLiteral("nastavzoren"))->click();
        // Past the transfer and the read-back, the window is closed.
        zoren::testing::whenTrue(
            scheduler, [&] { return !nastaveni.transfer().running() && !console.link().cteni().visible(); },
            [&] {
              transferred = true;
              window->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
            });
      });
  // A machine that never answers must not hold the test for ever.
  QTimer patience;
  patience.setSingleShot(true);
  QObject::connect(&patience, &QTimer::timeout, [&] {
    ADD_FAILURE() << "the settings window is still open";
    nastaveni.FormActivate();
    nastaveni.editChanged(Setting::Edit2, console.settingsRecord().text(Setting::Edit1));
    nastaveni.FormCloseQuery();
  });
  patience.start(30000);
  zoren3->trigger();

  EXPECT_TRUE(transferred);
  EXPECT_FALSE(nastaveni.visible());

  // The log after the settings line; the machine's replies to the queries after the transfer may
  // still be on their way on a loaded computer, so they are waited for.
  const auto loggedAfterTransfer = [&] {
    const QStringList logged = zoren::testing::transferLogLines(dir.path());
    const auto sent = logged.indexOf(QStringLiteral("Posláno nastavení: Vypnutí=200; Ucpání=60N=C8 O=3C"));
    return sent < 0 ? QStringList() : logged.mid(sent);
  };
  // The machine's reply to "O?" after the transfer: the new jam time 0x3C.
  const QRegularExpression newJamTime(QStringLiteral("^O3C[0-9A-F]{2}$"));
  for (int waited = 0; waited < 10000 && loggedAfterTransfer().filter(newJamTime).isEmpty(); waited += 50) {
    scheduler.wait(50);
  }
  const QStringList logged = loggedAfterTransfer();
  ASSERT_FALSE(logged.isEmpty());
  EXPECT_FALSE(logged.filter(newJamTime).isEmpty()) << logged.join('|').toStdString();
  EXPECT_EQ(console.settingsRecord().number(Setting::ucpani), 60);  // as the machine read it back
  EXPECT_FALSE(nastaveni.nastavzorenEnabled());
  EXPECT_TRUE(dialogs.shown().empty()) << dialogs.texts().join('|').toStdString();
  EXPECT_TRUE(machine.stop());
}

}  // namespace
}  // namespace zoren::shell
