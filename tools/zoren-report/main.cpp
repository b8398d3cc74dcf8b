// zoren-report: the console's reports without the console, for administrators who want them from
// a script or a scheduled job (a monthly PDF for the accountant). It reads the counting table of
// the console's program directory, or the site's central database, and writes the report with the
// console's own report logic and renderer.
#include "tools/zoren-report/report_commands.h"
#include "zoren_version.h"

#include <QGuiApplication>

#include <algorithm>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

using zoren::tools::kUsageError;

constexpr const char* kUsage =
    "Usage: zoren-report sums DIR --from DATE --to DATE [--detail] [--columns N | --page-per-source] --pdf FILE\n"
    "   or: zoren-report sums --db CONNINFO [--console NAME ...] --from DATE --to DATE [--detail]\n"
    "                         [--columns N | --page-per-source] --pdf FILE\n"
    "   or: zoren-report count-sheet DIR [--record N] --pdf FILE\n"
    "   or: zoren-report --help | --version\n"
    "\n"
    "Commands:\n"
    "  sums          the sum report (\"Součet počítání dle jednotlivých automatů\"): the correct\n"
    "                countings whose date of coin collection lies from DATE to DATE (both\n"
    "                included), per coin source and in all, on US Letter pages\n"
    "    --from DATE, --to DATE   the interval, DATE written YYYY-MM-DD\n"
    "    --detail                 one line per counting (\"Detailní rozpis\")\n"
    "    --columns N              print in N columns, 1 to 3 (default 1)\n"
    "    --page-per-source        each source on a page of its own (not with --columns)\n"
    "    --db CONNINFO            the site's report instead: the countings every console sent\n"
    "                             to the central database CONNINFO (a libpq connection string\n"
    "                             or URI, e.g. \"host=server dbname=zoren user=report\"; the\n"
    "                             password from PGPASSWORD or ~/.pgpass, as libpq takes it),\n"
    "                             sources grouped across consoles, with a line naming the\n"
    "                             consoles and the time of each one's last entry\n"
    "    --console NAME           only this console (repeat for more); default: every console\n"
    "  count-sheet   reprints a stored count sheet (\"Předávací protokol mincí\") with the\n"
    "                console's settings (company, account number, currency)\n"
    "    --record N               the count sheet in record N of the counting table\n"
    "                             (record order, from 1); default: the newest count sheet\n"
    "\n"
    "DIR is the console's program directory; only its counting table (zoredata.dbf) is read,\n"
    "and nothing in DIR is written. The sum report orders the table by source with an index\n"
    "built anew for each run in a temporary folder (TMPDIR, else /tmp).\n"
    "--pdf FILE is the PDF file to write (replaced when it is a PDF). A table or index file of\n"
    "DIR, or any other existing file that is not a PDF, is refused.\n"
    "\n"
    "Exit status: 0 written, 1 a table is missing or damaged or holds nothing to print, or the\n"
    "central database cannot be read (the message says which), 2 wrong usage (a refused\n"
    "--pdf FILE included).\n";

int usageError(const std::string& message) {
  std::cerr << "zoren-report: " << message << "\n"
            << "Try 'zoren-report --help'.\n";
  return kUsageError;
}

struct Arguments {
  std::vector<std::string> positional;
  std::map<std::string, std::string> values;              // options with a value
  std::map<std::string, std::vector<std::string>> lists;  // options that may be repeated
  std::map<std::string, bool> flags;                      // options without one
};

// Splits the arguments after the command; `valued`, `repeated` and `flags` name the options it
// takes. Without `withoutDirectory`, exactly one DIR is wanted; with it (true), none.
bool parse(const std::vector<std::string>& args, const std::vector<std::string>& valued,
           const std::vector<std::string>& flags, Arguments& parsed, std::string& error,
           const std::vector<std::string>& repeated = {}, bool withoutDirectory = false) {
  const auto among = [](const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (among(repeated, arg)) {
      if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return false;
      }
      parsed.lists[arg].push_back(args[++i]);
    } else if (among(valued, arg)) {
      if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return false;
      }
      if (parsed.values.contains(arg)) {
        error = arg + " given twice";
        return false;
      }
      parsed.values[arg] = args[++i];
    } else if (among(flags, arg)) {
      parsed.flags[arg] = true;
    } else if (arg.starts_with("--")) {
      error = "unknown option " + arg;
      return false;
    } else {
      parsed.positional.push_back(arg);
    }
  }
  if (withoutDirectory) {
    if (!parsed.positional.empty()) {
      error = "DIR and --db exclude each other";
      return false;
    }
  } else if (parsed.positional.size() != 1) {
    error = parsed.positional.empty() ? "DIR is missing" : "more than one DIR given";
    return false;
  }
  if (!parsed.values.contains("--pdf")) {
    error = "--pdf FILE is missing";
    return false;
  }
  return true;
}

