// zoren-machine: the machine stand-in on a pseudo-terminal, so the console can be run and tried
// without the coin sorter. It prints the slave path (the "serial port" to give the console) as
// the first line of its standard output, optionally links a fixed path to it, and runs until
// interrupted. While its motor runs it feeds coins in a random mix of channels.
#include "machine/demo_feed.h"
#include "machine/machine.h"
#include "machine/pty_server.h"
#include "platform/qt/qt_scheduler.h"
#include "zoren_version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using zoren::machine::DemoFeed;
using zoren::machine::Machine;
using zoren::machine::MachineBehaviour;
using zoren::machine::PtyServer;

struct Options {
  QString linkPath;
  double coinsPerSecond = 4.0;
  int coinsPerLoad = 300;
  int reportIntervalMs = 100;
  int overrun = 2;
  std::uint32_t seed = 0;
};

[[noreturn]] void fail(const QString& message) {
  std::fprintf(stderr, "zoren-machine: %s\n", qPrintable(message));
  std::exit(2);
}

Options parseOptions(const QCoreApplication& app) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Stands in for the ZOREN coin sorting machine on a pseudo-terminal. Prints the path of the\n"
      "terminal to open as the console's serial port, then serves until interrupted.");
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption link("link", "Also make PATH a symbolic link to the terminal.", "PATH");
  const QCommandLineOption rate("coins-per-second", "Coins fed while the motor runs (default 4).", "N", "4");
  const QCommandLineOption load("coins-per-load",
                                "Coins poured in when the motor starts with an empty feed; once they "
                                "have passed the machine counts out. 0: an endless feed (default 300).",
                                "N", "300");
  const QCommandLineOption pace("report-interval", "Milliseconds between count reports (default 100).", "MS", "100");
  const QCommandLineOption overrun("overrun", "Coins of a full hopper that still land after its stop (default 2).", "N",
                                   "2");
  const QCommandLineOption seed("seed", "Seed of the coin mix (default: random).", "N");
  parser.addOptions({link, rate, load, pace, overrun, seed});
  parser.process(app);

  Options options;
  bool ok = true;
  options.linkPath = parser.value(link);
  options.coinsPerSecond = parser.value(rate).toDouble(&ok);
  if (!ok || options.coinsPerSecond < 0) fail("--coins-per-second needs a number of 0 or more");
  options.coinsPerLoad = parser.value(load).toInt(&ok);
  if (!ok || options.coinsPerLoad < 0) fail("--coins-per-load needs a whole number of 0 or more");
  options.reportIntervalMs = parser.value(pace).toInt(&ok);
  if (!ok || options.reportIntervalMs < 1) fail("--report-interval needs a whole number of 1 or more");
  options.overrun = parser.value(overrun).toInt(&ok);
  if (!ok || options.overrun < 0) fail("--overrun needs a whole number of 0 or more");
  options.seed = parser.isSet(seed) ? parser.value(seed).toUInt(&ok) : std::random_device{}();
  if (!ok) fail("--seed needs a whole number");
  return options;
}

// A symbolic link from `linkPath` to the terminal, removed again when the program ends. An
// existing symbolic link is replaced; any other file is left alone and refused.
class TerminalLink {
 public:
  TerminalLink(const QString& linkPath, const QString& target) : path_(QFile::encodeName(linkPath)) {
    struct stat status {};
    if (::lstat(path_.constData(), &status) == 0) {
      if (!S_ISLNK(status.st_mode)) fail(linkPath + " exists and is not a symbolic link; not replaced");
      ::unlink(path_.constData());
    }
    if (::symlink(QFile::encodeName(target).constData(), path_.constData()) != 0) {
      fail("cannot make the link " + linkPath + ": " + QString::fromLocal8Bit(std::strerror(errno)));
    }
  }
  TerminalLink(const TerminalLink&) = delete;
  TerminalLink& operator=(const TerminalLink&) = delete;
  ~TerminalLink() { ::unlink(path_.constData()); }

 private:
  QByteArray path_;
};

// Ends the event loop on SIGINT and SIGTERM, so the link is removed on the way out. The handler
// only writes a byte to a socket; the loop does the rest.
int signalSockets[2] = {-1, -1};

void onSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(signalSockets[0], &byte, 1);
}

std::unique_ptr<QSocketNotifier> quitOnSignals() {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSockets) != 0) fail("socketpair failed");
  struct sigaction action {};
  action.sa_handler = onSignal;
  ::sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
  auto notifier = std::make_unique<QSocketNotifier>(signalSockets[1], QSocketNotifier::Read);
  QObject::connect(notifier.get(), &QSocketNotifier::activated, [] { QCoreApplication::quit(); });
  return notifier;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName("zoren-machine");
  QCoreApplication::setApplicationVersion(ZOREN_VERSION);
  const Options options = parseOptions(app);

  zoren::platform::QtScheduler scheduler;
  MachineBehaviour behaviour;
  behaviour.reportIntervalMs = options.reportIntervalMs;
  behaviour.fullHopperOverrun = options.overrun;
  Machine machine(scheduler, behaviour);
  DemoFeed feed(machine, options.coinsPerSecond, options.coinsPerLoad, options.seed);

  std::optional<PtyServer> server;
  try {
    server.emplace(machine);
  } catch (const std::exception& error) {
    fail(QString::fromLocal8Bit(error.what()));
  }
  std::optional<TerminalLink> link;
  if (!options.linkPath.isEmpty()) link.emplace(options.linkPath, server->slavePath());
  const auto signalNotifier = quitOnSignals();

  std::printf("%s\n", qPrintable(server->slavePath()));
  std::fflush(stdout);
  std::fprintf(stderr, "zoren-machine: serving on %s%s; Ctrl+C ends\n", qPrintable(server->slavePath()),
               link ? qPrintable(" (linked from " + options.linkPath + ")") : "");
  return QCoreApplication::exec();
}
