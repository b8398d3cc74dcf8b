// Reading the journal for the sender, and the position the central server has acknowledged.
#pragma once

#include "journal/journal_entry.h"
#include "storage/file.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zoren::journal {

// Reads the journal of a program directory without writing anything; safe to use from another
// thread (or process) while the console appends (it opens its own handle).
class JournalReader {
 public:
  // On the real disk.
  explicit JournalReader(std::string programDirectory);
  // On the given file system (tests); programDirectory ends in '/'.
  JournalReader(storage::FileSystem& files, std::string programDirectory);

  // The done entries with sequence > after, in order, at most `max` of them; stops before the
  // first entry that is still pending. Reads on from where the last call stopped when it can
  // (no re-parse of the whole file per call); notices a compacted (replaced) journal and finds
  // its place again by sequence. Throws journal::JournalError (message in Czech for the user).
  // A missing journal has no entries.
  std::vector<Entry> readDone(std::uint64_t after, std::size_t max);

 private:
  storage::FileSystem& files_;
  std::string path_;
  // Where the last call stopped: the file's generation, the offset of the first entry not
  // returned, and the highest sequence before it.
  bool placed_ = false;
  std::uint64_t generation_ = 0;
  std::uint64_t offset_ = 0;
  std::uint64_t sequenceBefore_ = 0;
};

// The position the central server has acknowledged, kept in a small file beside the journal
// (written by the sender after each acknowledged batch, not synced: a stale, lower value only
// makes the purge compact less). 0 when none.
std::uint64_t readAcknowledged(const std::string& programDirectory);
void writeAcknowledged(const std::string& programDirectory, std::uint64_t sequence);
// The same on the given file system; programDirectory ends in '/'.
std::uint64_t readAcknowledged(storage::FileSystem& files, const std::string& programDirectory);
void writeAcknowledged(storage::FileSystem& files, const std::string& programDirectory, std::uint64_t sequence);

}  // namespace zoren::journal
