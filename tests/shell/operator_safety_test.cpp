// The operator is never stuck, never misled and never asked to save the same coins twice: the
// whole console against the machine stand-in in virtual time, each case starting from a fault
// of the link, of the machine or of the operator's order of steps.
#include "link/line_checksum.h"
#include "machine/machine_lines.h"
#include "tests/shell/console_rig.h"

#include <gtest/gtest.h>

namespace zoren::shell::testing {
namespace {

using platform::DialogAnswer;
using settings::Channel;
using settings::Setting;

constexpr int U = 0;
constexpr int Z = 5;

const QString kUnsaved = QStringLiteral("Počítání není uloženo.\rProsím, uložte je.");

double storedSum(storage::TTableDataset& table, std::int32_t record) {
  table.First();
  for (std::int32_t i = 1; i < record; ++i) table.Next();
  return table.FieldByName("ZORENSUMA").AsFloat();
}

// A console logged in as the administrator with the source "Automat 1" in its table, the
// machine at 0 and its coins counted out after 300 ms without a coin.
class OperatorSafety : public ::testing::Test {
 protected:
  void SetUp() override { startConsole(); }

  void startConsole() {
    machine::MachineSettings settings;
    settings.switchOffDelay = 30;
    rig.machine.setSettings(settings);
    Console& started = rig.start();
    if (started.sourcesTable().IsEmpty()) {
      started.sourcesTable().Append();
      started.sourcesTable().FieldByName("TYP").setAsString("Automat 1");
      started.sourcesTable().Post();
    }
    rig.logInWhenAsked("", "varek");
    started.FormShow();
    rig.scheduler.wait(200);
  }

  Console& console() { return rig.console(); }
  counting::Form1& counting() { return rig.console().counting(); }

  // Counts `pieces` coins of U and Z with the motor, until the machine stops for counted out
  // coins and the prompt is up.
  void countUntilCountedOut(int pieces) {
    counting().selectSource(QStringLiteral("Automat 1"));
    console().hotKeyF5();
    rig.machine.countCoins(U, static_cast<std::uint32_t>(pieces));
    rig.machine.countCoins(Z, 1);
    rig.scheduler.wait(2000);
    ASSERT_TRUE(counting().stopPrompt().visible());
    ASSERT_NE(counting().sumicka(), "0");
  }

