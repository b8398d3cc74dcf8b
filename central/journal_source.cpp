#include "central/journal_source.h"

namespace zoren::central {

JournalSource::JournalSource(std::string programDirectory)
    : directory_(std::move(programDirectory)),
      cursors_{{journal::JournalReader(directory_), 0}, {journal::JournalReader(directory_), 0}} {
  if (!directory_.empty() && directory_.back() != '/') directory_ += '/';
}

std::vector<journal::Entry> JournalSource::readDone(std::uint64_t after, std::size_t max) {
  std::size_t which = 1 - lastUsed_;
  if (cursors_[0].next == after) which = 0;
  if (cursors_[1].next == after) which = 1;
  Cursor& cursor = cursors_[which];
  lastUsed_ = which;
  std::vector<journal::Entry> entries = cursor.reader.readDone(after, max);
  cursor.next = entries.empty() ? after : entries.back().sequence;
  return entries;
}

std::uint64_t JournalSource::acknowledged() { return journal::readAcknowledged(directory_); }

void JournalSource::acknowledge(std::uint64_t sequence) { journal::writeAcknowledged(directory_, sequence); }

std::unique_ptr<Sender> makeJournalSender(const CentralConfig& config, const std::string& programDirectory,
                                          SenderTiming timing) {
  return std::make_unique<Sender>(config, std::make_unique<JournalSource>(programDirectory), std::move(timing));
}

}  // namespace zoren::central
