// Catching up a long backlog into the central database against COPY of the same rows into the
// same server. The catch-up is what the sender does: the backlog's entries applied by a
// CentralWriter in batches of Sender::kBatchEntries (each a transaction: the console's position
// locked, the rows COPYed into the staging table and merged by INSERT … ON CONFLICT, the trail
// COPYed, the position moved). The bound is one COPY of the same countings' rows straight into
// zoren.countings in one transaction: what the server takes at the least. Both run in turn in
// each iteration against the same cluster (each into a console name of its own, so that both
// insert); copy_vs_catchup is the bound's time over the catch-up's (the goal: at least 1/3).
//
// Needs a cluster: scripts/bench-central.sh starts one and gives its state folder in
// ZOREN_CENTRAL_CLUSTER.
#include "central/central_writer.h"
#include "central/connection.h"
#include "central/schema.h"
#include "central/sender.h"
#include "tests/central/cluster_env.h"
#include "tests/central/synthetic_countings.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace zoren;
using central::testing::ClusterEnv;

const ClusterEnv& cluster() {
  static const ClusterEnv env = [] {
    const char* state = std::getenv("ZOREN_CENTRAL_CLUSTER");
    return ClusterEnv::read(state != nullptr ? state : "", "run scripts/bench-central.sh");
  }();
  return env;
}

// A database of the run, with the schema.
const std::string& database() {
  static const std::string name = [] {
    central::Connection admin(cluster().config("postgres", ""));
    admin.exec("DROP DATABASE IF EXISTS zoren_bench WITH (FORCE)");
    admin.exec("CREATE DATABASE zoren_bench");
    central::Connection connection(cluster().config("zoren_bench", ""));
    central::ensureSchema(connection);
    return std::string("zoren_bench");
  }();
  return name;
}

std::vector<journal::Entry> backlog(std::size_t entries) {
  std::vector<journal::Entry> made;
  for (std::size_t i = 1; i <= entries; ++i) {
    made.push_back(central::testing::syntheticCounting(i, static_cast<std::int32_t>(i), 1'765'000'000'000));
  }
  return made;
}

void BM_CatchUpVersusCopy(benchmark::State& state) {
  const std::vector<journal::Entry> entries = backlog(static_cast<std::size_t>(state.range(0)));
  central::Connection connection(cluster().config(database(), ""));
  using Clock = std::chrono::steady_clock;
  Clock::duration catchUpTime{};
  Clock::duration copyTime{};
  int run = 0;
  for (auto _ : state) {
    ++run;
    const std::string catchingUp = "catch-up-" + std::to_string(state.range(0)) + "-" + std::to_string(run);
    const std::string copied = "copy-" + std::to_string(state.range(0)) + "-" + std::to_string(run);
    std::string rows;
    for (const journal::Entry& entry : entries) central::appendCopyRow(rows, copied, entry);
    central::CentralWriter writer(connection, catchingUp);

    const auto start = Clock::now();
    for (std::size_t at = 0; at < entries.size(); at += central::Sender::kBatchEntries) {
      const auto end =
          entries.begin() + static_cast<std::ptrdiff_t>(std::min(entries.size(), at + central::Sender::kBatchEntries));
      writer.apply(std::vector<journal::Entry>(entries.begin() + static_cast<std::ptrdiff_t>(at), end));
    }
    const auto middle = Clock::now();
    connection.exec("BEGIN");
    connection.copyIn("COPY zoren.countings (" + central::copyColumns(journal::Table::countings) + ") FROM STDIN",
                      rows);
    connection.exec("COMMIT");
    const auto finish = Clock::now();
    catchUpTime += middle - start;
    copyTime += finish - middle;
  }
  const double iterations = static_cast<double>(state.iterations());
  const double rows = static_cast<double>(entries.size());
  state.counters["catchup_ms"] = std::chrono::duration<double, std::milli>(catchUpTime).count() / iterations;
  state.counters["copy_ms"] = std::chrono::duration<double, std::milli>(copyTime).count() / iterations;
  state.counters["catchup_rows_per_s"] = rows * iterations / std::chrono::duration<double>(catchUpTime).count();
  state.counters["copy_vs_catchup"] =
      std::chrono::duration<double>(copyTime).count() / std::chrono::duration<double>(catchUpTime).count();
}
BENCHMARK(BM_CatchUpVersusCopy)
    ->ArgName("entries")
    ->Arg(10'000)
    ->Arg(100'000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
