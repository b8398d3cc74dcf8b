/*
 * Tests the stop prompt's logic without widgets. Reason letters marked on a `StopState`, and a
 * `CurrentCounting` whose channels carry coin values and hopper capacities, go into `compose`.
 * `compose` sets the headline, the reason, the action lines with their colour, the height and the
 * left edge. `placeVertically` then sets the top from the stop and the screen geometry. `compose`
 * returns true for a full hopper and false for counted-out coins.
 */
#include "counting/stopka.h"

#include <gtest/gtest.h>

namespace zoren::counting {
namespace {

using settings::Channel;

class StopkaTest : public ::testing::Test {
 protected:
  StopkaTest() {
    // Per slot, U is 1 Kč with capacity 1000 and Z is 50 Kč with capacity 500, as the reason texts
    // "zásobník:1" and "zásobník:50" show.
    const qint32 values[] = {1, 2, 5, 10, 20, 50};
    const qint32 capacities[] = {1000, 1000, 1000, 500, 500, 500};
    for (const Channel channel : settings::kChannels) {
      counting[channel].coinValue = values[settings::slotOf(channel)];
      counting[channel].hopperCapacity = capacities[settings::slotOf(channel)];
    }
  }
  void stopWith(std::initializer_list<char> reasons) {
    // Reasons accumulate across calls, because nothing here clears them. Tests that reuse the stop
    // call `stop.clear()` first.
    stop.stopped = true;
    for (const char reason : reasons) stop.markReason(reason);
  }

