// The jam recovery wizard against the machine stand-in: a blocked track stops the machine, the
// wizard opens on its first page, resets the marked channels, switches the counting into
// correction mode and starts the motor again; the corrected counting saves with the pieces that
// were really counted.
#include "console_fixture.h"
#include "machine/machine.h"
#include "machine/sim_link.h"
#include "stored_rows.h"

namespace zoren::counting::testing {
namespace {

using platform::DialogAnswer;

constexpr int U = 0, V = 1, Z = 5;

class BlokovaniTest : public ConsoleFixture {
 protected:
  BlokovaniTest() {
    // Channel U's hopper holds 500 coins from the countings before; the machine's sum was reset.
    machine.setCount(U, 500);
    machine.setSumBase(500);
    scheduler.wait(300);
    counting.takeBaselines();
    counting.selectSource(QStringLiteral("Automat 1"));
    counting.setInput(CountingInput::Note, QStringLiteral("Pozn"));
  }

  // Starts the motor, counts `coins` of each channel given and blocks the track.
  void countAndBlock(std::vector<std::pair<int, std::uint32_t>> coins) {
    counting.spustClick();
    scheduler.wait(200);
    for (const auto& [channel, pieces] : coins) machine.countCoins(channel, pieces);
    machine.blockTrack();
  }

  // Lets `ms` of virtual time pass while the operator acts. A modal window's own waits may carry
  // the clock past the end of that span, so a little more follows for what it sent last to reach
  // the machine and the machine's answers to come back.
  void operate(int ms) {
    scheduler.wait(ms);
    scheduler.wait(300);
  }

  QStringList wizardLinesSent() {
    QStringList lines;
    for (const std::string& line : machine.commandLog()) {
      if (line.empty() || line.front() == ' ') lines << QString::fromStdString(line);
    }
    return lines;
  }

