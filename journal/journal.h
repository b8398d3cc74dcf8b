// The journal writer: the console's one handle on `zmeny.jnl` (journal_format.h), through which
// every change of the journaled tables is written beside the table write.
//
// A change is written in three steps: begin() appends the entry as pending and waits until it is
// on the disk; the caller writes the table (and waits for it); done() marks the entry done, or
// drop() marks it dropped when the table write failed. The mark is not waited for: a mark a power
// cut loses leaves the entry pending, and the recovery at the next start (journal_recovery.h)
// settles a pending entry against the table, as it does after a kill between the steps. The next
// entry's wait puts the mark on the disk with it, so only the last entry can be left so.
// Sequences grow by one per entry and are never given twice, not even after a compaction.
//
// One thread (the console's) writes; readers (JournalReader) open their own handles.
#pragma once

#include "journal/journal_entry.h"
#include "journal/journal_format.h"
#include "storage/file.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zoren::journal {

// The path of the journal file in programDirectory (ending in '/').
std::string journalPath(const std::string& programDirectory);

class Journal {
 public:
  // Now, in ms since the Unix epoch (UTC).
  using Clock = std::function<std::int64_t()>;

  // Opens the journal of programDirectory (ending in '/'), creating it when missing, and cuts a
  // torn tail off. Throws JournalError (Czech, with the file system's reason) when it can be
  // neither opened nor created, or is not a journal.
  Journal(storage::FileSystem& files, const std::string& programDirectory, Clock clock);
  ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  // True when this opening created the file (no journal was there before).
  [[nodiscard]] bool createdNow() const { return createdNow_; }
  [[nodiscard]] const std::string& path() const { return path_; }
  // The highest sequence given out so far (0 for none).
  [[nodiscard]] std::uint64_t lastSequence() const { return lastSequence_; }

  // The worker logged in; written into every entry from now on (empty: none).
  void setActor(std::string actor) { actor_ = std::move(actor); }
  // Called after each change is marked done (the sender's wake-up).
  void setOnDone(std::function<void()> listener) { onDone_ = std::move(listener); }

  // The entries still pending, in sequence order: at opening, those a kill left behind.
  [[nodiscard]] std::vector<Entry> pendingEntries();

  // Writes change as a pending entry with the next sequence, the clock's time and the actor, and
  // waits until it is on the disk. Returns its sequence. Throws JournalError when it cannot be
  // written (the file is then as before). A change marked done or dropped that could not be
  // marked then is marked first.
  std::uint64_t begin(Entry change);
  // Marks the pending entry done; then the done listener.
  // Throws JournalError when the mark cannot be written (the entry stays pending; the next
  // begin() tries again, and the recovery settles it at the next start).
  void done(std::uint64_t sequence);
  // Marks the pending entry dropped (its change never reached the table). Throws JournalError.
  void drop(std::uint64_t sequence);
  // Writes the changes as done entries with the next sequences, all with one wait for the disk
  // (the baseline of tables that existed before the journal). Throws JournalError.
  void appendDone(std::vector<Entry> changes);

  // Drops the entries that concern counting records removed by the purges after them (their
  // numbers followed through every purge since), and the dropped entries. With a server
  // configured, no entry above the acknowledged position (readAcknowledged) leaves. The kept
  // entries keep their sequences and bytes. The new file is written beside the journal, synced,
  // and renamed over it. Throws JournalError; the journal is then as before.
  void compact(bool serverConfigured);

 private:
  void openFile();
  void writeState(std::uint64_t sequence, EntryState state);
  void settleUnmarked();
  std::uint64_t appendBytes(const std::vector<std::uint8_t>& bytes);
  // Throws JournalError: pattern with the journal's path for "%s", then the reason.
  [[noreturn]] void fail(std::string_view pattern, const std::exception& reason) const;

  storage::FileSystem& files_;
  std::string directory_;
  std::string path_;
  Clock clock_;
  std::unique_ptr<storage::File> file_;
  JournalHeader header_;
  std::uint64_t end_ = 0;
  std::uint64_t lastSequence_ = 0;
  bool createdNow_ = false;
  std::string actor_;
  std::function<void()> onDone_;
  // Where each pending entry starts in the file.
  std::map<std::uint64_t, std::uint64_t> pending_;
  // A mark that could not be written when asked (written before the next entry).
  std::optional<std::pair<std::uint64_t, EntryState>> unmarked_;
};

}  // namespace zoren::journal
