// The journal file `zmeny.jnl` in the program directory: a header, then entries one after the
// other, appended and never moved (a compaction writes a new file beside it and renames it).
// Numbers are little-endian.
//
// Header, 32 bytes:
//
//   | offset | size | content                                                              |
//   |--------|------|----------------------------------------------------------------------|
//   | 0      | 8    | "ZORENJNL"                                                           |
//   | 8      | 4    | format version: 1                                                    |
//   | 12     | 4    | zero                                                                 |
//   | 16     | 8    | sequence floor: every sequence given out before this file was written |
//   |        |      | is at or below it (0 for a new journal; a compaction keeps the        |
//   |        |      | highest sequence ever given here, so none is given twice)            |
//   | 24     | 8    | generation: 0 when created, one more with each compaction             |
//
// Entry, 16 bytes and its payload:
//
//   | offset | size | content                                                              |
//   |--------|------|----------------------------------------------------------------------|
//   | 0      | 4    | "ZJE1"                                                               |
//   | 4      | 4    | payload length n                                                     |
//   | 8      | 4    | CRC-32 (IEEE) of the payload                                         |
//   | 12     | 1    | state: 'P' pending, 'D' done, 'X' dropped (rewritten in place; not    |
//   |        |      | covered by the CRC)                                                  |
//   | 13     | 3    | zero                                                                 |
//   | 16     | n    | payload                                                              |
//
// Payload (a text is a 4-byte length and that many UTF-8 bytes):
//
//   | offset | size | content                                                              |
//   |--------|------|----------------------------------------------------------------------|
//   | 0      | 8    | sequence                                                             |
//   | 8      | 8    | time: ms since the Unix epoch, UTC (signed)                          |
//   | 16     | 1    | table: 0 countings, 1 sources, 2 workers                             |
//   | 17     | 1    | operation: 0 append, 1 edit, 2 remove, 3 purge                       |
//   | 18     | 1    | delete flag after the change: 0 or 1                                 |
//   | 19     | 1    | zero                                                                 |
//   | 20     | 4    | record number (signed)                                               |
//   | 24     | 4    | records before a purge (signed)                                      |
//   | 28     | 4    | number of fields f                                                   |
//   | 32     | 4    | number of kept ranges r                                              |
//   | 36     | ...  | actor (text); f times: name, old text, new text; r times: first and   |
//   |        |      | last record number (4 bytes each, signed)                            |
//
// An entry is written whole as pending and synced; the table is written and synced; then its state
// byte becomes 'D' (or 'X' when the table write failed), unsynced (see journal.h). A kill can leave a
// torn last entry (bytes that are not a whole entry with its CRC): opening for writing cuts the
// file there; a reader stops there.
#pragma once

#include "journal/journal_entry.h"
#include "storage/file.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zoren::journal {

inline constexpr const char* kJournalFileName = "zmeny.jnl";
inline constexpr const char* kAcknowledgedFileName = "zmeny.ack";

inline constexpr std::size_t kHeaderSize = 32;
inline constexpr std::size_t kEntryHeaderSize = 16;
inline constexpr std::size_t kStateOffset = 12;

enum class EntryState : std::uint8_t { pending = 'P', done = 'D', dropped = 'X' };

struct JournalHeader {
  std::uint64_t sequenceFloor = 0;
  std::uint64_t generation = 0;
};

std::vector<std::uint8_t> encodeHeader(const JournalHeader& header);
// Throws JournalError naming path when the bytes are not a journal header of this version.
JournalHeader decodeHeader(std::span<const std::uint8_t> bytes, const std::string& path);

// The whole entry (header and payload) in the given state.
std::vector<std::uint8_t> encodeEntry(const Entry& entry, EntryState state);
// The entry of a payload whose CRC was checked; nullopt when its fields do not fit its length.
std::optional<Entry> decodePayload(std::span<const std::uint8_t> payload);

std::uint32_t crc32(std::span<const std::uint8_t> bytes);

// One whole entry as found in the file.
struct RawEntry {
  std::uint64_t offset = 0;  // of its header in the file
  EntryState state = EntryState::pending;
  std::uint64_t sequence = 0;
  std::vector<std::uint8_t> bytes;  // header and payload
  [[nodiscard]] std::span<const std::uint8_t> payload() const {
    return std::span<const std::uint8_t>(bytes).subspan(kEntryHeaderSize);
  }
  [[nodiscard]] std::uint64_t end() const { return offset + bytes.size(); }
};

// Walks the entries of a journal file from an offset, reading it in large blocks.
class EntryScanner {
 public:
  EntryScanner(storage::File& file, std::uint64_t offset);
  // The next whole entry; nullopt at the end of the file, or at bytes that are not a whole entry
  // (torn() then tells).
  std::optional<RawEntry> next();
  // Where the next entry starts (after next() returned nullopt: where the whole entries end).
  [[nodiscard]] std::uint64_t offset() const { return offset_; }
  [[nodiscard]] bool torn() const { return torn_; }

 private:
  // Makes bytes [offset_, offset_ + count) available in block_; false when the file ends first.
  bool fill(std::size_t count);

  storage::File& file_;
  std::uint64_t size_;
  std::uint64_t offset_;
  std::uint64_t blockStart_ = 0;
  std::vector<std::uint8_t> block_;
  bool torn_ = false;
};

}  // namespace zoren::journal
