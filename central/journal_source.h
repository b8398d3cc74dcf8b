// A console's journal as the sender's entry source: the done entries of `zmeny.jnl` in the
// program directory (journal::JournalReader, its own handle, safe beside the console's writer)
// and the acknowledged position in `zmeny.ack`.
#pragma once

#include "central/entry_source.h"
#include "central/sender.h"
#include "journal/journal_reader.h"

#include <memory>
#include <string>

namespace zoren::central {

class JournalSource : public EntrySource {
 public:
  explicit JournalSource(std::string programDirectory);

  std::vector<journal::Entry> readDone(std::uint64_t after, std::size_t max) override;
  std::uint64_t acknowledged() override;
  void acknowledge(std::uint64_t sequence) override;

 private:
  std::string directory_;
  journal::JournalReader reader_;
};

// The console's sender: its journal in programDirectory pushed as `config` says (not started).
std::unique_ptr<Sender> makeJournalSender(const CentralConfig& config, const std::string& programDirectory,
                                          SenderTiming timing = {});

}  // namespace zoren::central