  CurrentCounting counting;
  StopState stop;
  Stopka prompt;
  const ScreenGeometry geometry{768, 200, 40};
};

TEST_F(StopkaTest, AFullHopperWithFewCoinsAsksToTakeThemOut) {
  counting[Channel::U].hopperFill = 3;
  stopWith({'U'});
  EXPECT_TRUE(prompt.compose(stop, counting, geometry));
  EXPECT_EQ(prompt.cosedeje(), QStringLiteral("PLNÝ ZÁSOBNÍK"));
  EXPECT_EQ(prompt.duvod(), QStringLiteral("Vyprázdnit zásobník:1; Kč.\rOdeber a vrať zpátky\rdo zásobníku 1:"));
  EXPECT_EQ(prompt.akce(), QStringLiteral("ODEBRAT:3 ks\r"));
  EXPECT_EQ(prompt.akceColour(), ActionColour::Red);
  EXPECT_EQ(prompt.height(), 160);
  EXPECT_EQ(prompt.left(), 210);
  prompt.placeVertically(stop, geometry);
  EXPECT_EQ(prompt.top(), 50);
}

TEST_F(StopkaTest, FromFortyCoinsOnItAsksToSendTheRestThrough) {
  struct Case {
    qint32 fill;
    const char* action;
    ActionColour colour;
  };
  // Below 40 coins the prompt asks to take them out, in red. From 40 it asks to send capacity
  // minus fill through, in blue: 500−40=460 and 500−460=40.
  for (const Case& c : {Case{39, "ODEBRAT:39 ks\r", ActionColour::Red}, Case{40, "POSLAT:460 ks\r", ActionColour::Blue},
                        Case{460, "POSLAT:40 ks\r", ActionColour::Blue}}) {
    counting[Channel::Z].hopperFill = c.fill;
    stop.clear();
    stopWith({'Z'});
    prompt.compose(stop, counting, geometry);
    EXPECT_EQ(prompt.akce(), QString::fromUtf8(c.action));
    EXPECT_EQ(prompt.akceColour(), c.colour);
  }
  EXPECT_EQ(prompt.duvod(), QStringLiteral("Vyprázdnit zásobník:50; Kč.\rPošli přes třídící dráhu:"));
}

TEST_F(StopkaTest, TwoFullHoppersStandInChannelOrderAndTheLastSetsTheColour) {
  counting[Channel::U].hopperFill = 3;
  counting[Channel::Z].hopperFill = 460;
  stopWith({'Z', 'U'});
  prompt.compose(stop, counting, geometry);
  // Lines follow channel order, U then Z, although Z was marked first. The colour comes from Z,
  // the last line. Two lines make the height 200 instead of 160.
  EXPECT_EQ(prompt.akce(), QStringLiteral("ODEBRAT:3 ks\rPOSLAT:40 ks\r"));
  EXPECT_EQ(prompt.akceColour(), ActionColour::Blue);
  EXPECT_EQ(prompt.height(), 200);
  EXPECT_TRUE(prompt.duvod().startsWith(QStringLiteral("Vyprázdnit zásobník:1;50; Kč.")));
}

TEST_F(StopkaTest, CountedOutCoinsAskToSaveAtTheBottomOfTheScreenWithoutBlinking) {
  counting[Channel::U].hopperFill = 3;
  stopWith({'U', 'T'});
  // The 'T' reason overrides the full U hopper. There are no action lines, and `compose` returns
  // false.
  EXPECT_FALSE(prompt.compose(stop, counting, geometry));
  EXPECT_EQ(prompt.cosedeje(), QStringLiteral("MINCE DOPOČÍTÁNY"));
  EXPECT_EQ(prompt.duvod(), QStringLiteral("Uložit výsledky,\rči doplnit mince."));
  EXPECT_EQ(prompt.akce(), "");
  EXPECT_EQ(prompt.height(), 120);
  prompt.placeVertically(stop, geometry);
  // The prompt sits at the bottom of the screen: 768 − 120 − 20.
  EXPECT_EQ(prompt.top(), 768 - 120 - 20);
}

TEST_F(StopkaTest, LaterReasonsWinTheHeadlineAndReasonButFullHoppersKeepTheirLines) {
  counting[Channel::W].hopperFill = 900;
  stopWith({'W', 'E'});
  prompt.compose(stop, counting, geometry);
  EXPECT_EQ(prompt.cosedeje(), QStringLiteral("VZPŘÍČENÍ MINCÍ V NÁSYPCE"));
  EXPECT_EQ(prompt.duvod(), QStringLiteral("Pokračujte v počítání.\rPošli přes třídící dráhu:"));
  // Worked example: W holds 900 of 1000, so 100 are sent.
  EXPECT_EQ(prompt.akce(), QStringLiteral("POSLAT:100 ks\r"));
  // 'F' is added to W and E without clearing them, and being later, it takes the headline.
  stopWith({'F'});
  prompt.compose(stop, counting, geometry);
  EXPECT_EQ(prompt.cosedeje(), QStringLiteral("DRÁHA BLOKOVÁNA"));
  EXPECT_TRUE(prompt.duvod().startsWith(QStringLiteral("Třídící dráha\rje blokována.")));
}

// A stop with no reason known (the operator's own stop, a report without a reason letter, a prompt
// brought up for an unsaved counting) names no hopper that is not full.
TEST_F(StopkaTest, AStopWithoutAReasonGetsANeutralHeadline) {
  stopWith({'S'});
  prompt.compose(stop, counting, geometry);
  EXPECT_EQ(prompt.cosedeje(), QStringLiteral("MOTOR ZASTAVEN"));
  EXPECT_EQ(prompt.duvod(), QStringLiteral("Pokračujte v počítání,\rči uložte výsledky."));
  EXPECT_EQ(prompt.akce(), "");
  EXPECT_EQ(prompt.height(), 120);
}

// Over a known counting panel the prompt covers it whole, less 10 pixels each side; without a
// source it leaves the source picker at the panel's top free.
TEST_F(StopkaTest, ThePromptSpansThePanelAndKeepsThePickerFreeWithoutASource) {
  stopWith({'S'});
  prompt.compose(stop, counting, geometry);
  EXPECT_EQ(prompt.width(), 608);  // panel width unknown
  // With a known panel the prompt fills it less 10 pixels each side: left 132+10=142, width
  // 760−20=740.
  prompt.compose(stop, counting, ScreenGeometry{768, 132, 8, 760});
  EXPECT_EQ(prompt.left(), 142);
  EXPECT_EQ(prompt.width(), 740);
  // Keeping the source picker free moves the prompt to the bottom of the screen; without that it
  // goes to the top.
  prompt.placeVertically(stop, geometry, /*keepSourcePickerFree=*/true);
  EXPECT_EQ(prompt.top(), 768 - 120 - 20);
  prompt.placeVertically(stop, geometry, false);
  EXPECT_EQ(prompt.top(), 50);
}

}  // namespace
}  // namespace zoren::counting
