// zoren-central: the site's central database from the command line. `status` lists each console
// the database knows: when it was last in contact, the last journal sequence applied, when its
// last entry was made, and how far its countings reach (the latest day saved and the latest day
// of coin collection).
#include "central/connection.h"
#include "central/schema.h"
#include "central/site_records.h"
#include "zoren_version.h"

#include <ctime>
#include <iomanip>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int kShown = 0;
constexpr int kServerProblem = 1;
constexpr int kUsageError = 2;

constexpr const char* kUsage =
    "Usage: zoren-central status --db CONNINFO\n"
    "   or: zoren-central --help | --version\n"
    "\n"
    "Commands:\n"
    "  status        each console of the site's central database, one line each: its name,\n"
    "                its last contact with the server, its position (the last entry of its\n"
    "                journal the server applied), the time that entry was made, its\n"
    "                countings (not deleted), and how far its figures reach: the latest\n"
    "                DAT_PC (day saved) and DAT_WORKER (day of coin collection)\n"
    "    --db CONNINFO            the central database: a libpq connection string or URI,\n"
    "                             e.g. \"host=server dbname=zoren user=report\"; the password\n"
    "                             from PGPASSWORD or ~/.pgpass, as libpq takes it\n"
    "\n"
    "Times are local. Nothing in the database is changed.\n"
    "\n"
    "Exit status: 0 shown, 1 the database cannot be read (the message says why), 2 wrong usage.\n";

int usageError(const std::string& message) {
  std::cerr << "zoren-central: " << message << "\n"
            << "Try 'zoren-central --help'.\n";
  return kUsageError;
}

std::string localTime(const std::optional<std::int64_t>& ms) {
  if (!ms) return "-";
  const std::time_t seconds = static_cast<std::time_t>(*ms / 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

int status(const std::string& connection) {
  zoren::central::CentralConfig config;
  config.enabled = true;
  config.connection = connection;
  try {
    zoren::central::Connection server(config);
    const int found = zoren::central::schemaVersion(server);
    if (found == 0) {
      std::cout << "The database holds no console yet (no console has sent to it).\n";
      return kShown;
    }
    if (found > zoren::central::knownSchemaVersion()) {
      throw zoren::central::schemaNewerError(found, zoren::central::knownSchemaVersion());
    }
    const std::vector<zoren::central::ConsoleState> states = zoren::central::consoleStates(server);
    std::size_t width = 7;
    for (const auto& state : states) width = std::max(width, state.name.size());
    std::cout << std::left << std::setw(static_cast<int>(width)) << "console"
              << "  " << std::setw(19) << "last contact"
              << "  " << std::right << std::setw(10) << "position"
              << "  " << std::left << std::setw(19) << "last entry"
              << "  " << std::right << std::setw(9) << "countings"
              << "  " << std::left << std::setw(10) << "DAT_PC"
              << "  "
              << "DAT_WORKER"
              << "\n";
    for (const auto& state : states) {
      std::cout << std::left << std::setw(static_cast<int>(width)) << state.name << "  " << std::setw(19)
                << localTime(state.lastContactMs) << "  " << std::right << std::setw(10) << state.position << "  "
                << std::left << std::setw(19) << localTime(state.lastEntryMs) << "  " << std::right << std::setw(9)
                << state.countings << "  " << std::left << std::setw(10)
                << (state.latestDatPc.empty() ? "-" : state.latestDatPc) << "  "
                << (state.latestDatWorker.empty() ? "-" : state.latestDatWorker) << "\n";
    }
    if (states.empty()) std::cout << "(no console)\n";
    return kShown;
  } catch (const zoren::central::CentralError& error) {
    std::cerr << "zoren-central: " << error.what() << "\n";
    return kServerProblem;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return usageError("no command given");
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return kShown;
    }
  }
  if (args[0] == "--version") {
    std::cout << "zoren-central " ZOREN_VERSION "\n";
    return kShown;
  }
  if (args[0] != "status") return usageError("unknown command '" + args[0] + "'");
  std::string connection;
  bool given = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--db") {
      if (i + 1 >= args.size()) return usageError("--db needs a value");
      if (given) return usageError("--db given twice");
      connection = args[++i];
      given = true;
    } else {
      return usageError(args[i].starts_with("--") ? "unknown option " + args[i] : "unexpected argument " + args[i]);
    }
  }
  if (!given) return usageError("--db CONNINFO is missing");
  return status(connection);
}
