// The load test in small: a few consoles pushing into one database at once lose nothing and
// double nothing (count and checksum of each console's rows against what it wrote).
#include "site_load.h"
#include "test_cluster.h"

#include <gtest/gtest.h>

namespace zoren::central::testing {
namespace {

TEST(SiteLoad, SeveralConsolesAtOnceLoseAndDoubleNothing) {
  LoadPlan plan;
  plan.consoles = 5;
  plan.backlog = 300;
  plan.liveEntries = 20;
  plan.livePace = std::chrono::milliseconds(10);
  const LoadOutcome outcome =
      runSiteLoad(ClusterEnv::read(ZOREN_TEST_CLUSTER_STATE, "run through ctest"), "t_siteload", plan);
  for (const ConsoleOutcome& console : outcome.consoles) {
    EXPECT_EQ(console.written, 320u);
    EXPECT_EQ(console.onServer, console.expected) << console.name;
    EXPECT_EQ(console.trail, "320 320") << console.name;
  }
  EXPECT_EQ(outcome.consoles.size(), 5u);
  EXPECT_TRUE(outcome.nothingLostOrDoubled);
}

}  // namespace
}  // namespace zoren::central::testing
