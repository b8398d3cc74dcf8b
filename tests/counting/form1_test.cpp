// The main window's counting through the console's assembly: its display, the motor, the stops
// and their prompt, the hot keys, and the parts it reaches (saving, the save confirmation window
// and the jam wizard) as the program wires them.
#include "console_fixture.h"
#include "platform/observable.h"
#include "stored_rows.h"

#include <vector>

namespace zoren::counting::testing {
namespace {

using settings::Channel;
using settings::Setting;

class Form1Test : public ConsoleFixture {
 protected:
  QByteArray sentSinceLastLook() {
    const QByteArray sent = port.written();
    port.clearWritten();
    return sent;
  }

  // The countings saved so far: correct or wrong, in the order they were saved.
  std::vector<bool> saves() {
    std::vector<bool> correct;
    for (const StoredRow& row : storedRows(table, registry, programDirectory).byRecord)
      correct.push_back(flag(row, "SIFRA"));
    return correct;
  }

  int confirmations = 0;
  int wizardOpenings = 0;
  // The save confirmation window and the wizard are answered as soon as they are up.
  const platform::Subscription confirmationAnswered = confirmation.subscribe([this] {
    if (!confirmation.visible()) return;
    ++confirmations;
    scheduler.post([this] { confirmation.BitBtn2Click(); }, 0);
  });
  const platform::Subscription wizardClosed = wizard.subscribe([this] {
    if (!wizard.visible() || wizardShown_) return;
    wizardShown_ = true;
    ++wizardOpenings;
    scheduler.post(
        [this] {
          wizardShown_ = false;
          wizard.CloseBtnClick();
        },
        0);
  });

 private:
  bool wizardShown_ = false;
};

TEST_F(Form1Test, ACountReportShowsTheMachinesSumLessItsBaseAndTheHopperFills) {
  report({1000, 999, 3, 0, 1, 2}, 100);
  // 1000×1 + 999×2 + 3×5 + 0 + 1×20 + 2×50 = 3133
  EXPECT_EQ(counting.sumicka(), "3033");
  EXPECT_FALSE(counting.sumickaRed());
  const HopperDisplay& u = counting.hopper(Channel::U);
  EXPECT_EQ(u.fillPosition, 0);  // a whole multiple of the capacity: an empty hopper
  EXPECT_EQ(u.fillCaption, "0");
  EXPECT_EQ(counting.hopper(Channel::V).fillPosition, 99);
  EXPECT_EQ(counting.hopper(Channel::V).fillCaption, "999");
  EXPECT_EQ(counting.soucetvpytli(), QStringLiteral("2133 Kč"));
  EXPECT_EQ(counting.counting()[Channel::V].hopperSum, 1998);
  EXPECT_EQ(counting.counting().totalPieces, 2005);
}

TEST_F(Form1Test, TheSpeedIsPiecesPerMinuteOfTheLastSecond) {
  report({0, 0, 0, 0, 0, 0});
  scheduler.wait(1000);
  report({5, 2, 0, 0, 0, 0});
  scheduler.wait(1000);
  EXPECT_EQ(counting.rychlost(), "420");
  scheduler.wait(1000);  // the motor stands, reports repeat
  EXPECT_EQ(counting.rychlost(), "0");
  counting.counting().restartExpected[settings::slotOf(Channel::U)] = true;
  report({0, 2, 0, 0, 0, 0});  // channel U reset by a reset command
  scheduler.wait(1000);
  EXPECT_EQ(counting.rychlost(), "-300");
}

TEST_F(Form1Test, InCorrectionModeTheSumIsTheConsolesOwnAndRed) {
  report({100, 10, 0, 0, 0, 0});
  counting.takeBaselines();
  report({150, 20, 0, 0, 0, 0}, 400);
  auto& state = counting.counting();
  state.correctionMode = true;
  state.correctionFlags[settings::slotOf(Channel::U)] = true;
  state.motorStartSnapshots[settings::slotOf(Channel::U)] = {30, 1, 1000, 100, 130, 30, 130};
  state.restartExpected[settings::slotOf(Channel::U)] = true;  // the wizard reset U
  report({20, 25, 0, 0, 0, 0}, 999);
  // U: 130 − 100 + 20 − 30 = 20 pieces; V: 25 − 10 = 15 pieces × 2
  EXPECT_EQ(counting.sumicka(), "50");
  EXPECT_TRUE(counting.sumickaRed());
}

TEST_F(Form1Test, AnOverflowAbandonsTheReportKeepsTheDisplayAndIsReportedOnce) {
  report({10, 0, 0, 0, 0, 0});
  for (const Channel channel : settings::kChannels) counting.counting()[channel].coinValue = 50;
  report({16'777'215, 16'777'215, 16'777'215, 0, 0, 0});  // 2 516 582 250 > 2^31 − 1
  report({16'777'215, 16'777'215, 16'777'215, 1, 0, 0});
  EXPECT_EQ(counting.sumicka(), "10");
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].icon, platform::DialogIcon::Error);
  counting.counting().restartExpected.fill(true);  // "R=G"
  report({1, 0, 0, 0, 0, 0});
  EXPECT_EQ(counting.sumicka(), "50");
}

