// The communication window on screen against its logic on a simulated port: "SPOJIT" opens and
// closes the port, the terminal view and the lamps show the traffic and the line states, the
// first-run set-up holds the application modal, and "Setup" opens the port set-up dialog, whose
// OK applies a typed device path and whose Cancel changes nothing.
#include "link/komunikace_window.h"
#include "link/port_setup_window.h"
#include "link_console.h"
#include "tests/support/widgets.h"

#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace zoren::link::testing {
namespace {

using platform::SerialSettings;

// Drives the real widgets over the same console logic as the logic-level tests. TKomunikace is
// declared after the console because it takes references into it.
class KomunikaceWindowTest : public ::testing::Test {
 protected:
  template <typename Widget>
  Widget& child(const char* name) {
    // Finds a named child of the window through the shared test helper.
    return zoren::testing::child<Widget>(window, name);
  }

  // Reads whether the named lamp widget is lit.
  [[nodiscard]] bool lit(const char* lamp) { return child<ComLamp>(lamp).isLit(); }

  // Runs `action` on the port set-up dialog once "Setup" has opened it.
  void onSetupDialog(std::function<void(PortSetupWindow&)> action) {
    // Clicking Setup runs the dialog in a modal wait, so the action is posted at 50 ms to run
    // inside that wait. It first checks that the dialog is shown and application-modal.
    console.scheduler.post(
        [this, action] {
          auto* dialog = window.findChild<PortSetupWindow*>();
          ASSERT_NE(dialog, nullptr);
          ASSERT_TRUE(dialog->isVisible());
          EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
          action(*dialog);
        },
        50);
  }

