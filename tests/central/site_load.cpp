#include "site_load.h"

#include "central/connection.h"
#include "central/journal_source.h"
#include "central/sender.h"
#include "journal/journal.h"
#include "storage/file.h"
#include "synthetic_countings.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace zoren::central::testing {
namespace {

using Clock = std::chrono::steady_clock;

std::int64_t wallMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The console's journal as its sender's source, noting when each position was acknowledged.
class TimedSource : public EntrySource {
 public:
  explicit TimedSource(const std::string& directory) : inner_(directory) {}
  std::vector<journal::Entry> readDone(std::uint64_t after, std::size_t max) override {
    return inner_.readDone(after, max);
  }
  std::uint64_t acknowledged() override { return inner_.acknowledged(); }
  void acknowledge(std::uint64_t sequence) override {
    inner_.acknowledge(sequence);
    const std::lock_guard lock(mutex_);
    acknowledgements_.emplace_back(sequence, Clock::now());
  }
  // When `sequence` was first acknowledged; nothing yet: false.
  bool acknowledgedAt(std::uint64_t sequence, Clock::time_point& at) {
    const std::lock_guard lock(mutex_);
    for (const auto& [position, when] : acknowledgements_) {
      if (position >= sequence) {
        at = when;
        return true;
      }
    }
    return false;
  }

 private:
  JournalSource inner_;
  std::mutex mutex_;
  std::vector<std::pair<std::uint64_t, Clock::time_point>> acknowledgements_;
};

struct Console {
  std::string name;
  std::string directory;
  std::unique_ptr<journal::Journal> journal;
  TimedSource* source = nullptr;
  std::unique_ptr<Sender> sender;
  std::vector<std::pair<std::uint64_t, Clock::time_point>> liveSaves;
  std::uint64_t backlogEnd = 0;
};

std::string expectedOf(std::uint64_t last) {
  std::int64_t sequences = 0;
  std::int64_t weighted = 0;
  for (std::uint64_t s = 1; s <= last; ++s) {
    sequences += static_cast<std::int64_t>(s);
    weighted += static_cast<std::int64_t>(s) * syntheticCents(s);
  }
  return std::to_string(last) + " " + std::to_string(sequences) + " " + std::to_string(weighted);
}

}  // namespace

LoadOutcome runSiteLoad(const ClusterEnv& cluster, const std::string& database, const LoadPlan& plan) {
  {
    Connection admin(cluster.config("postgres", ""));
    admin.exec("DROP DATABASE IF EXISTS " + database + " WITH (FORCE)");
    admin.exec("CREATE DATABASE " + database);
  }
  std::vector<Console> consoles(plan.consoles);
  for (std::size_t i = 0; i < consoles.size(); ++i) {
    Console& console = consoles[i];
    console.name = "konzole-" + std::to_string(i + 1);
    std::string pattern = (std::filesystem::temp_directory_path() / "zoren-load-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
    console.directory = pattern + "/";
    console.journal = std::make_unique<journal::Journal>(storage::diskFileSystem(), console.directory, wallMs);
    std::vector<journal::Entry> backlog;
    for (std::size_t s = 1; s <= plan.backlog; ++s) {
      backlog.push_back(syntheticCounting(s, static_cast<std::int32_t>(s), 0));
    }
    console.journal->appendDone(std::move(backlog));
    console.backlogEnd = console.journal->lastSequence();
    auto source = std::make_unique<TimedSource>(console.directory);
    console.source = source.get();
    console.sender = std::make_unique<Sender>(cluster.config(database, console.name), std::move(source));
  }

  const Clock::time_point start = Clock::now();
  for (Console& console : consoles) console.sender->start();
  std::vector<std::thread> savers;
  for (Console& console : consoles) {
    savers.emplace_back([&plan, &console] {
      for (std::size_t n = 0; n < plan.liveEntries; ++n) {
        std::this_thread::sleep_for(plan.livePace);
        const std::uint64_t next = console.journal->lastSequence() + 1;
        journal::Entry entry = syntheticCounting(next, static_cast<std::int32_t>(next), 0);
        const std::uint64_t sequence = console.journal->begin(std::move(entry));
        console.journal->done(sequence);
        console.liveSaves.emplace_back(sequence, Clock::now());
        console.sender->notify();
      }
    });
  }
  for (std::thread& saver : savers) saver.join();

  LoadOutcome outcome;
  Clock::time_point last = start;
  for (Console& console : consoles) {
    const std::uint64_t end = console.journal->lastSequence();
    outcome.entries += end;
    Clock::time_point done;
    const Clock::time_point deadline = Clock::now() + std::chrono::minutes(10);
    while (!console.source->acknowledgedAt(end, done) && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    last = std::max(last, done);
    ConsoleOutcome result;
    result.name = console.name;
    result.written = end;
    result.expected = expectedOf(end);
    Clock::time_point caughtUp = last;
    if (console.source->acknowledgedAt(console.backlogEnd, caughtUp)) {
      result.catchUpSeconds = std::chrono::duration<double>(caughtUp - start).count();
    }
    for (const auto& [sequence, saved] : console.liveSaves) {
      Clock::time_point acknowledged;
      if (console.source->acknowledgedAt(sequence, acknowledged)) {
        const double lag = std::chrono::duration<double, std::milli>(acknowledged - saved).count();
        result.worstLagMs = std::max(result.worstLagMs, lag);
        if (saved > caughtUp) result.steadyLagMs = std::max(result.steadyLagMs, lag);
      }
    }
    outcome.consoles.push_back(result);
  }
  outcome.seconds = std::chrono::duration<double>(last - start).count();
  outcome.entriesPerSecond = static_cast<double>(outcome.entries) / outcome.seconds;
  for (Console& console : consoles) console.sender->stop();

  Connection server(cluster.config(database, ""));
  const Result rows = server.exec(
      "SELECT console, count(*) || ' ' || sum(sequence) || ' ' || sum(sequence * round(zorensuma * 100)) "
      "FROM zoren.countings GROUP BY console");
  const Result trail =
      server.exec("SELECT console, count(*) || ' ' || count(DISTINCT sequence) FROM zoren.changes GROUP BY console");
  std::map<std::string, std::string> onServer;
  std::map<std::string, std::string> trails;
  for (int row = 0; row < rows.rows(); ++row) onServer[rows.text(row, 0)] = rows.text(row, 1);
  for (int row = 0; row < trail.rows(); ++row) trails[trail.text(row, 0)] = trail.text(row, 1);
  outcome.nothingLostOrDoubled = true;
  for (ConsoleOutcome& result : outcome.consoles) {
    result.onServer = onServer[result.name];
    result.trail = trails[result.name];
    const std::string count = std::to_string(result.written);
    outcome.nothingLostOrDoubled =
        outcome.nothingLostOrDoubled && result.onServer == result.expected && result.trail == count + " " + count;
  }
  for (Console& console : consoles) {
    console.journal.reset();
    std::error_code ignored;
    std::filesystem::remove_all(console.directory, ignored);
  }
  return outcome;
}

}  // namespace zoren::central::testing
