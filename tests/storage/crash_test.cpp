// Crash safety on the real disk: a process killed while it appends (with the table and an index
// open) leaves files that open, hold every record it reported as saved exactly once, and an
// index that agrees with them.
#include "storage/common.h"
#include "storage/index_check.h"
#include "storage/index_open.h"
#include "storage/table_registry.h"
#include "tests/storage/interop_tables.h"
#include "tests/storage/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <random>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zoren::storage {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Starts a child that runs work with the write end of a pipe, and returns its id and the read end.
template <typename Work>
std::pair<pid_t, int> startChild(Work work) {
  int channel[2];
  if (pipe(channel) != 0) return {-1, -1};
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    work(channel[1]);
    _exit(0);
  }
  close(channel[1]);
  return {child, channel[0]};
}

void killAndReap(pid_t child) {
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
}

TEST(CrashSafety, RecordsAppendedBeforeAKillSurviveItCountedInTheHeader) {
  testing::TempFolder folder;
  FixedClock clock{CivilDate{2026, 12, 9}};
  TTableRegistry registry(diskFileSystem(), clock);
  const std::string path = folder.path() + "makac.dbf";
  registry.open(path, PagedFileMode::Create, true, false)->createTable(testing::fieldDefsOf(testing::workersLayout()));

  const auto [child, ready] = startChild([&](int done) {
    // Appends three records, says so, and waits to be killed with the table open.
    auto table = registry.open(path, PagedFileMode::Open, false, false);
    for (const char* name : {"Adam", "Bára", "Cyril"}) {
      std::vector<std::uint8_t> record = table->blankRecord();
      table->setFieldValue(0, FieldType::String, record, std::string(name));
      table->appendRecord(record);
    }
    const char signal = 'x';
    if (write(done, &signal, 1) != 1) _exit(1);
    for (;;) pause();
  });
  ASSERT_GT(child, 0);
  char signal = 0;
  ASSERT_EQ(read(ready, &signal, 1), 1) << "the child did not append";
  close(ready);
  killAndReap(child);

  auto table = registry.open(path, PagedFileMode::Open, false, true);
  EXPECT_EQ(getLE32(table->header(), 4), 3u) << "another dBase program reads all three";
  EXPECT_EQ(table->fileSize(), 225u + 3 * 79 + 1) << "the end marker after the last record";
  ASSERT_EQ(table->recordCount(), 3);
  std::vector<std::uint8_t> record(static_cast<std::size_t>(table->recordLength()));
  table->readRecord(3, record);
  EXPECT_EQ(std::get<std::string>(table->getFieldValue(0, FieldType::String, record)), "Cyril");
}

// Keys that scatter over the index, so that appends split pages all over the tree.
std::string keyOf(int serial) {
  const std::string digits = std::to_string((serial * 7919) % 10007);
  return std::string(5 - digits.size(), '0') + digits + "-" + std::to_string(serial);
}

int serialOf(const std::string& key) { return std::stoi(key.substr(key.find('-') + 1)); }

