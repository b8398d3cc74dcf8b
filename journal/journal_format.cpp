#include "journal/journal_format.h"

#include "journal/journal_error.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace zoren::journal {
namespace {

constexpr std::array<std::uint8_t, 8> kMagic = {'Z', 'O', 'R', 'E', 'N', 'J', 'N', 'L'};
constexpr std::array<std::uint8_t, 4> kEntryMarker = {'Z', 'J', 'E', '1'};
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kPayloadFixedSize = 36;
// An entry's payload is never larger: a guard against a damaged length.
constexpr std::uint32_t kMaxPayload = 16u << 20;
constexpr std::size_t kBlockSize = 256 * 1024;

class Writer {
 public:
  void u8(std::uint8_t value) { bytes_.push_back(value); }
  void u32(std::uint32_t value) { little(value, 4); }
  void u64(std::uint64_t value) { little(value, 8); }
  void text(const std::string& value) {
    u32(static_cast<std::uint32_t>(value.size()));
    bytes_.insert(bytes_.end(), value.begin(), value.end());
  }
  std::vector<std::uint8_t>& bytes() { return bytes_; }

 private:
  void little(std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  std::vector<std::uint8_t> bytes_;
};

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t number(std::size_t width) {
    if (!has(width)) return 0;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) value |= std::uint64_t{bytes_[at_ + i]} << (8 * i);
    at_ += width;
    return value;
  }
  std::string text() {
    const auto length = static_cast<std::size_t>(number(4));
    if (!has(length)) return {};
    std::string value(reinterpret_cast<const char*>(bytes_.data() + at_), length);
    at_ += length;
    return value;
  }
  [[nodiscard]] bool ok() const { return ok_; }
  [[nodiscard]] bool atEnd() const { return at_ == bytes_.size(); }

 private:
  bool has(std::size_t count) {
    if (ok_ && bytes_.size() - at_ >= count) return true;
    ok_ = false;
    return false;
  }
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

std::uint64_t little(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t width) {
  Reader reader(bytes.subspan(offset, width));
  return reader.number(width);
}

const std::array<std::uint32_t, 256>& crcTable() {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> values{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int bit = 0; bit < 8; ++bit) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      values[i] = c;
    }
    return values;
  }();
  return table;
}

bool knownState(std::uint8_t state) {
  return state == static_cast<std::uint8_t>(EntryState::pending) ||
         state == static_cast<std::uint8_t>(EntryState::done) ||
         state == static_cast<std::uint8_t>(EntryState::dropped);
}

}  // namespace