  LinkConsole console;
  TKomunikace window{console.supervisor.komunikace(), console.scheduler};
};

TEST_F(KomunikaceWindowTest, ConnectOpensAndClosesThePortAndOkClosesTheWindowStoringTheSettings) {
  EXPECT_FALSE(window.isVisible());
  // Opening from the main menu shows the window non-modal, on top and frameless, with its own
  // title label and no close button.
  console.supervisor.Komunikace1Click();
  ASSERT_TRUE(window.isVisible());
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Komunikace"));
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  // The console's own frame without caption buttons: none that a window manager could add.
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(child<QLabel>("DialogFrameTitle").text(), QStringLiteral("Komunikace"));
  EXPECT_EQ(window.findChild<QToolButton*>(QStringLiteral("DialogFrameClose")), nullptr);
  EXPECT_EQ(window.windowModality(), Qt::NonModal);

  auto& connect = child<QPushButton>("Connect");
  EXPECT_EQ(connect.text(), QStringLiteral("SPOJIT"));
  // Each click toggles the port and the checked state. The caption goes from SPOJIT to Odpojit and
  // then to Spojit.
  connect.click();
  EXPECT_TRUE(console.port.isOpen());
  EXPECT_TRUE(connect.isChecked());
  EXPECT_EQ(connect.text(), QStringLiteral("Odpojit"));
  connect.click();
  EXPECT_FALSE(console.port.isOpen());
  EXPECT_FALSE(connect.isChecked());
  EXPECT_EQ(connect.text(), QStringLiteral("Spojit"));

  // BitBtn1 hides the window and stores the port settings, here the default COM1.
  child<QPushButton>("BitBtn1").click();
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(console.supervisor.komunikace().visible());
  EXPECT_EQ(console.store.value(kPortSettingsKey, QStringLiteral("Port")), QStringLiteral("COM1"));
}

TEST_F(KomunikaceWindowTest, AConnectThatCannotOpenThePortStaysUp) {
  console.supervisor.Komunikace1Click();
  console.simPort.setOpenFailure(QStringLiteral("Permission denied"));
  auto& connect = child<QPushButton>("Connect");
  // A failing open leaves the toggle unchecked and reports the reason in one dialog.
  connect.click();
  EXPECT_FALSE(console.port.isOpen());
  EXPECT_FALSE(connect.isChecked());
  EXPECT_EQ(console.dialogs.shown().size(), 1u);
}

TEST_F(KomunikaceWindowTest, TheTerminalAndTheLampsShowTheTraffic) {
  console.supervisor.Komunikace1Click();
  child<QPushButton>("Connect").click();
  auto& terminal = child<QPlainTextEdit>("Terminal");
  // The terminal is read-only, allows no text selection, always shows its scroll bar and uses a
  // fixed-pitch font, white on black.
  EXPECT_TRUE(terminal.isReadOnly());
  EXPECT_EQ(terminal.textInteractionFlags(), Qt::NoTextInteraction);
  EXPECT_EQ(terminal.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_TRUE(QFontInfo(terminal.font()).fixedPitch());
  EXPECT_EQ(terminal.palette().color(QPalette::Base), QColor(Qt::black));
  EXPECT_EQ(terminal.palette().color(QPalette::Text), QColor(Qt::white));
  // The viewport height minus the document margin above and below, divided by the line spacing,
  // gives seven full lines.
  const int textHeight = terminal.viewport()->height() - 2 * static_cast<int>(terminal.document()->documentMargin());
  EXPECT_EQ(textHeight / QFontMetrics(terminal.font()).lineSpacing(), 7);

  // CR LF becomes one newline in the view, and the BEL after "ab" shows as ^G.
  console.simPort.deliver("VER 1.0\r\nab\x07");
  console.scheduler.wait(1);
  EXPECT_EQ(terminal.toPlainText(), QStringLiteral("VER 1.0\nab^G"));
  // ComLed6 lights for received bytes and ComLed5 for sent ones.
  EXPECT_TRUE(lit("ComLed6"));
  EXPECT_FALSE(lit("ComLed5"));
  // Sending through the command sender lights the transmit lamp at once. Both traffic lamps are
  // dark again after kTrafficLampMs.
  console.commands.SendCommand("M=0", "Motor vypni ! Prikaz tlacitka");
  EXPECT_TRUE(lit("ComLed5"));
  console.scheduler.wait(Komunikace::kTrafficLampMs + 10);
  EXPECT_FALSE(lit("ComLed5"));
  EXPECT_FALSE(lit("ComLed6"));

  // The four line flags map in order to ComLed1 through ComLed4.
  console.simPort.setLineStates(platform::LineStates{true, false, true, true});
  console.scheduler.wait(Komunikace::kLineStatePollMs);
  EXPECT_TRUE(lit("ComLed1"));
  EXPECT_FALSE(lit("ComLed2"));
  EXPECT_TRUE(lit("ComLed3"));
  EXPECT_TRUE(lit("ComLed4"));
  // A pseudo-terminal cannot read its modem lines: the lamps go dark and the port stays open.
  console.simPort.setLineStates(std::nullopt);
  console.scheduler.wait(Komunikace::kLineStatePollMs);
  // ComLed2 was already dark, so the check covers the three that were lit.
  EXPECT_FALSE(lit("ComLed1") || lit("ComLed3") || lit("ComLed4"));
  EXPECT_TRUE(console.port.isOpen());
}

TEST_F(KomunikaceWindowTest, TheFirstRunSetUpHoldsTheApplicationUntilOk) {
  // A first-run marker of 0 makes FirstRunPortSetup show the window application-modal and wait.
  // The callback at 100 ms records the modality and clicks OK, which ends the wait.
  console.state.firstRunMarker = QStringLiteral("0");
  bool seenModal = false;
  console.at(100, [&] {
    seenModal = window.isVisible() && window.windowModality() == Qt::ApplicationModal;
    child<QPushButton>("BitBtn1").click();
  });
  console.supervisor.FirstRunPortSetup();
  EXPECT_TRUE(seenModal);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(console.state.firstRunMarker, QStringLiteral("1"));
}

TEST_F(KomunikaceWindowTest, SetupOkAppliesATypedDevicePathAndTheOtherLineSettings) {
  console.supervisor.Komunikace1Click();
  // The dialog lists each serial port the system reports, starts at the current COM1 and accepts a
  // typed device path. The other settings are chosen by the enum value stored as each item's data.
  onSetupDialog([](PortSetupWindow& dialog) {
    auto* port = dialog.findChild<QComboBox*>(QStringLiteral("Port"));
    EXPECT_TRUE(port->isEditable());
    EXPECT_EQ(port->count(), QSerialPortInfo::availablePorts().size());
    EXPECT_EQ(port->currentText(), QStringLiteral("COM1"));
    port->setEditText(QStringLiteral("/tmp/zoren-tty"));
    dialog.findChild<QComboBox*>(QStringLiteral("BaudRate"))->setEditText(QStringLiteral("9600"));
    auto* parity = dialog.findChild<QComboBox*>(QStringLiteral("Parity"));
    parity->setCurrentIndex(parity->findData(static_cast<int>(platform::Parity::Even)));
    auto* stopBits = dialog.findChild<QComboBox*>(QStringLiteral("StopBits"));
    stopBits->setCurrentIndex(stopBits->findData(static_cast<int>(platform::StopBits::Two)));
    auto* flow = dialog.findChild<QComboBox*>(QStringLiteral("FlowControl"));
    flow->setCurrentIndex(flow->findData(static_cast<int>(platform::FlowControl::Hardware)));
    auto* dataBits = dialog.findChild<QComboBox*>(QStringLiteral("DataBits"));
    dataBits->setCurrentIndex(dataBits->findData(7));
    // OK applies every field to the port at once.
    dialog.findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
  });

  child<QPushButton>("Button3").click();

  SerialSettings expected;
  expected.port = QStringLiteral("/tmp/zoren-tty");
  expected.baudRate = 9600;
  expected.dataBits = 7;
  expected.parity = platform::Parity::Even;
  expected.stopBits = platform::StopBits::Two;
  expected.flowControl = platform::FlowControl::Hardware;
  EXPECT_EQ(console.port.settings(), expected);
  // The dialog is destroyed once closed, not kept as a hidden child.
  EXPECT_EQ(window.findChild<PortSetupWindow*>(), nullptr);
}

TEST_F(KomunikaceWindowTest, SetupCancelAndAnUnusableBaudRateChangeNothing) {
  console.supervisor.Komunikace1Click();
  onSetupDialog([](PortSetupWindow& dialog) {
    dialog.findChild<QComboBox*>(QStringLiteral("Port"))->setEditText(QStringLiteral("/dev/ttyUSB7"));
    auto* baudRate = dialog.findChild<QComboBox*>(QStringLiteral("BaudRate"));
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("OkButton"));
    // An empty baud rate disables OK, and a number enables it again.
    baudRate->setEditText(QString());
    EXPECT_FALSE(ok->isEnabled());
    baudRate->setEditText(QStringLiteral("115200"));
    EXPECT_TRUE(ok->isEnabled());
    // Cancel discards the typed path and baud rate.
    dialog.findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
  });

  child<QPushButton>("Button3").click();

  EXPECT_EQ(console.port.settings(), SerialSettings{});
}

}  // namespace
}  // namespace zoren::link::testing