TEST(CrashSafety, AKillInsideAppendsWithAnOpenIndexNeverLosesOrDoublesASavedRecord) {
  testing::TempFolder folder;
  FixedClock clock{CivilDate{2026, 12, 12}};
  TTableRegistry registry(diskFileSystem(), clock);
  const std::string path = folder.path() + "makac.dbf";
  const std::string indexPath = folder.path() + "JMENO.NDX";
  std::mt19937 random(20261212);
  std::map<int, int> saved;  // serial -> times reported as saved
  int nextSerial = 1;
  int records = 0;
  int unreported = 0;
  int outOfStep = 0;  // rounds whose kill fell inside a change of the index
  constexpr int kRounds = 300;
  constexpr int kRoundsPerTable = 30;  // keeps the tables small, and the checks after each kill fast
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    if (round % kRoundsPerTable == 0) {
      records += static_cast<int>(saved.size());
      saved.clear();
      nextSerial = 1;
      auto table = registry.open(path, PagedFileMode::Create, true, false);
      table->createTable(testing::fieldDefsOf(testing::workersLayout()));
      openIndex(*table, indexPath, "JMENO", true);
    }
    const int first = nextSerial;
    // Most children do not wait for the disk: their appends are all writing, so the kill falls
    // inside the index's changes more often than in a sync.
    const bool waitsForTheDisk = round % 10 == 0;
    const auto [child, reports] = startChild([&](int out) {
      auto table = registry.open(path, PagedFileMode::Open, false, false);
      table->setSyncDeferred(!waitsForTheDisk);
      openIndex(*table, indexPath, "JMENO", false);
      for (int serial = first;; ++serial) {
        Bytes record = table->blankRecord();
        table->setFieldValue(0, FieldType::String, record, keyOf(serial));
        table->appendRecord(record);
        if (write(out, &serial, sizeof serial) != sizeof serial) _exit(1);
      }
    });
    ASSERT_GT(child, 0);
    // The first report says the child is appending; the kill then falls somewhere inside the
    // appends that follow.
    int serial = 0;
    ASSERT_EQ(read(reports, &serial, sizeof serial), static_cast<ssize_t>(sizeof serial));
    ++saved[serial];
    const int longest = waitsForTheDisk ? 1500 : 80;
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, longest)(random)));
    killAndReap(child);
    while (read(reports, &serial, sizeof serial) == static_cast<ssize_t>(sizeof serial)) ++saved[serial];
    close(reports);

    auto table = registry.open(path, PagedFileMode::Open, false, false);
    {
      // The index as the crash left it: a whole tree that has every record but the one being
      // appended (which may be missing, as may be the entries a split was moving, twice).
      TIndexFile index(diskFileSystem(), indexPath, PagedFileMode::Open);
      const IndexCheckResult tree = checkIndexTree(index);
      ASSERT_TRUE(tree.ok()) << tree.problems.front();
      std::map<std::int32_t, int> entries;
      for (const IndexCheckEntry& entry : tree.entries) ++entries[entry.record];
      for (std::int32_t n = 1; n < table->recordCount(); ++n) {
        ASSERT_EQ(entries.count(n), 1u) << "record " << n << " lost from the index";
      }
      if (tree.entries.size() != static_cast<std::size_t>(table->recordCount())) ++outOfStep;
    }
    ASSERT_FALSE(table->missingRecords());
    auto& index = dynamic_cast<TIndexFile&>(openIndex(*table, indexPath, "JMENO", false));
    const IndexCheckResult check = checkIndexAgainstTable(index, *table);
    ASSERT_TRUE(check.ok()) << check.problems.front();

    std::map<int, int> stored;
    Bytes record(static_cast<std::size_t>(table->recordLength()));
    for (std::int32_t n = 1; n <= table->recordCount(); ++n) {
      table->readRecord(n, record);
      ++stored[serialOf(std::get<std::string>(table->getFieldValue(0, FieldType::String, record)))];
    }
    for (const auto& [storedSerial, times] : stored) {
      ASSERT_EQ(times, 1) << "record " << storedSerial << " stored more than once";
      if (saved.count(storedSerial) == 0) ++unreported;
    }
    for (const auto& [savedSerial, times] : saved) {
      ASSERT_EQ(times, 1);
      ASSERT_EQ(stored.count(savedSerial), 1u) << "record " << savedSerial << " reported saved but lost";
    }
    // The next child goes on after the last record stored, reported or not.
    nextSerial = stored.empty() ? 1 : stored.rbegin()->first + 1;
    for (auto& [storedSerial, times] : stored) saved[storedSerial] = times;
  }
  records += static_cast<int>(saved.size());
  EXPECT_GT(records, kRounds);
  RecordProperty("records", records);
  RecordProperty("stored without a report", unreported);
  RecordProperty("index out of step after the kill", outOfStep);
}

}  // namespace
}  // namespace zoren::storage
