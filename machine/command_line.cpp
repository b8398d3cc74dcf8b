/*
 * Compares the trimmed line exactly, case included, with "#" and then with the fixed query words;
 * anything else must read completely as assignments. readAssignments walks the text by position,
 * taking a key letter, '=', then a value whose width depends on the key, and it skips spaces only
 * between assignments. Any failure rejects the whole line; assignments already read are not kept.
 */
#include "machine/command_line.h"

#include <array>
#include <optional>
#include <utility>

namespace zoren::machine {

namespace {

constexpr std::array<std::pair<std::string_view, Query>, 9> kQueries = {{
    {"P?", Query::ReverseTime},
    {"C?", Query::Capacities},
    {"VER", Query::Version},
    {"J?", Query::CoinValues},
    {"Q?", Query::ReverseCurrentLimit},
    {"F?", Query::Detect},
    {"N?", Query::SwitchOffDelay},
    {"O?", Query::JamTime},
    {"L?", Query::Keyboard},
}};

constexpr std::string_view kSymbolKeys = "MRKFL";
constexpr std::string_view kHexKeys = "PQNOCJ";
constexpr std::size_t kMaxHexDigits = 8;

std::string_view trimSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::optional<unsigned> hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  return std::nullopt;
}

// Reads the assignments of `text` (already trimmed); nothing when any part is not understood.
std::optional<std::vector<Assignment>> readAssignments(std::string_view text) {
  std::vector<Assignment> assignments;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ') {
      ++at;
      continue;
    }
    // A key needs '=' and at least one value character after it, so a line ending in "R=" fails
    // here.
    if (at + 2 >= text.size() || text[at + 1] != '=') return std::nullopt;
    Assignment assignment;
    assignment.key = text[at];
    at += 2;
    if (kSymbolKeys.find(assignment.key) != std::string_view::npos) {
      // A space in the place of a one-character value means the value is missing, as in "R= U".
      if (text[at] == ' ') return std::nullopt;
      assignment.symbol = text[at++];
    } else if (kHexKeys.find(assignment.key) != std::string_view::npos) {
      std::size_t digits = 0;
      while (at < text.size()) {
        const auto digit = hexDigitValue(text[at]);
        // A character that is not a hex digit ends the value without error, so "C=10K=U" reads C
        // and then K.
        if (!digit) break;
        // Digits accumulate most significant first: "1F" gives 1, then 0x1F = 31.
        assignment.number = (assignment.number << 4) | *digit;
        ++at;
        ++digits;
      }
      // Nine or more digits would not fit in 32 bits, so for example "P=123456789" rejects the
      // line.
      if (digits == 0 || digits > kMaxHexDigits) return std::nullopt;
    } else {
      return std::nullopt;
    }
    assignments.push_back(assignment);
  }
  return assignments;
}

}  // namespace

CommandLine parseCommandLine(std::string_view line) {
  CommandLine command;
  const std::string_view text = trimSpaces(line);
  // A line of spaces only is already empty after trimming.
  if (text.empty()) return command;
  if (text == "#") {
    command.kind = CommandLine::Kind::Reverse;
    return command;
  }
  for (const auto& [word, query] : kQueries) {
    if (text == word) {
      command.kind = CommandLine::Kind::Query;
      command.query = query;
      return command;
    }
  }
  // The line was trimmed earlier, so a leading space as in " R=UR=Z" does not reach the reader.
  auto assignments = readAssignments(text);
  if (!assignments) {
    command.kind = CommandLine::Kind::NotUnderstood;
    return command;
  }
  command.kind = CommandLine::Kind::Assignments;
  command.assignments = std::move(*assignments);
  return command;
}

}  // namespace zoren::machine
