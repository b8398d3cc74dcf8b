// The communication window and the main menu's link commands: the first-run port set-up, opening
// and closing by "SPOJIT" and "Odpojit", the set-up dialog, the lamps, the terminal view, and the
// port settings stored when the window closes.
#include "link_console.h"

#include <gtest/gtest.h>

namespace zoren::link::testing {
namespace {

using platform::SerialSettings;

// Laid out as the machine writes it: U, six six-digit hex counts and the sum base, each pair
// separated by two spaces, then five trailing spaces.
const std::string kCountReport = "U0000FA  000000  000000  000000  000000  000014  000000     ";  // 250 × U, 20 × Z

// FirstRunPortSetup blocks in the window's modal wait. The callbacks scheduled with console.at run
// inside that wait at simulated 100 ms and 200 ms, and BitBtn1Click ends it.
TEST(FirstRun, TheWindowComesFirstShowsTrafficWithoutDecodingAndTheStoredSettingsOpenTheLink) {
  LinkConsole console;
  console.state.firstRunMarker = QStringLiteral("0");
  Komunikace& window = console.supervisor.komunikace();
  SerialSettings chosen;
  chosen.port = QStringLiteral("COM3");
  chosen.baudRate = 19200;
  // Replaces the set-up dialog with a function that returns the chosen settings without showing
  // anything.
  window.setSetupDialog([&](const SerialSettings&) { return chosen; });

  console.at(100, [&] {
    EXPECT_TRUE(window.visible());
    // Button3Click applies COM3 at 19200 before the connect opens the port with it.
    window.Button3Click();
    window.ConnectClick(true);
    EXPECT_TRUE(console.port.isOpen());
    EXPECT_EQ(window.connectCaption(), QStringLiteral("Odpojit"));
    EXPECT_TRUE(window.connectDown());
    // The first run leaves the main window's link controls alone.
    EXPECT_FALSE(console.counting.spustEnabled());
    EXPECT_FALSE(console.supervisor.watchdogRunning());
    EXPECT_EQ(console.supervisor.spojeniCaption(), QStringLiteral("Odpojit"));
    // The traffic shows in the terminal, but with the first-run marker still 0 the intake
    // assembles nothing. The checks after the window closes rely on this.
    console.simPort.deliver(machineLine(kCountReport) + machineLine("P05"));
  });
  console.at(200, [&] { window.BitBtn1Click(); });

  console.supervisor.FirstRunPortSetup();

  // The call returned only when OK was clicked at 200 ms.
  EXPECT_EQ(console.scheduler.elapsedMs(), 200);
  EXPECT_FALSE(console.port.isOpen());  // closed after the window
  // OK on the first run sets the marker, so later starts skip this window.
  EXPECT_EQ(console.state.firstRunMarker, QStringLiteral("1"));
  EXPECT_TRUE(window.terminalText().startsWith(QString::fromStdString(kCountReport)));
  // No line was assembled, so the P05 reply did not change dobareverse from 10 and the count for U
  // stays 0.
  EXPECT_TRUE(console.state.lastReceivedLine.isEmpty());
  EXPECT_EQ(console.counting.counting()[settings::Channel::U].machineCount, 0);
  EXPECT_EQ(console.settings.number(settings::Setting::dobareverse), 10);
  // The chosen port was stored when the window closed.
  EXPECT_EQ(console.store.value(kPortSettingsKey, QStringLiteral("Port")), QStringLiteral("COM3"));

  // The next start-up step opens the port with what was stored, and the normal start follows.
  console.port.setSettings(SerialSettings{});
  // attachMachine connects a simulated machine that records each command it receives.
  machine::Machine& machine = console.attachMachine();
  console.supervisor.OpenLink();
  EXPECT_EQ(console.port.settings(), chosen);
  EXPECT_TRUE(console.counting.spustEnabled());
  EXPECT_EQ(console.supervisor.spojeniCaption(), QStringLiteral("ODPOJIT"));
  // Nine commands reached the machine, as many as the start-up queries, and no dialog appeared.
  EXPECT_EQ(machine.commandLog().size(), 9u);
  EXPECT_TRUE(console.dialogs.shown().empty());
}

TEST(FirstRun, NothingHappensOnceTheMarkerIsSet) {
  LinkConsole console;
  // The console starts with the marker already set, so no window opens and no simulated time
  // passes.
  console.supervisor.FirstRunPortSetup();
  EXPECT_FALSE(console.supervisor.komunikace().visible());
  EXPECT_EQ(console.scheduler.elapsedMs(), 0);
}

TEST(Connect, AFailedOpeningLeavesTheButtonUpAndTellsTheOperatorWhy) {
  LinkConsole console;
  Komunikace& window = console.supervisor.komunikace();
  console.supervisor.Komunikace1Click();
  // Every later open fails with this reason until the failure is cleared.
  console.simPort.setOpenFailure(QStringLiteral("Permission denied"));

  window.ConnectClick(true);

  EXPECT_FALSE(console.port.isOpen());
  EXPECT_FALSE(window.connectDown());
  EXPECT_EQ(window.connectCaption(), QStringLiteral("SPOJIT"));
  ASSERT_EQ(console.dialogs.shown().size(), 1u);
  EXPECT_EQ(console.dialogs.shown()[0].icon, platform::DialogIcon::Error);
  // The text joins the default port name COM1, the port's error string and the advice with
  // carriage returns.
  EXPECT_EQ(console.dialogs.texts()[0], QStringLiteral("Komunikační kanál COM1 nelze otevřít.\rPermission denied\r"
                                                       "Proveďte nastavení portu v okně Komunikace."));

  console.simPort.setOpenFailure(std::nullopt);
  // Once opening works, the link enables the start button. Closing from the window disables it
  // again and the caption turns to mixed case.
  window.ConnectClick(true);
  EXPECT_TRUE(console.port.isOpen());
  EXPECT_TRUE(console.counting.spustEnabled());
  window.ConnectClick(false);
  EXPECT_FALSE(console.port.isOpen());
  EXPECT_EQ(window.connectCaption(), QStringLiteral("Spojit"));
  EXPECT_FALSE(console.counting.spustEnabled());
}

TEST(MenuCommands, OdpojitTogglesThePortAndBothCommandsAreRefusedWhileTheMotorRuns) {
  LinkConsole console;
  EXPECT_EQ(console.supervisor.spojeniCaption(), QStringLiteral("Odpojit"));
  // Outside the first run, spojeniClick toggles the link and sets the upper-case caption.
  console.supervisor.spojeniClick();
  EXPECT_TRUE(console.port.isOpen());
  EXPECT_EQ(console.supervisor.spojeniCaption(), QStringLiteral("ODPOJIT"));

  // Starting the motor makes both menu commands do nothing: the port stays open, the window stays
  // hidden and no dialog explains why.
  console.counting.selectSource(QStringLiteral("Automat 1"));
  console.counting.spustClick();
  console.supervisor.spojeniClick();
  console.supervisor.Komunikace1Click();
  EXPECT_TRUE(console.port.isOpen());
  EXPECT_FALSE(console.supervisor.komunikace().visible());

  // A second spustClick stops the motor, after which both commands work again.
  console.counting.spustClick();
  console.supervisor.Komunikace1Click();
  EXPECT_TRUE(console.supervisor.komunikace().visible());
  console.supervisor.spojeniClick();
  EXPECT_FALSE(console.port.isOpen());
  EXPECT_EQ(console.supervisor.spojeniCaption(), QStringLiteral("SPOJIT"));
  // Closing from the menu also releases the window's connect button.
  EXPECT_FALSE(console.supervisor.komunikace().connectDown());
  EXPECT_TRUE(console.dialogs.shown().empty());
}

TEST(Setup, ConfirmedSettingsApplyAtOnceAndClosingStoresThem) {
  LinkConsole console;
  // The count taken here lets the check after Button3Click show that nothing was written yet.
  const auto storedAtStart = console.store.size();
  Komunikace& window = console.supervisor.komunikace();
  ASSERT_TRUE(console.supervisor.openPort());
  console.supervisor.Komunikace1Click();

  // A set-up function returning nullopt is a cancel, so the port keeps its default settings.
  window.setSetupDialog([](const SerialSettings&) { return std::nullopt; });  // cancelled
  window.Button3Click();
  EXPECT_EQ(console.simPort.settings(), SerialSettings{});

  SerialSettings chosen;
  chosen.port = QStringLiteral("/dev/ttyUSB0");
  chosen.baudRate = 12345;
  chosen.parity = platform::Parity::Even;
  SerialSettings shownInDialog;
  // The dialog receives the port's current settings, still the defaults after the cancel.
  window.setSetupDialog([&](const SerialSettings& current) {
    shownInDialog = current;
    return chosen;
  });
  window.Button3Click();
  EXPECT_EQ(shownInDialog, SerialSettings{});
  EXPECT_EQ(console.simPort.settings(), chosen);
  // The new settings apply to the open port without closing it.
  EXPECT_TRUE(console.port.isOpen());
  EXPECT_EQ(console.store.size(), storedAtStart);  // nothing stored before the window closes

  window.close();
  EXPECT_FALSE(window.visible());
  EXPECT_EQ(platform::loadSerialSettings(console.store, kPortSettingsKey), chosen);
  // The baud rate is also stored as decimal text under CustomBaudRate.
  EXPECT_EQ(console.store.value(kPortSettingsKey, QStringLiteral("CustomBaudRate")), QStringLiteral("12345"));
}

TEST(Setup, AStoreThatCannotBeWrittenIsReported) {
  // A store that keeps nothing, reports a failed sync, and gives a fixed location for the message.
  struct UnwritableStore final : platform::SettingsStore {
    [[nodiscard]] std::optional<QString> value(const QString&, const QString&) const override { return {}; }
    void setValue(const QString&, const QString&, const QString&) override {}
    bool sync() override { return false; }
    [[nodiscard]] QString location() const override {
      return QStringLiteral("/home/operator/.config/ZOREN/zoren.conf");
    }
  } unwritable;
  LinkConsole console;
  // The window is built directly so that it uses this store instead of the console's.
  Komunikace window(console.port, console.supervisor, console.intake, console.scheduler, console.dialogs, unwritable);
  window.show();
  // OK tries to store the settings. The failed sync shows one warning with the store's location
  // after a carriage return.
  window.BitBtn1Click();
  EXPECT_EQ(
      console.dialogs.texts(),
      QStringList{QStringLiteral("Nastavení portu se nepodařilo uložit.\r/home/operator/.config/ZOREN/zoren.conf")});
  EXPECT_EQ(console.dialogs.shown()[0].icon, platform::DialogIcon::Warning);
}

TEST(Lamps, LineStatesShowWhileOpenAndTrafficLampsLightBriefly) {
  LinkConsole console;
  Komunikace& window = console.supervisor.komunikace();
  // LineStates holds four line flags. ComLamps holds the same four followed by the transmit and
  // receive lamps.
  console.simPort.setLineStates(platform::LineStates{true, false, false, true});
  console.supervisor.Komunikace1Click();
  // While the port is closed, the line states are not shown.
  EXPECT_EQ(window.lamps(), ComLamps{});  // closed: dark

  ASSERT_TRUE(console.supervisor.openPort());
  // Opening the port shows the line states at once, without waiting for a poll.
  EXPECT_EQ(window.lamps(), (ComLamps{true, false, false, true, false, false}));

  console.simPort.setLineStates(platform::LineStates{false, true, true, false});
  // A change in the lines shows only after the next poll.
  console.scheduler.wait(Komunikace::kLineStatePollMs);
  EXPECT_EQ(window.lamps(), (ComLamps{false, true, true, false, false, false}));

  // The reply arrives 20 ms later, so waiting 30 ms lights both traffic lamps. They go out after
  // one more kTrafficLampMs.
  console.counting.reverseClick();  // sends "#"
  console.simPort.deliver("O K\r\n", 20);
  console.scheduler.wait(30);
  EXPECT_TRUE(window.lamps().tx);
  EXPECT_TRUE(window.lamps().rx);
  console.scheduler.wait(Komunikace::kTrafficLampMs);
  EXPECT_FALSE(window.lamps().tx);
  EXPECT_FALSE(window.lamps().rx);

  // A port that cannot read its modem lines leaves the lamps dark and stays open.
  console.simPort.setLineStates(std::nullopt);
  console.scheduler.wait(Komunikace::kLineStatePollMs);
  EXPECT_EQ(window.lamps(), ComLamps{});
  EXPECT_TRUE(console.port.isOpen());

  // Closing the port darkens the lamps even though every line reads true.
  console.simPort.setLineStates(platform::LineStates{true, true, true, true});
  console.supervisor.closePort();
  EXPECT_EQ(window.lamps(), ComLamps{});
}

TEST(Terminal, ShowsWhatArrivesReadablyAndStaysBounded) {
  LinkConsole console;
  Komunikace& window = console.supervisor.komunikace();
  ASSERT_TRUE(console.supervisor.openPort());

  // Control bytes show in caret notation: BEL as ^G, ESC as ^[ and DEL as ^?. The final line end
  // leaves an empty last line.
  console.simPort.deliver(QByteArray("L07C\r\nbad\x07\x1B[2J\x7F\xE8\r\n"));
  console.scheduler.wait(1);
  EXPECT_EQ(window.terminalLines(), (QStringList{"L07C", QStringLiteral("bad^G^[[2J^?č"), ""}));
  // The terminal only displays the bytes. The same bytes reach the intake, where the checksummed
  // L0 reply turns the machine keyboard setting off.
  EXPECT_FALSE(console.settings.machineKeyboardOn());  // passed on to the line intake

  QByteArray flood;
  // 600 short lines, then one run of x characters ten longer than the line width and never ended.
  for (int line = 0; line < 600; ++line) flood += "O K " + QByteArray::number(line) + "\r\n";
  flood += QByteArray(Komunikace::kTerminalLineWidth + 10, 'x');
  console.simPort.deliver(flood);
  console.scheduler.wait(1);
  const QStringList& lines = window.terminalLines();
  // The view keeps the newest 500 lines, dropping the oldest.
  EXPECT_EQ(lines.size(), 500);
  EXPECT_EQ(lines.at(lines.size() - 3), QStringLiteral("O K 599"));
  // The run of x is cut at the line width: 256 characters, then the remaining 10.
  EXPECT_EQ(lines.at(lines.size() - 2).size(), 256);
  EXPECT_EQ(lines.last(), QStringLiteral("xxxxxxxxxx"));
}

}  // namespace
}  // namespace zoren::link::testing