bool parseDate(const std::string& text, QDate& date) {
  date = QDate::fromString(QString::fromStdString(text), QStringLiteral("yyyy-MM-dd"));
  return date.isValid();
}

bool parseWhole(const std::string& text, int& number) {
  bool ok = false;
  number = QString::fromStdString(text).toInt(&ok);
  return ok;
}

int runSums(const std::vector<std::string>& args) {
  Arguments parsed;
  std::string error;
  const bool site = std::find(args.begin(), args.end(), "--db") != args.end();
  if (!parse(args, {"--from", "--to", "--columns", "--pdf", "--db"}, {"--detail", "--page-per-source"}, parsed, error,
             site ? std::vector<std::string>{"--console"} : std::vector<std::string>{}, site)) {
    return usageError(error);
  }
  zoren::reports::SumReportOptions options;
  if (!parsed.values.contains("--from") || !parsed.values.contains("--to"))
    return usageError("--from and --to are needed");
  if (!parseDate(parsed.values["--from"], options.from)) return usageError("--from is not a date YYYY-MM-DD");
  if (!parseDate(parsed.values["--to"], options.to)) return usageError("--to is not a date YYYY-MM-DD");
  if (options.from > options.to) return usageError("--from is after --to");
  options.detail = parsed.flags["--detail"];
  options.pagePerSource = parsed.flags["--page-per-source"];
  if (parsed.values.contains("--columns")) {
    if (options.pagePerSource) return usageError("--columns and --page-per-source exclude each other");
    if (!parseWhole(parsed.values["--columns"], options.columns) || options.columns < 1 || options.columns > 3) {
      return usageError("--columns takes 1, 2 or 3");
    }
  }
  if (site) {
    return zoren::tools::runSiteSums(parsed.values["--db"], parsed.lists["--console"], options,
                                     QString::fromStdString(parsed.values["--pdf"]), std::cout, std::cerr);
  }
  return zoren::tools::runSums(QString::fromStdString(parsed.positional[0]), options,
                               QString::fromStdString(parsed.values["--pdf"]), std::cout, std::cerr);
}

int runCountSheet(const std::vector<std::string>& args) {
  Arguments parsed;
  std::string error;
  if (!parse(args, {"--record", "--pdf"}, {}, parsed, error)) return usageError(error);
  std::optional<int> record;
  if (parsed.values.contains("--record")) {
    int number = 0;
    if (!parseWhole(parsed.values["--record"], number) || number < 1) {
      return usageError("--record takes a record number from 1");
    }
    record = number;
  }
  return zoren::tools::runCountSheet(QString::fromStdString(parsed.positional[0]), record,
                                     QString::fromStdString(parsed.values["--pdf"]), std::cout, std::cerr);
}

// Qt's note that a runtime directory is missing (as under cron) says nothing to the tool's users
// and would turn every scheduled run into mail; every other message of Qt goes to stderr.
void quietRuntimeDirectoryNote(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR"))) return;
  std::cerr << qFormatLogMessage(type, context, message).toStdString() << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> all(argv + 1, argv + argc);
  if (all.empty()) return usageError("no command given");
  if (std::find(all.begin(), all.end(), "--help") != all.end() || all[0] == "-h") {
    std::cout << kUsage;
    return 0;
  }
  if (all[0] == "--version") {
    std::cout << "zoren-report " ZOREN_VERSION "\n";
    return 0;
  }
  if (all[0] != "sums" && all[0] != "count-sheet") return usageError("unknown command '" + all[0] + "'");
  // Fonts and the PDF writer need a GUI application; the tool never shows a window.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(quietRuntimeDirectoryNote);
  QGuiApplication application(argc, argv);
  const std::vector<std::string> args(all.begin() + 1, all.end());
  return all[0] == "sums" ? runSums(args) : runCountSheet(args);
}
