#include "platform/qt/qt_serial_port.h"
#include "tests/support/pseudo_terminal.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace zoren::platform {
namespace {

using namespace std::chrono_literals;

// Runs the event loop until `done` holds or two seconds pass.
template <typename Condition>
bool runUntil(Condition done) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

TEST(QtSerialPort, TalksOverAPseudoTerminalBothWays) {
  testing::PseudoTerminal cable;
  QtSerialPort port;
  int opened = 0;
  int closed = 0;
  QByteArray received;
  port.onAfterOpen([&] { ++opened; });
  port.onAfterClose([&] { ++closed; });
  port.onReceived([&](const QByteArray& bytes) { received += bytes; });

  SerialSettings settings;
  settings.port = cable.slavePath();
  port.setSettings(settings);
  ASSERT_TRUE(port.open());
  EXPECT_TRUE(port.isOpen());
  EXPECT_EQ(opened, 1);

  port.write("P?\r\n");
  EXPECT_EQ(cable.readFromSlave(4, 2s), "P?\r\n");

  cable.writeToSlave("P0A9A\r\n");
  EXPECT_TRUE(runUntil([&] { return received.size() >= 7; }));
  EXPECT_EQ(received, "P0A9A\r\n");

  // A pseudo-terminal has no modem lines: the lamps stay dark and the port stays open.
  EXPECT_EQ(port.lineStates(), std::nullopt);
  EXPECT_TRUE(port.isOpen());

  port.close();
  EXPECT_FALSE(port.isOpen());
  EXPECT_EQ(closed, 1);
  port.close();
  EXPECT_EQ(closed, 1);
}

// The far end gone (the cable pulled, the machine stand-in killed): the port reads hang-up. It is
// closed and reported once, in Czech, instead of being read in a loop for ever.
TEST(QtSerialPort, AHungUpLineIsClosedAndReportedOnce) {
  testing::PseudoTerminal cable;
  QtSerialPort port;
  int closed = 0;
  QStringList errors;
  port.onAfterClose([&] { ++closed; });
  port.onError([&](const QString& message) { errors << message; });
  SerialSettings settings;
  settings.port = cable.slavePath();
  port.setSettings(settings);
  ASSERT_TRUE(port.open());

  cable.hangUp();

  EXPECT_TRUE(runUntil([&] { return !port.isOpen(); }));
  EXPECT_EQ(closed, 1);
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors.first().startsWith(QStringLiteral("Zařízení na druhé straně linky se odpojilo")))
      << errors.first().toStdString();
}

TEST(QtSerialPort, AMissingDeviceReportsAnErrorAndStaysClosed) {
  QtSerialPort port;
  QString error;
  int opened = 0;
  port.onError([&](const QString& message) { error = message; });
  port.onAfterOpen([&] { ++opened; });
  SerialSettings settings;
  settings.port = QStringLiteral("/dev/zoren-no-such-port");
  port.setSettings(settings);
  EXPECT_FALSE(port.open());
  EXPECT_FALSE(port.isOpen());
  EXPECT_EQ(opened, 0);
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace zoren::platform