std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (const std::uint8_t byte : bytes) c = crcTable()[(c ^ byte) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::vector<std::uint8_t> encodeHeader(const JournalHeader& header) {
  Writer writer;
  for (const std::uint8_t byte : kMagic) writer.u8(byte);
  writer.u32(kVersion);
  writer.u32(0);
  writer.u64(header.sequenceFloor);
  writer.u64(header.generation);
  return std::move(writer.bytes());
}

JournalHeader decodeHeader(std::span<const std::uint8_t> bytes, const std::string& path) {
  if (bytes.size() < kHeaderSize || !std::equal(kMagic.begin(), kMagic.end(), bytes.begin()) ||
      little(bytes, 8, 4) != kVersion) {
    throw JournalError("Soubor " + path + " není deník změn této verze programu.");
  }
  return {little(bytes, 16, 8), little(bytes, 24, 8)};
}

std::vector<std::uint8_t> encodeEntry(const Entry& entry, EntryState state) {
  Writer payload;
  payload.u64(entry.sequence);
  payload.u64(static_cast<std::uint64_t>(entry.timeMs));
  payload.u8(static_cast<std::uint8_t>(entry.table));
  payload.u8(static_cast<std::uint8_t>(entry.operation));
  payload.u8(entry.deleted ? 1 : 0);
  payload.u8(0);
  payload.u32(static_cast<std::uint32_t>(entry.record));
  payload.u32(static_cast<std::uint32_t>(entry.recordsBefore));
  payload.u32(static_cast<std::uint32_t>(entry.fields.size()));
  payload.u32(static_cast<std::uint32_t>(entry.keptRanges.size()));
  payload.text(entry.actor);
  for (const FieldValue& field : entry.fields) {
    payload.text(field.name);
    payload.text(field.oldText);
    payload.text(field.newText);
  }
  for (const auto& [first, last] : entry.keptRanges) {
    payload.u32(static_cast<std::uint32_t>(first));
    payload.u32(static_cast<std::uint32_t>(last));
  }
  const std::vector<std::uint8_t>& body = payload.bytes();
  Writer whole;
  for (const std::uint8_t byte : kEntryMarker) whole.u8(byte);
  whole.u32(static_cast<std::uint32_t>(body.size()));
  whole.u32(crc32(body));
  whole.u8(static_cast<std::uint8_t>(state));
  whole.u8(0);
  whole.u8(0);
  whole.u8(0);
  whole.bytes().insert(whole.bytes().end(), body.begin(), body.end());
  return std::move(whole.bytes());
}

std::optional<Entry> decodePayload(std::span<const std::uint8_t> payload) {
  if (payload.size() < kPayloadFixedSize) return std::nullopt;
  Reader reader(payload);
  Entry entry;
  entry.sequence = reader.number(8);
  entry.timeMs = static_cast<std::int64_t>(reader.number(8));
  const auto table = reader.number(1);
  const auto operation = reader.number(1);
  entry.deleted = reader.number(1) != 0;
  reader.number(1);
  entry.record = static_cast<std::int32_t>(reader.number(4));
  entry.recordsBefore = static_cast<std::int32_t>(reader.number(4));
  const std::uint64_t fields = reader.number(4);
  const std::uint64_t ranges = reader.number(4);
  if (table > static_cast<std::uint8_t>(Table::workers) || operation > static_cast<std::uint8_t>(Operation::purge)) {
    return std::nullopt;
  }
  entry.table = static_cast<Table>(table);
  entry.operation = static_cast<Operation>(operation);
  entry.actor = reader.text();
  // Each field takes at least 12 bytes and each range 8: a count beyond that is damage.
  if (fields > payload.size() / 12 || ranges > payload.size() / 8) return std::nullopt;
  entry.fields.reserve(static_cast<std::size_t>(fields));
  for (std::uint64_t i = 0; i < fields && reader.ok(); ++i) {
    FieldValue field;
    field.name = reader.text();
    field.oldText = reader.text();
    field.newText = reader.text();
    entry.fields.push_back(std::move(field));
  }
  for (std::uint64_t i = 0; i < ranges && reader.ok(); ++i) {
    const auto first = static_cast<std::int32_t>(reader.number(4));
    const auto last = static_cast<std::int32_t>(reader.number(4));
    entry.keptRanges.emplace_back(first, last);
  }
  if (!reader.ok() || !reader.atEnd()) return std::nullopt;
  return entry;
}

EntryScanner::EntryScanner(storage::File& file, std::uint64_t offset)
    : file_(file), size_(file.size()), offset_(offset) {}

bool EntryScanner::fill(std::size_t count) {
  if (size_ - std::min(size_, offset_) < count) return false;
  if (offset_ >= blockStart_ && offset_ + count <= blockStart_ + block_.size()) return true;
  const std::uint64_t length = std::min<std::uint64_t>(std::max(count, kBlockSize), size_ - offset_);
  block_.resize(static_cast<std::size_t>(length));
  blockStart_ = offset_;
  if (file_.read(offset_, block_) != block_.size()) {
    block_.clear();
    return false;
  }
  return true;
}

std::optional<RawEntry> EntryScanner::next() {
  if (torn_ || offset_ >= size_) return std::nullopt;
  torn_ = true;
  if (!fill(kEntryHeaderSize)) return std::nullopt;
  const auto head = std::span<const std::uint8_t>(block_).subspan(static_cast<std::size_t>(offset_ - blockStart_));
  const std::uint64_t payloadSize = little(head, 4, 4);
  if (!std::equal(kEntryMarker.begin(), kEntryMarker.end(), head.begin()) || payloadSize > kMaxPayload ||
      !knownState(head[kStateOffset])) {
    return std::nullopt;
  }
  const auto total = static_cast<std::size_t>(kEntryHeaderSize + payloadSize);
  if (!fill(total)) return std::nullopt;
  const auto bytes =
      std::span<const std::uint8_t>(block_).subspan(static_cast<std::size_t>(offset_ - blockStart_), total);
  const auto payload = bytes.subspan(kEntryHeaderSize);
  if (crc32(payload) != little(bytes, 8, 4) || payload.size() < 8) return std::nullopt;
  RawEntry entry;
  entry.offset = offset_;
  entry.state = static_cast<EntryState>(bytes[kStateOffset]);
  entry.sequence = little(payload, 0, 8);
  entry.bytes.assign(bytes.begin(), bytes.end());
  offset_ += total;
  torn_ = false;
  return entry;
}

}  // namespace zoren::journal
