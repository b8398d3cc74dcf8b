// A site's consoles pushing into one central database at once, measured: each console is a
// thread with its own journal (real files in a folder of its own, written by journal::Journal)
// and its own Sender. Each journal holds a backlog before the senders start; then every console
// saves more at a steady pace while its sender pushes. Afterwards the server's rows are counted
// and summed per console against what each console wrote: nothing lost, nothing twice.
#pragma once

#include "cluster_env.h"

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace zoren::central::testing {

struct LoadPlan {
  std::size_t consoles = 50;
  std::size_t backlog = 1000;               // entries in each journal before the senders start
  std::size_t liveEntries = 50;             // entries each console saves while its sender runs
  std::chrono::milliseconds livePace{100};  // between two of a console's live saves
};

struct ConsoleOutcome {
  std::string name;
  std::size_t written = 0;    // entries the console wrote
  std::string expected;       // count, sum of sequences, sum of sequence × coins' cents
  std::string onServer;       // the same of its countings on the server
  std::string trail;          // its trail rows and distinct sequences on the server
  double catchUpSeconds = 0;  // from the start until its backlog was acknowledged
  double worstLagMs = 0;      // the longest a live save waited for the server's acknowledgement
  double steadyLagMs = 0;     // the same among the saves made after its backlog was through
};

struct LoadOutcome {
  double seconds = 0;       // from the senders' start until the last acknowledgement
  std::size_t entries = 0;  // entries of every console
  double entriesPerSecond = 0;
  std::vector<ConsoleOutcome> consoles;
  // True when every console's rows on the server are what it wrote, each once.
  bool nothingLostOrDoubled = false;
};

// Runs the plan into `database` (made anew) of the cluster.
LoadOutcome runSiteLoad(const ClusterEnv& cluster, const std::string& database, const LoadPlan& plan);

}  // namespace zoren::central::testing
