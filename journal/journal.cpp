#include "journal/journal.h"

#include "journal/journal_error.h"

#include <utility>

namespace zoren::journal {

std::string journalPath(const std::string& programDirectory) { return programDirectory + kJournalFileName; }

Journal::Journal(storage::FileSystem& files, const std::string& programDirectory, Clock clock)
    : files_(files), directory_(programDirectory), path_(journalPath(programDirectory)), clock_(std::move(clock)) {
  openFile();
}

Journal::~Journal() = default;

void Journal::fail(std::string_view pattern, const std::exception& reason) const {
  throw JournalError(storage::formatMessage(pattern, {path_}) + ":\r" + reason.what());
}

void Journal::openFile() {
  file_.reset();
  pending_.clear();
  try {
    if (!files_.exists(path_)) {
      files_.create(path_);
      createdNow_ = true;
    }
    file_ = files_.open(path_, storage::FileAccess::ReadWrite);
    if (file_->size() < kHeaderSize) {
      // New, or created by a start that was killed before its header was on the disk.
      file_->write(0, encodeHeader({}));
      file_->flush();
      createdNow_ = true;
    }
    std::vector<std::uint8_t> head(kHeaderSize);
    head.resize(file_->read(0, head));
    header_ = decodeHeader(head, path_);
    lastSequence_ = header_.sequenceFloor;
    EntryScanner scanner(*file_, kHeaderSize);
    while (auto entry = scanner.next()) {
      lastSequence_ = std::max(lastSequence_, entry->sequence);
      if (entry->state == EntryState::pending) pending_[entry->sequence] = entry->offset;
    }
    end_ = scanner.offset();
    if (file_->size() != end_) {
      file_->setSize(end_);  // the torn tail a kill left
      file_->flush();
    }
  } catch (const JournalError&) {
    throw;
  } catch (const std::exception& failure) {
    fail("Deník změn %s nelze otevřít", failure);
  }
}

std::vector<Entry> Journal::pendingEntries() {
  std::vector<Entry> entries;
  for (const auto& [sequence, offset] : pending_) {
    EntryScanner scanner(*file_, offset);
    if (auto raw = scanner.next()) {
      if (auto entry = decodePayload(raw->payload())) entries.push_back(std::move(*entry));
    }
  }
  return entries;
}

std::uint64_t Journal::appendBytes(const std::vector<std::uint8_t>& bytes) {
  const std::uint64_t at = end_;
  try {
    file_->write(at, bytes);
    file_->flush();
  } catch (const std::exception& failure) {
    try {
      file_->setSize(at);  // a part written stays a torn tail otherwise: cut at the next start
    } catch (const std::exception&) {
      // Left for the next start, which cuts the torn tail.
    }
    fail("Změnu nelze zapsat do deníku změn %s", failure);
  }
  end_ = at + bytes.size();
  return at;
}

void Journal::settleUnmarked() {
  if (!unmarked_) return;
  const auto [sequence, state] = *unmarked_;
  writeState(sequence, state);
  unmarked_.reset();
}

std::uint64_t Journal::begin(Entry change) {
  settleUnmarked();
  change.sequence = lastSequence_ + 1;
  change.timeMs = clock_();
  change.actor = actor_;
  const std::uint64_t at = appendBytes(encodeEntry(change, EntryState::pending));
  lastSequence_ = change.sequence;
  pending_[change.sequence] = at;
  return change.sequence;
}

void Journal::writeState(std::uint64_t sequence, EntryState state) {
  const auto found = pending_.find(sequence);
  if (found == pending_.end()) return;
  const std::uint8_t mark = static_cast<std::uint8_t>(state);
  try {
    file_->write(found->second + kStateOffset, std::span<const std::uint8_t>(&mark, 1));
  } catch (const std::exception& failure) {
    unmarked_ = {sequence, state};
    fail("Změnu nelze označit v deníku změn %s", failure);
  }
  pending_.erase(found);
}

void Journal::done(std::uint64_t sequence) {
  writeState(sequence, EntryState::done);
  if (onDone_) onDone_();
}

void Journal::drop(std::uint64_t sequence) { writeState(sequence, EntryState::dropped); }

void Journal::appendDone(std::vector<Entry> changes) {
  if (changes.empty()) return;
  settleUnmarked();
  std::vector<std::uint8_t> bytes;
  std::uint64_t sequence = lastSequence_;
  for (Entry& change : changes) {
    change.sequence = ++sequence;
    change.timeMs = clock_();
    change.actor = actor_;
    const std::vector<std::uint8_t> entry = encodeEntry(change, EntryState::done);
    bytes.insert(bytes.end(), entry.begin(), entry.end());
  }
  appendBytes(bytes);
  lastSequence_ = sequence;
  if (onDone_) onDone_();
}

}  // namespace zoren::journal