TEST_F(Form1Test, AHopperOfCapacityZeroDoesNotStopTheOthers) {
  link::ChannelValues capacities{1000, 0, 1000, 500, 500, 500};
  counting.capacitiesReported(capacities);
  report({7, 9, 11, 0, 0, 0});
  EXPECT_EQ(counting.hopper(Channel::U).fillCaption, "7");
  EXPECT_EQ(counting.hopper(Channel::V).fillCaption, "0");
  EXPECT_EQ(counting.hopper(Channel::W).fillCaption, "11");
  EXPECT_EQ(counting.sumicka(), "80");
}

TEST_F(Form1Test, StartingWithoutASourceNeverStartsTheMotor) {
  counting.spustClick();
  EXPECT_EQ(sentSinceLastLook(), "M=0\r\n");
  EXPECT_FALSE(counting.spustDown());
  EXPECT_EQ(counting.spustCaption(), "SPUSTIT F5");
  EXPECT_TRUE(counting.noSourceWindowVisible());
  EXPECT_TRUE(counting.sourcePickerEnabled());
  EXPECT_EQ(focusRequests, 1);
}

TEST_F(Form1Test, StartAndStopFromTheConsole) {
  EXPECT_EQ(counting.spustCaption(), "SPUSTIT\r\n F5");
  counting.selectSource("Automat 1");
  report({5, 0, 0, 0, 0, 0});
  counting.stopState().stopped = true;
  counting.hotKeyF5();
  EXPECT_EQ(sentSinceLastLook(), "M=1\r\n");
  EXPECT_TRUE(counting.spustDown());
  EXPECT_EQ(counting.spustCaption(), "ZASTAVIT F5");
  EXPECT_FALSE(counting.sourcePickerEnabled());
  EXPECT_FALSE(counting.stopState().stopped);
  EXPECT_EQ(counting.counting().snapshot(Channel::U).machineCount, 5);
  counting.hotKeyF5();
  EXPECT_EQ(sentSinceLastLook(), "M=0\r\n");
  EXPECT_EQ(counting.spustCaption(), "SPUSTIT F5");
  EXPECT_TRUE(counting.sourcePickerEnabled());

  counting.setSpustEnabled(false);  // the port closed: F5 does nothing
  counting.hotKeyF5();
  EXPECT_EQ(sentSinceLastLook(), "");
}

TEST_F(Form1Test, TheMachinesMotorReportWithoutASourceStopsItAgain) {
  counting.motorReportedRunning();
  EXPECT_EQ(sentSinceLastLook(), "M=0\r\n");
  EXPECT_TRUE(counting.noSourceWindowVisible());
  counting.closeNoSourceWindow();
  counting.selectSource("Automat 1");
  counting.motorReportedRunning();
  EXPECT_EQ(sentSinceLastLook(), "");
  EXPECT_TRUE(counting.spustDown());
  EXPECT_FALSE(counting.noSourceWindowVisible());
}

TEST_F(Form1Test, AStopBringsThePromptUpASecondLaterAndItsHoppersBlink) {
  counting.selectSource("Automat 1");
  report({1003, 0, 0, 0, 0, 0});
  counting.motorReportedStopped('U');
  report({1003, 0, 0, 0, 0, 0});
  EXPECT_FALSE(counting.stopPrompt().visible());
  EXPECT_EQ(counting.stopPrompt().akce(), QStringLiteral("ODEBRAT:3 ks\r"));
  scheduler.wait(1000);
  EXPECT_TRUE(counting.stopPrompt().visible());
  EXPECT_EQ(counting.stopPrompt().top(), 18);  // 10 below the counting panel of a 1024 × 768 screen
  // Two blink ticks have passed since the report that composed the prompt.
  EXPECT_FALSE(counting.hopper(Channel::U).raised);
  EXPECT_FALSE(counting.hopper(Channel::U).valueInTextColour);
  EXPECT_TRUE(counting.hopper(Channel::V).raised);
  scheduler.wait(500);
  EXPECT_TRUE(counting.hopper(Channel::U).raised);
  EXPECT_TRUE(counting.hopper(Channel::U).valueInTextColour);
  scheduler.wait(500);

  counting.continueClick();
  EXPECT_FALSE(counting.stopPrompt().visible());
  EXPECT_FALSE(counting.blinking());
  EXPECT_TRUE(counting.hopper(Channel::U).raised);
  EXPECT_TRUE(counting.hopper(Channel::U).valueInTextColour);
  EXPECT_EQ(sentSinceLastLook(), "M=1\r\n");

  // A later stop for another reason shows only that reason.
  counting.motorReportedStopped('T');
  report({1003, 0, 0, 0, 0, 0});
  EXPECT_EQ(counting.stopPrompt().cosedeje(), QStringLiteral("MINCE DOPOČÍTÁNY"));
  EXPECT_EQ(counting.stopPrompt().akce(), "");
}

