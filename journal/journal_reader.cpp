#include "journal/journal_reader.h"

#include "journal/journal_error.h"
#include "journal/journal_format.h"

#include <charconv>
#include <utility>

namespace zoren::journal {
namespace {

// The real disk's directory with a trailing '/'.
std::string withSeparator(std::string directory) {
  if (!directory.empty() && directory.back() != '/') directory += '/';
  return directory;
}

}  // namespace

JournalReader::JournalReader(std::string programDirectory)
    : JournalReader(storage::diskFileSystem(), std::move(programDirectory)) {}

JournalReader::JournalReader(storage::FileSystem& files, std::string programDirectory)
    : files_(files), path_(withSeparator(std::move(programDirectory)) + kJournalFileName) {}

std::vector<Entry> JournalReader::readDone(std::uint64_t after, std::size_t max) {
  std::vector<Entry> entries;
  try {
    if (!files_.exists(path_)) return entries;
    const auto file = files_.open(path_, storage::FileAccess::ReadOnly);
    std::vector<std::uint8_t> head(kHeaderSize);
    head.resize(file->read(0, head));
    const JournalHeader header = decodeHeader(head, path_);
    if (!placed_ || header.generation != generation_ || after < sequenceBefore_) {
      generation_ = header.generation;
      offset_ = kHeaderSize;
      sequenceBefore_ = 0;
      placed_ = true;
    }
    EntryScanner scanner(*file, offset_);
    while (entries.size() < max) {
      auto raw = scanner.next();
      if (!raw || raw->state == EntryState::pending) break;
      offset_ = raw->end();
      sequenceBefore_ = raw->sequence;
      if (raw->state == EntryState::dropped || raw->sequence <= after) continue;
      auto entry = decodePayload(raw->payload());
      if (!entry)
        throw JournalError("Záznam " + std::to_string(raw->sequence) + " deníku změn " + path_ + " je poškozen.");
      entries.push_back(std::move(*entry));
    }
  } catch (const JournalError&) {
    throw;
  } catch (const std::exception& failure) {
    throw JournalError("Deník změn " + path_ + " nelze číst:\r" + failure.what());
  }
  return entries;
}

std::uint64_t readAcknowledged(const std::string& programDirectory) {
  return readAcknowledged(storage::diskFileSystem(), withSeparator(programDirectory));
}

void writeAcknowledged(const std::string& programDirectory, std::uint64_t sequence) {
  writeAcknowledged(storage::diskFileSystem(), withSeparator(programDirectory), sequence);
}

std::uint64_t readAcknowledged(storage::FileSystem& files, const std::string& programDirectory) {
  const std::string path = programDirectory + kAcknowledgedFileName;
  try {
    if (!files.exists(path)) return 0;
    const auto file = files.open(path, storage::FileAccess::ReadOnly);
    std::vector<std::uint8_t> bytes(32);
    bytes.resize(file->read(0, bytes));
    std::uint64_t sequence = 0;
    const char* text = reinterpret_cast<const char*>(bytes.data());
    const auto [end, error] = std::from_chars(text, text + bytes.size(), sequence);
    return error == std::errc() && end != text ? sequence : 0;
  } catch (const std::exception& failure) {
    throw JournalError("Potvrzenou pozici " + path + " nelze přečíst:\r" + failure.what());
  }
}

void writeAcknowledged(storage::FileSystem& files, const std::string& programDirectory, std::uint64_t sequence) {
  const std::string path = programDirectory + kAcknowledgedFileName;
  const std::string beside = path + ".new";
  const std::string text = std::to_string(sequence) + "\n";
  try {
    {
      const auto file = files.create(beside);
      file->write(0, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }
    files.rename(beside, path);
  } catch (const std::exception& failure) {
    throw JournalError("Potvrzenou pozici " + path + " nelze zapsat:\r" + failure.what());
  }
}

}  // namespace zoren::journal
