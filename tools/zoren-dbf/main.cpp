// zoren-dbf: a small tool for administrators and support to look into the console's dBase
// tables and index files, and to check and rebuild an index.
#include "storage/file.h"
#include "storage/messages.h"
#include "tools/zoren-dbf/commands.h"
#include "zoren_version.h"

#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kUsageError = 2;

constexpr const char* kUsage =
    "Usage: zoren-dbf COMMAND TABLE [ARGUMENTS]\n"
    "   or: zoren-dbf --help | --version\n"
    "\n"
    "Commands:\n"
    "  info TABLE                         header, fields, record count and date of last update\n"
    "  dump TABLE [--index INDEX]         records as CSV (UTF-8); the first column marks deleted\n"
    "                                     records with *; --index walks in the index's key order\n"
    "  check TABLE INDEX                  checks an index file against its table\n"
    "  reindex TABLE INDEX [--key FIELD]  builds an index file anew from the table; --key names\n"
    "                                     the key field of an index that does not exist yet\n"
    "\n"
    "INDEX is a file name in the table's folder or a path; \".NDX\" is added when it has no\n"
    "extension. Exit status: 0 done, 1 a file is damaged or could not be used, 2 wrong usage.\n";

int usageError(const std::string& message) {
  std::cerr << "zoren-dbf: " << message << "\n"
            << "Try 'zoren-dbf --help'.\n";
  return kUsageError;
}

// Splits the arguments after the command into positional ones and the value of one option.
bool parse(const std::vector<std::string>& args, const std::string& option, std::vector<std::string>& positional,
           std::optional<std::string>& value, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (!option.empty() && args[i] == option) {
      if (i + 1 >= args.size()) {
        error = option + " needs a value";
        return false;
      }
      value = args[++i];
    } else if (args[i].starts_with("--")) {
      error = "unknown option " + args[i];
      return false;
    } else {
      positional.push_back(args[i]);
    }
  }
  return true;
}

int run(const std::string& command, const std::vector<std::string>& args) {
  using namespace zoren::tools;
  auto& fs = zoren::storage::diskFileSystem();
  const std::string option = command == "dump" ? "--index" : command == "reindex" ? "--key" : "";
  std::size_t wanted = 0;
  if (command == "info" || command == "dump") wanted = 1;
  if (command == "check" || command == "reindex") wanted = 2;
  if (wanted == 0) return usageError("unknown command '" + command + "'");

  std::vector<std::string> positional;
  std::optional<std::string> value;
  std::string error;
  if (!parse(args, option, positional, value, error)) return usageError(error);
  if (positional.size() != wanted) return usageError("wrong number of arguments for " + command);

  if (command == "info") return runInfo(fs, positional[0], std::cout);
  if (command == "dump") return runDump(fs, positional[0], value, std::cout, std::cerr);
  if (command == "check") return runCheck(fs, positional[0], positional[1], std::cout, std::cerr);
  return runReindex(fs, positional[0], positional[1], value, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> all(argv + 1, argv + argc);
  if (all.empty()) return usageError("no command given");
  if (all[0] == "--help" || all[0] == "-h" || all[0] == "help") {
    std::cout << kUsage;
    return 0;
  }
  if (all[0] == "--version") {
    std::cout << "zoren-dbf " ZOREN_VERSION "\n";
    return 0;
  }
  try {
    const int status = run(all[0], std::vector<std::string>(all.begin() + 1, all.end()));
    std::cout.flush();
    return status;
  } catch (const zoren::storage::StorageError& error) {
    std::cout.flush();
    std::cerr << "zoren-dbf: " << error.what() << '\n';
    return 1;
  }
}
