// Where a sender takes a console's done journal entries from and where it keeps the position
// the server acknowledged. JournalSource (journal_source.h) reads the journal of a program
// directory; the load test gives each simulated console its own.
#pragma once

#include "journal/journal_entry.h"

#include <cstdint>
#include <vector>

namespace zoren::central {

class EntrySource {
 public:
  virtual ~EntrySource() = default;
  // The done entries with sequence > after, in order, at most max.
  virtual std::vector<journal::Entry> readDone(std::uint64_t after, std::size_t max) = 0;
  // The position the server last acknowledged; 0 when none.
  virtual std::uint64_t acknowledged() = 0;
  virtual void acknowledge(std::uint64_t sequence) = 0;
};

}  // namespace zoren::central
