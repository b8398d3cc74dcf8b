/*
 * Checks parseCommandLine, which sorts one command line into Query, Reverse, Blank, Assignments or
 * NotUnderstood. The tests are tables of lines with their expected results, each row under
 * SCOPED_TRACE so a failure names its line. Assignment lines are compared as ordered lists of key,
 * symbol and number triples.
 */
#include "machine/command_line.h"

#include <gtest/gtest.h>

namespace zoren::machine {
namespace {

using Kind = CommandLine::Kind;

// A symbol assignment carries its character with number 0 and a number assignment its value with
// symbol 0, so equality checks both fields exactly.
Assignment symbol(char key, char value) { return {key, value, 0}; }
Assignment number(char key, std::uint32_t value) { return {key, 0, value}; }

TEST(CommandLine, QueriesReverseAndBlankLines) {
  const struct {
    const char* line;
    Kind kind;
    Query query;
  } cases[] = {
      {"P?", Kind::Query, Query::ReverseTime},
      {"C?", Kind::Query, Query::Capacities},
      {"VER", Kind::Query, Query::Version},
      {"J?", Kind::Query, Query::CoinValues},
      {"Q?", Kind::Query, Query::ReverseCurrentLimit},
      {"F?", Kind::Query, Query::Detect},
      {"N?", Kind::Query, Query::SwitchOffDelay},
      {"O?", Kind::Query, Query::JamTime},
      {" L? ", Kind::Query, Query::Keyboard},
      {"#", Kind::Reverse, Query::ReverseTime},
      {"", Kind::Blank, Query::ReverseTime},
      {"   ", Kind::Blank, Query::ReverseTime},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const CommandLine command = parseCommandLine(c.line);
    EXPECT_EQ(command.kind, c.kind);
    // The query column is compared only for Query rows; " L? " shows spaces around a query are
    // accepted.
    if (c.kind == Kind::Query) {
      EXPECT_EQ(command.query, c.query);
    }
  }
}

// Numbers are hex of varying width: "0A" is 10, "96" is 150, "03E8" is 1000, five digits "11170"
// are 70000 and lower case "0a" is 10. Repeated keys such as R=1 R=S stay as separate entries in
// line order.
TEST(CommandLine, AssignmentsEveryFormTheConsoleSends) {
  const struct {
    const char* line;
    std::vector<Assignment> assignments;
  } cases[] = {
      {"M=1", {symbol('M', '1')}},
      {"R=S", {symbol('R', 'S')}},
      {"R=X", {symbol('R', 'X')}},
      {"L=0", {symbol('L', '0')}},
      {"P=0A", {number('P', 10)}},
      {"Q=96", {number('Q', 150)}},
      {"N=C8 O=32", {number('N', 200), number('O', 50)}},
      {"K=U R=1 R=S C=03E8 F=1 J=01",
       {symbol('K', 'U'), symbol('R', '1'), symbol('R', 'S'), number('C', 1000), symbol('F', '1'), number('J', 1)}},
      {"K=X R=1 R=S C=11170 F=0 J=0a",
       {symbol('K', 'X'), symbol('R', '1'), symbol('R', 'S'), number('C', 70000), symbol('F', '0'), number('J', 10)}},
      // The jam wizard's line: a leading space, then the channel resets back to back.
      {" R=UR=Z", {symbol('R', 'U'), symbol('R', 'Z')}},
      {" R=UR=VR=WR=XR=YR=Z",
       {symbol('R', 'U'), symbol('R', 'V'), symbol('R', 'W'), symbol('R', 'X'), symbol('R', 'Y'), symbol('R', 'Z')}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const CommandLine command = parseCommandLine(c.line);
    EXPECT_EQ(command.kind, Kind::Assignments);
    EXPECT_EQ(command.assignments, c.assignments);
  }
}

// One bad token loses the whole line, so "M=1 junk" drops a valid M=1; missing values, unknown or
// lower-case keys, too many digits and a trailing bare key all count as not understood.
TEST(CommandLine, WhatTheMachineDoesNotUnderstandIsLostWhole) {
  for (const char* line : {"OK", "M=", "M= ", "X=1", "P=", "P=G1", "P=123456789", "R=U R", "m=1", "P?x", "VERSION",
                           "M=1 junk", "=1", "M1"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(parseCommandLine(line).kind, Kind::NotUnderstood);
  }
}

}  // namespace
}  // namespace zoren::machine