TEST_F(Form1Test, F8SavesOnlyWhileThePromptIsUp) {
  settingsRecord.setFlag(Setting::nulovani, false);
  counting.selectSource("Automat 1");
  counting.hotKeyF8();
  EXPECT_TRUE(saves().empty());
  counting.motorReportedStopped('T');
  scheduler.wait(1000);
  counting.hotKeyF8();
  EXPECT_EQ(saves(), std::vector<bool>{true});
  EXPECT_FALSE(counting.stopPrompt().visible());
  EXPECT_FALSE(counting.stopState().stopped);

  counting.motorReportedStopped('T');
  scheduler.wait(1000);
  counting.wrongCountingClick();
  EXPECT_EQ(confirmations, 1);
  EXPECT_FALSE(counting.stopPrompt().visible());
}

TEST_F(Form1Test, ABlockedTrackOpensTheWizardInsteadOfThePrompt) {
  counting.selectSource("Automat 1");
  counting.spustClick();
  sentSinceLastLook();
  counting.hotKeyCtrlAltB();
  EXPECT_EQ(sentSinceLastLook(), "M=0\r\n");
  EXPECT_FALSE(counting.spustDown());
  EXPECT_TRUE(counting.stopState().trackBlocked);
  scheduler.wait(999);
  EXPECT_EQ(wizardOpenings, 0);
  scheduler.wait(1);
  EXPECT_EQ(wizardOpenings, 1);
  EXPECT_FALSE(counting.stopPrompt().visible());

  counting.motorReportedStopped('F');
  scheduler.wait(1000);
  EXPECT_EQ(wizardOpenings, 2);
}

TEST_F(Form1Test, ApplyingTheSettingsShowsThemAndWritesTheMachinesValuesBack) {
  settingsRecord.setText(Setting::mena, "EUR");
  counting.coinValuesReported({1, 2, 5, 10, 20, 100});
  counting.capacitiesReported({1000, 1000, 800, 500, 500, 250});
  counting.applyChannelSettings();
  EXPECT_EQ(counting.kacky(), "EUR");
  EXPECT_EQ(counting.hopper(Channel::Z).value, "100");
  EXPECT_EQ(counting.hopper(Channel::Z).capacity, "250 ks");
  EXPECT_EQ(counting.resetMenuCaption(Channel::Z), QStringLiteral("Reset šachty: 100,- EUR"));
  EXPECT_EQ(settingsRecord.text(Setting::zh), "100");
  EXPECT_EQ(settingsRecord.text(Setting::wz), "800");
}

TEST_F(Form1Test, ClearingTakesTheChannelSettingsAndSurvivesDamagedOnes) {
  settingsRecord.setText(Setting::xh, "abc");
  settingsRecord.setText(Setting::yz, "750");
  link.silenceCounter = 40;
  report({5, 5, 5, 5, 5, 5}, 7);
  counting.clearCountingState();
  EXPECT_EQ(counting.counting()[Channel::X].coinValue, 10);
  EXPECT_EQ(counting.counting()[Channel::Y].hopperCapacity, 750);
  EXPECT_EQ(counting.counting()[Channel::U].machineCount, 0);
  EXPECT_EQ(counting.counting().sumBase, 0);
  EXPECT_EQ(link.silenceCounter, 0);
}

TEST_F(Form1Test, TheReverseRunOnlyWhileTheMotorStands) {
  counting.reverseClick();
  EXPECT_EQ(sentSinceLastLook(), "#\r\n");
  counting.selectSource("Automat 1");
  counting.spustClick();
  sentSinceLastLook();
  counting.reverseClick();
  EXPECT_EQ(sentSinceLastLook(), "");
}

}  // namespace
}  // namespace zoren::counting::testing
