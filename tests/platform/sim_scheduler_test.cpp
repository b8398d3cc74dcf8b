#include "platform/sim/sim_scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zoren::platform {
namespace {

TEST(SimScheduler, TimeMovesOnlyThroughWait) {
  SimScheduler scheduler;
  const QDateTime start = scheduler.now();
  int ticks = 0;
  auto timer = scheduler.createTimer(500, [&] { ++ticks; });
  timer->setEnabled(true);
  scheduler.processEvents();
  EXPECT_EQ(ticks, 0);
  scheduler.wait(499);
  EXPECT_EQ(ticks, 0);
  scheduler.wait(1);
  EXPECT_EQ(ticks, 1);
  scheduler.wait(2000);
  EXPECT_EQ(ticks, 5);
  EXPECT_EQ(start.msecsTo(scheduler.now()), 2500);
}

TEST(SimScheduler, EventsRunInDueOrderWithTiesInSchedulingOrder) {
  SimScheduler scheduler;
  std::vector<std::string> log;
  auto slow = scheduler.createTimer(300, [&] { log.push_back("timer300@" + std::to_string(scheduler.elapsedMs())); });
  auto fast = scheduler.createTimer(100, [&] { log.push_back("timer100@" + std::to_string(scheduler.elapsedMs())); });
  slow->setEnabled(true);
  fast->setEnabled(true);
  scheduler.post([&] { log.push_back("post300@" + std::to_string(scheduler.elapsedMs())); }, 300);
  scheduler.post([&] { log.push_back("post0@" + std::to_string(scheduler.elapsedMs())); });
  scheduler.wait(300);
  EXPECT_EQ(log, (std::vector<std::string>{"post0@0", "timer100@100", "timer100@200", "timer300@300", "post300@300",
                                           "timer100@300"}));
}

TEST(SimScheduler, EnablingOrChangingTheIntervalStartsAFreshInterval) {
  SimScheduler scheduler;
  int ticks = 0;
  auto timer = scheduler.createTimer(1000, [&] { ++ticks; });
  timer->setEnabled(true);
  scheduler.wait(900);
  timer->setInterval(1000);  // restarts: the next tick is at 1900, not 1000
  scheduler.wait(900);
  EXPECT_EQ(ticks, 0);
  timer->setEnabled(false);
  scheduler.wait(5000);
  EXPECT_EQ(ticks, 0);
  timer->setEnabled(true);
  scheduler.wait(1000);
  EXPECT_EQ(ticks, 1);
}

TEST(SimScheduler, AHandlerThatWaitsLetsOtherEventsRunButNotItself) {
  SimScheduler scheduler;
  int outerTicks = 0;
  int innerTicks = 0;
  bool postedRan = false;
  std::unique_ptr<Timer> inner = scheduler.createTimer(250, [&] { ++innerTicks; });
  std::unique_ptr<Timer> outer = scheduler.createTimer(100, [&] {
    ++outerTicks;
    scheduler.post([&] { postedRan = true; }, 50);
    inner->setEnabled(true);
    scheduler.wait(1000);  // as a modal box that keeps the loop running
    inner->setEnabled(false);
  });
  outer->setEnabled(true);
  scheduler.wait(100);
  EXPECT_EQ(outerTicks, 1);
  EXPECT_EQ(innerTicks, 4);
  EXPECT_TRUE(postedRan);
  EXPECT_EQ(scheduler.elapsedMs(), 1100);
}

TEST(SimScheduler, AHandlerMayStopOrDestroyItsOwnTimer) {
  SimScheduler scheduler;
  int ticks = 0;
  std::unique_ptr<Timer> oneShot;
  oneShot = scheduler.createTimer(1000, [&] {
    ++ticks;
    oneShot->setEnabled(false);
  });
  oneShot->setEnabled(true);
  scheduler.wait(5000);
  EXPECT_EQ(ticks, 1);

  std::unique_ptr<Timer> selfDestroying;
  selfDestroying = scheduler.createTimer(10, [&] {
    ++ticks;
    selfDestroying.reset();
  });
  selfDestroying->setEnabled(true);
  scheduler.wait(100);
  EXPECT_EQ(ticks, 2);
}

TEST(SimScheduler, ProcessEventsRunsOnlyWhatIsDueNow) {
  SimScheduler scheduler;
  std::vector<int> ran;
  scheduler.post([&] {
    ran.push_back(1);
    scheduler.post([&] { ran.push_back(2); });      // due now: runs in the same pass
    scheduler.post([&] { ran.push_back(3); }, 10);  // not yet
  });
  scheduler.processEvents();
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  scheduler.wait(10);
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace zoren::platform
