// Journal::compact: which entries a purge lets go, and the new file written beside the journal.
#include "journal/journal.h"
#include "journal/journal_error.h"
#include "journal/journal_reader.h"

#include <algorithm>

namespace zoren::journal {
namespace {

constexpr const char* kReplacementSuffix = ".new";

// A purge's kept ranges with the new number of each range's first record.
class Renumbering {
 public:
  explicit Renumbering(const std::vector<std::pair<std::int32_t, std::int32_t>>& ranges) : ranges_(ranges) {
    std::int32_t next = 1;
    for (const auto& [first, last] : ranges_) {
      firstNumbers_.push_back(next);
      next += last - first + 1;
    }
  }
  // The record's number after the purge; 0 when the purge removed it.
  [[nodiscard]] std::int32_t newNumber(std::int32_t record) const {
    const auto after = std::upper_bound(ranges_.begin(), ranges_.end(), record,
                                        [](std::int32_t r, const auto& range) { return r < range.first; });
    if (after == ranges_.begin()) return 0;
    const auto range = std::prev(after);
    if (record > range->second) return 0;
    return firstNumbers_[static_cast<std::size_t>(range - ranges_.begin())] + (record - range->first);
  }

 private:
  std::vector<std::pair<std::int32_t, std::int32_t>> ranges_;
  std::vector<std::int32_t> firstNumbers_;
};

struct Listed {
  std::uint64_t sequence = 0;
  bool dropped = false;
  bool countingRecord = false;  // an entry on one counting record (not a purge)
  std::int32_t record = 0;
  std::size_t purgesBefore = 0;  // how many purges stand before it in the file
};

}  // namespace

void Journal::compact(bool serverConfigured) {
  settleUnmarked();
  const std::uint64_t bound = serverConfigured ? readAcknowledged(files_, directory_) : ~std::uint64_t{0};
  std::vector<Listed> listed;
  std::vector<Renumbering> purges;
  {
    EntryScanner scanner(*file_, kHeaderSize);
    while (auto raw = scanner.next()) {
      Listed item{raw->sequence, raw->state == EntryState::dropped, false, 0, purges.size()};
      // Only done entries count: a dropped purge never renumbered the table.
      if (const auto entry = raw->state == EntryState::done ? decodePayload(raw->payload()) : std::nullopt) {
        if (entry->operation == Operation::purge) {
          purges.emplace_back(entry->keptRanges);
        } else if (entry->table == Table::countings) {
          item.countingRecord = true;
          item.record = entry->record;
        }
      }
      listed.push_back(item);
    }
  }
  const auto leaves = [&](const Listed& item) {
    if (item.dropped) return true;  // never shipped
    if (item.sequence > bound) return false;
    if (!item.countingRecord) return false;
    std::int32_t record = item.record;
    for (std::size_t p = item.purgesBefore; p < purges.size() && record > 0; ++p) record = purges[p].newNumber(record);
    return record == 0;
  };

  const std::string replacement = path_ + kReplacementSuffix;
  try {
    {
      const auto out = files_.create(replacement);
      std::vector<std::uint8_t> bytes =
          encodeHeader({std::max(header_.sequenceFloor, lastSequence_), header_.generation + 1});
      std::uint64_t written = 0;
      EntryScanner scanner(*file_, kHeaderSize);
      for (const Listed& item : listed) {
        auto raw = scanner.next();
        if (!raw) break;
        if (!leaves(item)) bytes.insert(bytes.end(), raw->bytes.begin(), raw->bytes.end());
        if (bytes.size() >= (1u << 20)) {
          out->write(written, bytes);
          written += bytes.size();
          bytes.clear();
        }
      }
      out->write(written, bytes);
      out->flush();
    }
    file_.reset();
    files_.rename(replacement, path_);
  } catch (const std::exception& failure) {
    try {
      if (files_.exists(replacement)) files_.remove(replacement);
    } catch (const std::exception&) {
      // A stale replacement is written over by the next compaction.
    }
    if (!file_) openFile();
    fail("Deník změn %s nelze zkrátit", failure);
  }
  openFile();
}

}  // namespace zoren::journal