  machine::Machine machine{scheduler};
  machine::SimLink simLink{machine, port, scheduler};
};

TEST_F(BlokovaniTest, FirstBlockageResetsTheMarkedChannelsAndTheCorrectedCountingSavesWhatWasCounted) {
  countAndBlock({{U, 120}, {Z, 7}});
  bool finished = false;
  whenTrue([this] { return wizard.visible(); },
           [&] {
             EXPECT_EQ(wizard.page(), 1);
             EXPECT_FALSE(wizard.konecnikVisible());
             for (const Channel channel : settings::kChannels) {
               EXPECT_FALSE(wizard.box(channel).checked);
               EXPECT_TRUE(wizard.box(channel).enabled);
             }
             EXPECT_EQ(wizard.box(Channel::U).caption, QStringLiteral("1Kč"));
             EXPECT_EQ(wizard.box(Channel::Z).caption, QStringLiteral("50Kč"));

             wizard.NextBtnClick();  // entering page 2 runs the reset step with no box marked
             EXPECT_EQ(wizard.page(), 2);
             EXPECT_TRUE(wizard.nextEnabled());
             EXPECT_TRUE(dialogs.shown().empty());  // the machine answered within the second
             EXPECT_TRUE(counting.counting().correctionMode);
             EXPECT_FALSE(counting.stopState().trackBlocked);

             wizard.bbuClick();
             wizard.bbzClick();
             EXPECT_TRUE(counting.counting().corrected(Channel::U));
             wizard.NextBtnClick();
             EXPECT_EQ(wizard.page(), 3);
             EXPECT_TRUE(wizard.konecnikVisible());
             EXPECT_FALSE(wizard.nextEnabled());
             wizard.konecnikClick();
             finished = true;
           });
  operate(3000);
  ASSERT_TRUE(finished);
  EXPECT_FALSE(wizard.visible());
  EXPECT_EQ(wizardLinesSent(), (QStringList{QString(), QStringLiteral(" R=UR=Z")}));
  EXPECT_EQ(logEntries().filter(QStringLiteral("Reset sachet z blokace")).size(), 2);
  EXPECT_TRUE(machine.motorRunning());
  EXPECT_EQ(machine.count(U), 0u);

  // The operator pours the two hoppers back (U: 500 from before and 120 new) and more coins come.
  machine.countCoins(U, 620);
  machine.countCoins(Z, 7);
  machine.countCoins(V, 10);
  scheduler.wait(300);
  EXPECT_TRUE(counting.sumickaRed());
  EXPECT_EQ(counting.sumicka(), QStringLiteral("490"));  // 120 × 1 + 10 × 2 + 7 × 50; the machine says 990

  // Counted out: the machine stops by itself, the prompt comes up and F8 saves.
  dialogs.queueAnswer(DialogAnswer::Yes);
  whenTrue([this] { return counting.stopPrompt().visible(); }, [this] { counting.hotKeyF8(); });
  operate(4000);
  const std::vector<StoredRow> rows = storedRows(table, registry, programDirectory).byRecord;
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(number(rows[0], "P1"), 120);
  EXPECT_EQ(number(rows[0], "P2"), 10);
  EXPECT_EQ(number(rows[0], "P6"), 7);
  EXPECT_EQ(number(rows[0], "CIDLOU"), 620);
  EXPECT_EQ(number(rows[0], "ZORENSUMA"), 490);
  EXPECT_EQ(text(rows[0], "POZNAMKA"), QStringLiteral("Pozn Blokace třídící dráhy. Dráha:1 Dráha:50\rPozn"));
  // The sum reset has reached the machine: black and 0 again.
  EXPECT_FALSE(counting.sumickaRed());
  EXPECT_EQ(counting.sumicka(), QStringLiteral("0"));
}

TEST_F(BlokovaniTest, ASecondBlockageKeepsTheChannelCorrectedEarlierMarkedAndResetsItAtOnce) {
  countAndBlock({{U, 120}});
  whenTrue([this] { return wizard.visible(); },
           [this] {
             wizard.NextBtnClick();
             wizard.bbuClick();
             wizard.NextBtnClick();
             wizard.konecnikClick();
           });
  operate(3000);
  ASSERT_FALSE(wizard.visible());
  machine.countCoins(U, 620);
  machine.blockTrack();
  bool checked = false;
  whenTrue([this] { return wizard.visible(); },
           [&] {
             EXPECT_TRUE(wizard.box(Channel::U).checked);
             EXPECT_FALSE(wizard.box(Channel::U).enabled);
             wizard.bbuClick();  // disabled: no change
             EXPECT_TRUE(counting.counting().corrected(Channel::U));
             EXPECT_TRUE(wizard.box(Channel::V).enabled);
             wizard.NextBtnClick();
             wizard.CloseBtnClick();
             checked = true;
           });
  operate(3000);
  ASSERT_TRUE(checked);
  EXPECT_EQ(wizardLinesSent(), (QStringList{QString(), QStringLiteral(" R=U"), QStringLiteral(" R=U")}));
  // Closing leaves correction mode on and the motor stopped.
  EXPECT_TRUE(counting.counting().correctionMode);
  EXPECT_FALSE(machine.motorRunning());
}

TEST_F(BlokovaniTest, AMachineThatIsOffFailsTheOneSecondTestAndTheWizardStaysOnItsFirstPage) {
  countAndBlock({{U, 5}});
  bool tested = false;
  whenTrue([this] { return wizard.visible(); },
           [&] {
             machine.switchOff();
             scheduler.wait(100);  // the last report on its way arrives
             const std::int64_t before = scheduler.elapsedMs();
             wizard.NextBtnClick();
             EXPECT_GE(scheduler.elapsedMs() - before, 1000);
             EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Počítačka je vypnuta.\rZapněte ji, prosím.")});
             EXPECT_EQ(dialogs.shown().back().icon, platform::DialogIcon::Error);
             EXPECT_EQ(wizard.page(), 1);
             EXPECT_TRUE(wizard.nextEnabled());
             // The reset line goes out all the same, and the stop's blocked track is cleared.
             EXPECT_EQ(sentLines().back(), QString());
             EXPECT_FALSE(counting.stopState().trackBlocked);

             machine.switchOn();
             wizard.NextBtnClick();
             EXPECT_EQ(wizard.page(), 2);
             EXPECT_EQ(dialogs.shown().size(), 1u);
             wizard.CloseBtnClick();
             tested = true;
           });
  operate(4000);
  EXPECT_TRUE(tested);
}

}  // namespace
}  // namespace zoren::counting::testing
