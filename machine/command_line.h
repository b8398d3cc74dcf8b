// Reading one command line that the console sent (CR LF already removed) the way the machine's
// firmware reads it. Three forms exist: a query ("P?" .. "L?", or "VER"), the reverse run "#",
// and assignments "<key>=<value>", one or more on a line. Assignments are usually separated by
// one space, but the jam wizard writes its channel resets back to back after a leading space
// (" R=UR=Z"), so the reader knows how wide each key's value is instead of splitting at spaces:
//
//   key                  value
//   M, R, K, F, L        one character
//   P, Q, N, O, C, J     a run of hexadecimal digits (1 to 8, either case)
//
// A line with anything else (an unknown key, a missing value, stray text) is not understood and
// is lost as a whole, as the machine loses a command it does not understand.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace zoren::machine {

enum class Query {
  ReverseTime,          // "P?"
  Capacities,           // "C?"
  Version,              // "VER"
  CoinValues,           // "J?"
  ReverseCurrentLimit,  // "Q?"
  Detect,               // "F?"
  SwitchOffDelay,       // "N?"
  JamTime,              // "O?"
  Keyboard,             // "L?"
};

struct Assignment {
  char key = 0;
  char symbol = 0;           // the value of a one-character key
  std::uint32_t number = 0;  // the value of a hexadecimal key

  friend bool operator==(const Assignment&, const Assignment&) = default;
};

struct CommandLine {
  enum class Kind { Blank, Query, Reverse, Assignments, NotUnderstood };

  Kind kind = Kind::Blank;
  Query query = Query::ReverseTime;     // when kind is Query
  std::vector<Assignment> assignments;  // when kind is Assignments, in line order
};

// Reads `line`. A line of spaces only is Blank; leading and trailing spaces never matter.
CommandLine parseCommandLine(std::string_view line);

}  // namespace zoren::machine
