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

// The sender reads at two places of the journal (where its queue ends, and further on where it
// only counts what waits), so the source keeps two readers, each reading on from where it
// stopped; a read at a third place takes the reader used less recently.
class JournalSource : public EntrySource {
 public:
  explicit JournalSource(std::string programDirectory);

  std::vector<journal::Entry> readDone(std::uint64_t after, std::size_t max) override;
  std::uint64_t acknowledged() override;
  void acknowledge(std::uint64_t sequence) override;

 private:
  struct Cursor {
    journal::JournalReader reader;
    std::uint64_t next = 0;  // the `after` that continues where it stopped
  };

  std::string directory_;
  Cursor cursors_[2];
  std::size_t lastUsed_ = 0;
};

// The console's sender: its journal in programDirectory pushed as `config` says (not started).
std::unique_ptr<Sender> makeJournalSender(const CentralConfig& config, const std::string& programDirectory,
                                          SenderTiming timing = {});

}  // namespace zoren::central