  ConsoleRig rig;
};

// The port lost while the stop prompt is up: the save works, the sum reset waits for the link and
// goes out when it is back; in between the counting is saved (logout works), and afterwards the
// sum is 0. One record.
TEST_F(OperatorSafety, ASumResetThatCannotBeSentWaitsForTheLinkAndNothingIsSavedTwice) {
  countUntilCountedOut(30);
  const QString sum = counting().sumicka();
  rig.port.lose(QStringLiteral("Input/output error"));

  rig.dialogs.queueAnswer(DialogAnswer::Yes);  // reset the sum
  console().hotKeyF8();
  EXPECT_EQ(console().countingTable().RecordCount(), 1);
  EXPECT_TRUE(counting().sumResetPending());
  EXPECT_EQ(rig.dialogs.texts().last(),
            QStringLiteral("Spojení se strojem je přerušeno, sumu nelze vynulovat hned.\r"
                           "Vynuluje se, jakmile bude spojení obnoveno.\rPočítání je uloženo."));
  EXPECT_EQ(counting().sumicka(), sum);  // the machine's sum, until the reset reaches it
  EXPECT_TRUE(counting().countingSaved());

  // Nothing invites a second save: the reset menu opens, logout goes through.
  rig.commandsSinceLastLook();
  console().resetMenu().resetovacClick();
  EXPECT_TRUE(console().resetMenu().visible());
  console().resetMenu().dismiss();
  rig.logInWhenAsked("", "varek");
  console().odhlaseniClick();
  EXPECT_FALSE(rig.dialogs.texts().contains(kUnsaved));
  EXPECT_FALSE(counting().stopPrompt().visible());

  console().spojeniClick();  // the link is back: the reset goes out now
  rig.scheduler.wait(300);
  EXPECT_EQ(rig.commandsSinceLastLook(), std::vector<std::string>{"R=S"});
  EXPECT_FALSE(counting().sumResetPending());
  EXPECT_EQ(counting().sumicka(), "0");
  EXPECT_EQ(console().countingTable().RecordCount(), 1);
  EXPECT_EQ(storedSum(console().countingTable(), 1), sum.toDouble());
}

// A worker has no "Odpojit": declining the end of the program opens the port again, and the
// waiting reset goes out then.
TEST_F(OperatorSafety, AWorkerGetsTheLinkBackByDecliningTheEnd) {
  console().workersTable().Append();
  console().workersTable().FieldByName("JMENO").setAsString("Novák");
  console().workersTable().FieldByName("HESLO").setAsString("heslo");
  console().workersTable().Post();
  rig.logInWhenAsked("Novák", "heslo");
  console().odhlaseniClick();
  ASSERT_EQ(console().role(), Role::Worker);
  ASSERT_FALSE(console().menuVisible(MenuItem::Spojeni));

  countUntilCountedOut(4);
  rig.port.lose(QStringLiteral("Input/output error"));
  rig.dialogs.queueAnswer(DialogAnswer::Yes);  // reset the sum
  console().hotKeyF8();
  ASSERT_TRUE(counting().sumResetPending());
  rig.commandsSinceLastLook();

  rig.dialogs.queueAnswer(DialogAnswer::No);  // "Chcete opravdu ukončit aplikaci?"
  console().Konec1Click();
  rig.scheduler.wait(300);
  EXPECT_TRUE(rig.port.isOpen());
  EXPECT_EQ(rig.commandsSinceLastLook(), std::vector<std::string>{"R=S"});
  EXPECT_EQ(counting().sumicka(), "0");
}

// A reset still waiting when the program ends is offered by the next start's sum check.
TEST_F(OperatorSafety, ASumResetStillWaitingAtTheEndIsOfferedAtTheNextStart) {
  countUntilCountedOut(9);
  rig.port.lose(QStringLiteral("Input/output error"));
  rig.dialogs.queueAnswer(DialogAnswer::Yes);
  console().hotKeyF8();
  ASSERT_TRUE(counting().sumResetPending());
  rig.dialogs.queueAnswer(DialogAnswer::Yes);  // end the program
  console().Konec1Click();

  rig.stop();
  rig.commandsSinceLastLook();
  rig.dialogs.queueAnswer(DialogAnswer::Yes);  // the sum check: reset
  startConsole();
  EXPECT_TRUE(rig.dialogs.texts().contains(QStringLiteral("Program ZOREN není ztotožněn se sumou => resetovat?")));
  EXPECT_EQ(rig.commandsSinceLastLook().back(), "R=S");
  rig.scheduler.wait(300);
  EXPECT_EQ(counting().sumicka(), "0");
  EXPECT_EQ(console().countingTable().RecordCount(), 1);
}

// The sum reset declined: the counting is saved all the same; logout and exit neither complain
// nor bring up a prompt, and F8 on a later stop does not store the same coins again.
TEST_F(OperatorSafety, ADeclinedSumResetLeavesTheCountingSaved) {
  countUntilCountedOut(12);
  rig.dialogs.queueAnswer(DialogAnswer::No);
  console().hotKeyF8();
  ASSERT_EQ(console().countingTable().RecordCount(), 1);
  EXPECT_NE(counting().sumicka(), "0");  // the sum stays, as declined

  rig.logInWhenAsked("", "varek");
  console().odhlaseniClick();
  EXPECT_FALSE(rig.dialogs.texts().contains(kUnsaved));
  rig.scheduler.wait(2000);
  EXPECT_FALSE(counting().stopPrompt().visible());

  // A stop without new coins: F8 does not write the counting a second time.
  counting().selectSource(QStringLiteral("Automat 1"));
  console().hotKeyF5();
  rig.scheduler.wait(100);
  console().hotKeyF5();  // stopped by the operator: the machine says "counted out"
  rig.scheduler.wait(1500);
  ASSERT_TRUE(counting().stopPrompt().visible());
  console().hotKeyF8();
  EXPECT_EQ(rig.dialogs.texts().last(),
            QStringLiteral("Toto počítání je již uloženo.\rStejné mince se neukládají podruhé."));
  EXPECT_EQ(console().countingTable().RecordCount(), 1);

  bool quit = false;
  console().onQuit([&] { quit = true; });
  rig.dialogs.queueAnswer(DialogAnswer::Yes);
  console().Konec1Click();
  EXPECT_TRUE(quit);
  EXPECT_FALSE(rig.dialogs.texts().contains(kUnsaved));
}

// The port lost while the motor runs: the motor is shown stopped, F5 stays harmless, logout works
// once the counting is saved; nothing leads into the jam wizard.
TEST_F(OperatorSafety, ThePortLostWhileTheMotorRunsLeavesNoOneLockedIn) {
  counting().selectSource(QStringLiteral("Automat 1"));
  console().hotKeyF5();
  rig.scheduler.wait(100);
  ASSERT_TRUE(counting().motorRuns());

  rig.port.lose(QStringLiteral("Input/output error"));
  EXPECT_FALSE(counting().motorRuns());
  EXPECT_EQ(counting().spustCaption(), QStringLiteral("SPUSTIT F5"));
  EXPECT_TRUE(counting().sourcePickerEnabled());

  console().hotKeyF5();  // the port is closed: nothing starts
  EXPECT_FALSE(counting().motorRuns());
  EXPECT_FALSE(console().jamWizard().visible());

  rig.logInWhenAsked("", "varek");
  console().odhlaseniClick();
  EXPECT_TRUE(console().mainWindowVisible());
  EXPECT_EQ(rig.dialogs.texts().filter(kUnsaved).size(), 0);
}

// A motor shown running with the port closed (the state the console used to get stuck in) is
// released by F5 and by `spust`: the stop is only logged.
TEST_F(OperatorSafety, FiveReleasesAMotorShownRunningOverAClosedPort) {
  counting().selectSource(QStringLiteral("Automat 1"));
  rig.port.close();
  counting().showMotorState(true);
  ASSERT_TRUE(counting().spustClickable());
  console().hotKeyF5();
  EXPECT_FALSE(counting().motorRuns());
  EXPECT_FALSE(counting().spustClickable());
  EXPECT_TRUE(rig.logLines().contains(QStringLiteral("Motor vypni ! Prikaz tlacitka")));
}

// The exit button refused (an unsaved counting): tables and port are open again.
TEST_F(OperatorSafety, ARefusedExitFromTheLoginWindowReopensThePort) {
  countUntilCountedOut(5);
  counting().closeStopPrompt();
  console().vstup().show();
  console().vstup().BitBtn2Click();
  EXPECT_TRUE(rig.dialogs.texts().contains(kUnsaved));
  EXPECT_TRUE(rig.port.isOpen());
  EXPECT_TRUE(console().countingTable().Active());
  EXPECT_TRUE(counting().spustEnabled());
}

TEST_F(OperatorSafety, HotKeysDoNothingBehindTheLoginWindow) {
  console().hotKeyF5();  // logged in: a source is missing, the no-source window comes
  EXPECT_TRUE(counting().noSourceWindowVisible());
  counting().closeNoSourceWindow();

  counting().selectSource(QStringLiteral("Automat 1"));
  rig.scheduler.wait(100);
  rig.commandsSinceLastLook();
  bool atLogin = false;
  rig.whenTrue([&] { return console().vstup().visible(); },
               [&] {
                 atLogin = true;
                 console().hotKeyF5();
                 console().hotKeyCtrlAltB();
                 console().hotKeyF8();
                 console().vstup().setPassword(QStringLiteral("varek"));
                 console().vstup().BitBtn1Click();
               });
  console().odhlaseniClick();
  rig.scheduler.wait(1500);
  EXPECT_TRUE(atLogin);
  EXPECT_EQ(rig.commandsSinceLastLook(), std::vector<std::string>{});
  EXPECT_FALSE(rig.machine.motorRunning());
  EXPECT_FALSE(console().jamWizard().visible());
}

// Without a source the prompt keeps the source picker free; F8 says what is missing and keeps the
// prompt; once a source is picked, F8 saves.
TEST_F(OperatorSafety, ThePromptForAnUnsavedCountingLeavesTheSourcePickerFree) {
  countUntilCountedOut(7);
  counting().closeStopPrompt();
  counting().selectSource(QString());
  console().odhlaseniClick();  // refused: the prompt comes up for the unsaved counting
  rig.scheduler.wait(1100);
  ASSERT_TRUE(counting().stopPrompt().visible());
  EXPECT_EQ(counting().stopPrompt().top(), 768 - counting().stopPrompt().height() - 20);
  EXPECT_EQ(counting().stopPrompt().cosedeje(), QStringLiteral("MOTOR ZASTAVEN"));

  console().hotKeyF8();
  EXPECT_TRUE(counting().noSourceWindowVisible());
  EXPECT_TRUE(counting().stopPrompt().visible());
  counting().closeNoSourceWindow();
  counting().continueClick();
  EXPECT_TRUE(counting().stopPrompt().visible());
  EXPECT_FALSE(counting().motorRuns());

  counting().selectSource(QStringLiteral("Automat 1"));
  rig.dialogs.queueAnswer(DialogAnswer::Yes);
  console().hotKeyF8();
  EXPECT_EQ(console().countingTable().RecordCount(), 1);
  EXPECT_FALSE(counting().stopPrompt().visible());
}

// "M0" with its checksum and nothing else, and "M0 " likewise, are stops: the motor is shown
// stopped and the prompt says so without naming a hopper.
TEST_F(OperatorSafety, AStopReportWithoutAReasonShowsTheMotorStoppedAndANeutralPrompt) {
  for (const char* report : {"M0", "M0 "}) {
    counting().selectSource(QStringLiteral("Automat 1"));
    counting().showMotorState(true);
    rig.port.deliver(QByteArray::fromStdString(link::withLineChecksum(report) + "\r\n"));
    rig.scheduler.wait(1200);
    EXPECT_FALSE(counting().motorRuns()) << report;
    ASSERT_TRUE(counting().stopPrompt().visible()) << report;
    EXPECT_EQ(counting().stopPrompt().cosedeje(), QStringLiteral("MOTOR ZASTAVEN"));
    EXPECT_EQ(counting().stopPrompt().duvod(), QStringLiteral("Pokračujte v počítání,\rči uložte výsledky."));
    EXPECT_EQ(counting().stopPrompt().akce(), QString());
    counting().closeStopPrompt();
  }
}

// The machine switched off and on: its counters start from 0. The unsaved counting is kept as it
// was, the operator told and led to the prompt; the save stores what was counted.
TEST_F(OperatorSafety, CountersThatGoBackKeepTheUnsavedCountingForSaving) {
  countUntilCountedOut(40);
  counting().closeStopPrompt();
  const QString sum = counting().sumicka();
  const int pieces = static_cast<int>(rig.machine.count(U));

  for (int channel = 0; channel < 6; ++channel) rig.machine.setCount(channel, 0);
  rig.machine.setSumBase(0);
  rig.scheduler.wait(1500);
  EXPECT_TRUE(rig.dialogs.texts().last().startsWith(QStringLiteral("Počítadla stroje klesla")));
  EXPECT_TRUE(counting().heldAfterCounterRestart());
  EXPECT_EQ(counting().sumicka(), sum);
  ASSERT_TRUE(counting().stopPrompt().visible());

  counting().selectSource(QStringLiteral("Automat 1"));
  rig.dialogs.queueAnswer(DialogAnswer::No);
  console().hotKeyF8();
  ASSERT_EQ(console().countingTable().RecordCount(), 1);
  EXPECT_EQ(storedSum(console().countingTable(), 1), sum.toDouble());
  console().countingTable().First();
  EXPECT_EQ(console().countingTable().FieldByName("P1").AsFloat(), pieces);
  EXPECT_FALSE(counting().heldAfterCounterRestart());

  // The next counting counts from the restarted counters.
  rig.machine.countCoins(U, 3);
  rig.scheduler.wait(300);
  EXPECT_EQ(counting().sumicka(), "3");
}

// A count report whose field of Z is not hexadecimal, under a right checksum: the line is
// dropped, not read as Z at 0. No restart is told, nothing is held, and counting goes on.
TEST_F(OperatorSafety, ACountReportWithADamagedFieldIsNotTakenForARestart) {
  countUntilCountedOut(40);
  counting().closeStopPrompt();
  const QString sum = counting().sumicka();
  const qsizetype told = rig.dialogs.texts().size();

  std::array<std::uint32_t, machine::kChannelCount> counts{};
  for (int channel = 0; channel < machine::kChannelCount; ++channel) {
    counts[static_cast<std::size_t>(channel)] = rig.machine.count(channel);
  }
  std::string damaged = machine::countReport(counts, rig.machine.sumBase());
  damaged.resize(damaged.size() - 2);
  damaged.replace(41, 6, "00G000");
  rig.port.deliver(QByteArray::fromStdString(link::withLineChecksum(damaged) + "\r\n"));
  rig.scheduler.wait(300);
  EXPECT_EQ(rig.dialogs.texts().size(), told);
  EXPECT_FALSE(counting().heldAfterCounterRestart());
  EXPECT_EQ(counting().sumicka(), sum);

  rig.machine.countCoins(U, 2);
  rig.scheduler.wait(300);
  EXPECT_EQ(counting().sumicka(), QString::number(sum.toInt() + 2));
}

// A coin value of 255 with 8,519,680 pieces: the record's figures leave 32 bits. The operator is
// told before anything is written; F8 again writes nothing either, and the console still starts.
TEST_F(OperatorSafety, ACountingWhoseFiguresOverflowIsRefusedBeforeAnythingIsWritten) {
  rig.port.deliver(QByteArray::fromStdString(link::withLineChecksum("J:U=FFV=02W=05X=0AY=14Z=32") + "\r\n"));
  rig.scheduler.wait(200);
  ASSERT_EQ(counting().counting()[Channel::U].coinValue, 255);
  counting().selectSource(QStringLiteral("Automat 1"));
  rig.machine.setCount(U, 8'519'680);
  rig.scheduler.wait(300);
  counting().requestStopPrompt(true);
  rig.scheduler.wait(1100);
  ASSERT_TRUE(counting().stopPrompt().visible());

  for (int attempt = 0; attempt < 2; ++attempt) {
    console().hotKeyF8();
    EXPECT_EQ(console().countingTable().RecordCount(), 0);
    EXPECT_TRUE(rig.dialogs.texts().last().startsWith(QStringLiteral("Počítání nelze uložit: součet kusů a hodnot")));
    counting().requestStopPrompt(true);
    rig.scheduler.wait(1100);
  }
}

// Zero and negative coin values and capacities in the store are refused as letters are.
TEST(OperatorSafetyStore, NonPositiveChannelSettingsFromTheStoreTakeTheirDefaults) {
  ConsoleRig rig;
  rig.store.setValue(settings::kSettingsKey, "uh_Text", "0");
  rig.store.setValue(settings::kSettingsKey, "zz_Text", "-5");
  rig.machine.setSilent(true);
  Console& console = rig.start();
  EXPECT_EQ(console.counting().counting()[Channel::U].coinValue, 1);
  EXPECT_EQ(console.counting().counting()[Channel::Z].hopperCapacity, 500);
}

// What the operator set and what the machine reported outlive the run: the settings record is
// saved at the end when the settings window did not save it.
TEST(OperatorSafetyStore, SettingsAndTheResetQuestionSwitchOutliveARestart) {
  ConsoleRig rig;
  Console& console = rig.start();
  rig.logInWhenAsked("", "varek");
  console.FormShow();
  ASSERT_TRUE(console.settingsRecord().flag(Setting::nulovani));
  console.resetMenu().Provdtdotaz1Click();                                              // "Dotazovat se" off
  rig.port.deliver(QByteArray::fromStdString(link::withLineChecksum("O21") + "\r\n"));  // jam time 33
  rig.scheduler.wait(100);
  ASSERT_EQ(console.settingsRecord().number(Setting::ucpani), 0x21);
  rig.dialogs.queueAnswer(DialogAnswer::Yes);
  console.Konec1Click();

  rig.stop();
  rig.machine.setIgnoreQueries(true);
  Console& restarted = rig.start();
  EXPECT_FALSE(restarted.settingsRecord().flag(Setting::nulovani));
  EXPECT_FALSE(restarted.resetMenu().askBeforeResets());
  EXPECT_EQ(restarted.settingsRecord().number(Setting::ucpani), 0x21);
}

// What the main window shows before and while the start-up queries run.
TEST(OperatorSafetyStore, TheMainWindowShowsItsChannelsAndTodayBeforeTheFirstShow) {
  ConsoleRig rig;
  rig.store.setValue(settings::kSettingsKey, "zh_Text", "100");
  Console& console = rig.start();
  EXPECT_EQ(console.counting().hopper(Channel::Z).value, QStringLiteral("100"));
  EXPECT_EQ(console.counting().hopper(Channel::U).capacity, QStringLiteral("1000 ks"));
  EXPECT_EQ(console.counting().inputs().collectionDate, QDate(2026, 12, 7));
}

}  // namespace
}  // namespace zoren::shell::testing
