// What the site's tools read from the central database: each console's state
// (`zoren-central status`) and the site's countings as the counting table's fields
// (`zoren-report sums --db`).
#pragma once

#include "central/connection.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zoren::central {

struct ConsoleState {
  std::string name;
  std::uint64_t position = 0;                 // the last journal sequence applied
  std::optional<std::int64_t> lastContactMs;  // ms since the Unix epoch, UTC
  std::optional<std::int64_t> lastEntryMs;    // when the last entry applied was made
  std::int64_t countings = 0;                 // its countings not deleted
  std::string latestDatPc;                    // "YYYY-MM-DD", empty when none
  std::string latestDatWorker;
};

// Every console of the site, by name.
std::vector<ConsoleState> consoleStates(Connection& connection);

// The consoles among `names` that the site does not know.
std::vector<std::string> unknownConsoles(Connection& connection, const std::vector<std::string>& names);

// Each counting not deleted of the consoles named (all when empty), by console and record:
// the counting table's fields in file order as TField::setAsString takes them (numbers as
// "123.45", dates "YYYY-MM-DD", logical "T"/"F", "" for none).
void forEachSiteCounting(Connection& connection, const std::vector<std::string>& consoles,
                         const std::function<void(const std::vector<std::string>& fields)>& counting);

}  // namespace zoren::central
