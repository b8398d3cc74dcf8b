/*
 * Runs DemoFeed against a Machine on a virtual clock: once "M=1" starts the motor, the feed adds
 * coins to the channel counts. With a load size of 40 the load counts out and the motor stops, and
 * each new start pours another load; with a load size of 0 the feed keeps going.
 */
#include "machine/demo_feed.h"
#include "platform/sim/sim_scheduler.h"

#include <gtest/gtest.h>

namespace zoren::machine {
namespace {

// Total pieces over all channels, the measure every check uses.
std::uint32_t piecesOf(const Machine& machine) {
  std::uint32_t pieces = 0;
  for (int channel = 0; channel < kChannelCount; ++channel) pieces += machine.count(channel);
  return pieces;
}

TEST(DemoFeed, EachStartWithAnEmptyFeedPoursALoadThatCountsOutAtItsEnd) {
  platform::SimScheduler scheduler;
  Machine machine(scheduler);
  DemoFeed feed(machine, 10.0, 40, 7);
  scheduler.wait(1000);
  EXPECT_EQ(piecesOf(machine), 0u);  // nothing flows while the motor stands

  // Starting the motor is what lets coins flow.
  machine.receive("M=1\r\n");
  scheduler.wait(2000);
  const std::uint32_t early = piecesOf(machine);
  EXPECT_GT(early, 10u);
  EXPECT_LT(early, 40u);
  scheduler.wait(10000);  // 40 coins take at most 6 s, then 2 s without a coin
  EXPECT_FALSE(machine.motorRunning());
  EXPECT_EQ(piecesOf(machine), 40u);
  int channelsUsed = 0;
  for (int channel = 0; channel < kChannelCount; ++channel) channelsUsed += machine.count(channel) > 0 ? 1 : 0;
  EXPECT_GE(channelsUsed, 3);  // a mix, not a single channel

  // A second start with the feed empty pours a fresh load of 40, bringing the total to 80.
  machine.receive("M=1\r\n");
  scheduler.wait(10000);
  EXPECT_EQ(piecesOf(machine), 80u);
}

TEST(DemoFeed, WithoutALoadSizeTheFeedNeverRunsDry) {
  platform::SimScheduler scheduler;
  Machine machine(scheduler);
  DemoFeed feed(machine, 10.0, 0, 7);
  machine.receive("M=1\r\n");
  scheduler.wait(60000);
  // With load size 0 the motor is still running after a minute and has counted well past any
  // single load.
  EXPECT_TRUE(machine.motorRunning());
  EXPECT_GT(piecesOf(machine), 500u);
}

}  // namespace
}  // namespace zoren::machine
