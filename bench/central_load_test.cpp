// The load test of the central database: 50 consoles (threads, each with its own console name,
// journal and sender) pushing into one server at once. Each journal holds a backlog before the
// senders start; then each console saves at a steady pace while they push. Prints the entries
// per second from the senders' start to the last acknowledgement, the slowest console's catch-up,
// the longest a live save waited for the server (during the catch-up and after it), and each console's count and
// checksum on the server against what it wrote. Exit status 1 when any console's rows differ.
//
//   central_load_test [--consoles N] [--backlog N] [--live N] [--pace-ms N]
//
// Needs a cluster: scripts/bench-central.sh starts one and gives its state folder in
// ZOREN_CENTRAL_CLUSTER.
#include "site_load.h"

#include <algorithm>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  using namespace zoren::central::testing;
  LoadPlan plan;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    const auto value = static_cast<std::size_t>(std::stoul(argv[i + 1]));
    if (option == "--consoles")
      plan.consoles = value;
    else if (option == "--backlog")
      plan.backlog = value;
    else if (option == "--live")
      plan.liveEntries = value;
    else if (option == "--pace-ms")
      plan.livePace = std::chrono::milliseconds(value);
    else {
      std::cerr << "central_load_test: unknown option " << option << "\n";
      return 2;
    }
  }
  const char* state = std::getenv("ZOREN_CENTRAL_CLUSTER");
  const LoadOutcome outcome =
      runSiteLoad(ClusterEnv::read(state != nullptr ? state : "", "run scripts/bench-central.sh"), "zoren_load", plan);

  const auto slowestCatchUp = std::max_element(outcome.consoles.begin(), outcome.consoles.end(),
                                               [](auto& a, auto& b) { return a.catchUpSeconds < b.catchUpSeconds; });
  const auto slowestLag = std::max_element(outcome.consoles.begin(), outcome.consoles.end(),
                                           [](auto& a, auto& b) { return a.worstLagMs < b.worstLagMs; });
  std::cout << std::fixed << std::setprecision(1);
  std::cout << plan.consoles << " consoles, " << plan.backlog << " entries of backlog each, then " << plan.liveEntries
            << " saves each, one every " << plan.livePace.count() << " ms\n";
  std::cout << "entries: " << outcome.entries << " in " << outcome.seconds << " s = " << outcome.entriesPerSecond
            << " entries/s\n";
  std::cout << "slowest catch-up of a backlog: " << slowestCatchUp->catchUpSeconds << " s (" << slowestCatchUp->name
            << "): every backlog through at "
            << static_cast<double>(plan.consoles * plan.backlog) / slowestCatchUp->catchUpSeconds << " entries/s\n";
  std::cout << "slowest console's lag (a live save until acknowledged): " << slowestLag->worstLagMs << " ms ("
            << slowestLag->name << ")\n";
  const auto slowestSteady = std::max_element(outcome.consoles.begin(), outcome.consoles.end(),
                                              [](auto& a, auto& b) { return a.steadyLagMs < b.steadyLagMs; });
  std::cout << "slowest console's lag once its backlog was through: " << slowestSteady->steadyLagMs << " ms ("
            << slowestSteady->name << ")\n";
  std::cout << "per console: written, expected (count, sum of sequences, sum of sequence x cents), on the server, "
               "trail (rows, distinct sequences)\n";
  for (const ConsoleOutcome& console : outcome.consoles) {
    std::cout << "  " << console.name << "  " << console.written << "  " << console.expected << "  " << console.onServer
              << "  " << console.trail << (console.expected == console.onServer ? "" : "  DIFFERS") << "\n";
  }
  std::cout << (outcome.nothingLostOrDoubled ? "nothing lost, nothing doubled\n" : "ROWS DIFFER\n");
  return outcome.nothingLostOrDoubled ? 0 : 1;
}
