// The link watchdog: a port on which nothing has been received for about 5 seconds is closed and
// the operator told, and the main window's link controls follow the port.
#include "link_console.h"

#include <gtest/gtest.h>

namespace zoren::link::testing {
namespace {

using settings::Setting;

TEST(LinkWatchdog, ALineEvery4500MsKeepsThePortOpenAndFiveSecondsOfSilenceCloseIt) {
  LinkConsole console(/*watchLink=*/true);
  ASSERT_TRUE(console.supervisor.openPort());
  EXPECT_TRUE(console.supervisor.watchdogRunning());
  for (int line = 0; line < 6; ++line) console.simPort.deliver("O K\r\n", 100 + line * 4500);  // last at 22600

  console.at(22600 + 4500 + 5, [&] { EXPECT_TRUE(console.port.isOpen()); });
  console.scheduler.wait(22600 + 4500 + 10);
  EXPECT_TRUE(console.dialogs.shown().empty());

  console.scheduler.wait(500);  // the tenth tick without a line
  EXPECT_FALSE(console.port.isOpen());
  EXPECT_EQ(console.dialogs.texts(), QStringList{kChannelClosed});
  EXPECT_EQ(console.dialogs.shown()[0].icon, platform::DialogIcon::Error);
  EXPECT_EQ(console.state.silenceCounter, 0);
  EXPECT_FALSE(console.supervisor.watchdogRunning());
  EXPECT_EQ(console.supervisor.spojeniCaption(), QStringLiteral("SPOJIT"));
  EXPECT_EQ(console.supervisor.komunikace().connectCaption(), QStringLiteral("Spojit"));
  EXPECT_FALSE(console.supervisor.komunikace().connectDown());
}

TEST(LinkWatchdog, TheSettingCountsOnlyAtTheMomentThePortOpens) {
  LinkConsole console(/*watchLink=*/false);
  ASSERT_TRUE(console.supervisor.openPort());
  console.settings.setFlag(Setting::hlidani, true);
  console.scheduler.wait(20'000);
  EXPECT_TRUE(console.port.isOpen());
  EXPECT_TRUE(console.dialogs.shown().empty());

  console.supervisor.spojeniClick();  // closes
  console.supervisor.spojeniClick();  // opens again, now watched
  console.scheduler.wait(4999);
  EXPECT_TRUE(console.port.isOpen());
  console.scheduler.wait(1);
  EXPECT_FALSE(console.port.isOpen());
  EXPECT_EQ(console.dialogs.texts(), QStringList{kChannelClosed});

  // Switched off while open: the running watchdog goes on until the port closes.
  console.supervisor.spojeniClick();
  console.settings.setFlag(Setting::hlidani, false);
  console.scheduler.wait(5000);
  EXPECT_FALSE(console.port.isOpen());
}

TEST(LinkWatchdog, SilenceCountsOnlyWhileThePortIsOpen) {
  LinkConsole console(/*watchLink=*/true);
  console.state.silenceCounter = 90;  // left high by a probe of the link before it was closed
  ASSERT_TRUE(console.supervisor.openPort());
  console.scheduler.wait(4500);
  EXPECT_TRUE(console.port.isOpen());
}

TEST(LinkWatchdog, AProbeOfTheLinkThatFindsNoLineLetsTheNextTickCloseThePort) {
  LinkConsole console(/*watchLink=*/true);
  ASSERT_TRUE(console.supervisor.openPort());
  console.simPort.deliver("O K\r\n", 200);
  console.scheduler.wait(300);
  console.state.silenceCounter = 90;  // the jam wizard's probe
  console.scheduler.wait(200);        // the tick at 500 ms
  EXPECT_FALSE(console.port.isOpen());
  EXPECT_EQ(console.dialogs.texts(), QStringList{kChannelClosed});
  EXPECT_EQ(console.state.silenceCounter, 0);
}

TEST(LinkWatchdog, SilentFromTheStartTheChannelClosesWhileTheFirstMessageIsStillOpen) {
  LinkConsole console(/*watchLink=*/true);
  console.dialogs.queueAnswer(platform::DialogAnswer::Ok, /*openForMs=*/4000);
  std::vector<std::pair<std::int64_t, bool>> queryWindowVisible;
  std::vector<std::pair<std::int64_t, bool>> portOpen;
  for (const std::int64_t ms : {2490, 2510}) {
    console.at(ms, [&, ms] { queryWindowVisible.emplace_back(ms, console.supervisor.cteni().visible()); });
  }
  for (const std::int64_t ms : {4990, 5010}) {
    console.at(ms, [&, ms] {
      portOpen.emplace_back(ms, console.port.isOpen());
      EXPECT_EQ(console.dialogs.texts().size(), ms < 5000 ? 1 : 2);
    });
  }

  console.supervisor.OpenLink();  // the first message is held open until 6500 ms

  EXPECT_EQ(queryWindowVisible, (std::vector<std::pair<std::int64_t, bool>>{{2490, true}, {2510, false}}));
  EXPECT_EQ(portOpen, (std::vector<std::pair<std::int64_t, bool>>{{4990, true}, {5010, false}}));
  EXPECT_EQ(console.dialogs.texts(), (QStringList{kNeverHeard, kChannelClosed}));
  EXPECT_EQ(console.scheduler.elapsedMs(), 6500);
  EXPECT_FALSE(console.counting.spustEnabled());
}

// Nothing reaches the machine over a closed port: the motor is shown stopped, so that F5, logout
// and the menus are not held by a state the console can no longer change.
TEST(LinkWatchdog, ATripWhileTheMotorRunsDisablesStartAndShowsTheMotorStopped) {
  LinkConsole console(/*watchLink=*/true);
  ASSERT_TRUE(console.supervisor.openPort());
  console.counting.selectSource(QStringLiteral("Automat 1"));
  console.counting.spustClick();
  ASSERT_TRUE(console.counting.motorRuns());

  console.scheduler.wait(5000);

  EXPECT_FALSE(console.port.isOpen());
  EXPECT_FALSE(console.counting.spustEnabled());
  EXPECT_FALSE(console.counting.spustDown());
  EXPECT_FALSE(console.counting.spustClickable());
  EXPECT_EQ(console.counting.spustCaption(), QStringLiteral("SPUSTIT F5"));
  EXPECT_TRUE(console.counting.sourcePickerEnabled());
  EXPECT_EQ(console.dialogs.texts(), QStringList{kChannelClosed});
}

TEST(LinkWatchdog, ThePortLostWhileTheMotorRunsIsShownAndReported) {
  LinkConsole console(/*watchLink=*/true);
  ASSERT_TRUE(console.supervisor.openPort());
  console.counting.selectSource(QStringLiteral("Automat 1"));
  console.counting.spustClick();

  console.simPort.lose(QStringLiteral("Input/output error"));

  EXPECT_FALSE(console.port.isOpen());
  EXPECT_FALSE(console.counting.spustEnabled());
  EXPECT_FALSE(console.counting.spustDown());
  EXPECT_FALSE(console.supervisor.watchdogRunning());
  EXPECT_EQ(console.supervisor.spojeniCaption(), QStringLiteral("SPOJIT"));
  EXPECT_EQ(console.dialogs.texts(),
            QStringList{QStringLiteral("Komunikační kanál byl ztracen:\rInput/output error\rKanál je uzavřen.")});
  console.scheduler.wait(10'000);  // no watchdog message for a port already closed
  EXPECT_EQ(console.dialogs.texts().size(), 1);
}

TEST(LinkWatchdog, AFailedWriteOnAnOpenPortIsReportedAndThePortStaysOpen) {
  LinkConsole console;
  ASSERT_TRUE(console.supervisor.openPort());
  console.simPort.setWriteFailure(QStringLiteral("Resource temporarily unavailable"));
  console.counting.reverseClick();
  EXPECT_TRUE(console.port.isOpen());
  EXPECT_EQ(console.dialogs.texts(),
            QStringList{QStringLiteral("Chyba komunikačního kanálu:\rResource temporarily unavailable")});
  EXPECT_TRUE(console.loggedLines().contains(QStringLiteral("Poslán příkaz: Spusť reverse")));
}

}  // namespace
}  // namespace zoren::link::testing
