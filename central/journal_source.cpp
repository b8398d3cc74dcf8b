#include "central/journal_source.h"

namespace zoren::central {

JournalSource::JournalSource(std::string programDirectory)
    : directory_(std::move(programDirectory)), reader_(directory_) {
  if (!directory_.empty() && directory_.back() != '/') directory_ += '/';
}

std::vector<journal::Entry> JournalSource::readDone(std::uint64_t after, std::size_t max) {
  return reader_.readDone(after, max);
}

std::uint64_t JournalSource::acknowledged() { return journal::readAcknowledged(directory_); }

void JournalSource::acknowledge(std::uint64_t sequence) { journal::writeAcknowledged(directory_, sequence); }

std::unique_ptr<Sender> makeJournalSender(const CentralConfig& config, const std::string& programDirectory,
                                          SenderTiming timing) {
  return std::make_unique<Sender>(config, std::make_unique<JournalSource>(programDirectory), std::move(timing));
}

}  // namespace zoren::central
