#include "tests/support/sim_console.h"

#include "settings/settings_persistence.h"
#include "tests/support/operator_actions.h"

namespace zoren::testing {

// registry is built from clock and failingDisk, so they must be declared before it in the header;
// the clock takes only the calendar date of start.
SimConsole::SimConsole(const QDateTime& start, TablesOn tables)
    : scheduler(start),
      clock(storage::CivilDate{start.date().year(), start.date().month(), start.date().day()}),
      registry(tables == TablesOn::Disk ? storage::diskFileSystem() : failingDisk, clock) {
  // These values are written before start() so that the console finds them when it is built.
  store.setValue(settings::kMainWindowKey, QStringLiteral("start_Caption"), QStringLiteral("1"));
  store.setValue(settings::kSettingsKey, QStringLiteral("logfile_Checked"), QStringLiteral("True"));
}

SimConsole::~SimConsole() = default;

shell::Console& SimConsole::start() {
  // A second call replaces the console, destroying the previous one.
  console_ = std::make_unique<shell::Console>(shell::ConsolePlatform{scheduler, dialogs, port, store, registry,
                                                                     dir.path(), QSize(1024, 768),
                                                                     QLocale(QLocale::Czech, QLocale::CzechRepublic)});
  return *console_;
}

machine::Machine& SimConsole::attachMachine(machine::MachineBehaviour behaviour) {
  machine_ = std::make_unique<machine::Machine>(scheduler, behaviour);
  // The link joins the machine to port, the same port object the console receives in start.
  simLink_ = std::make_unique<machine::SimLink>(*machine_, port, scheduler);
  return *machine_;
}

void SimConsole::whenTrue(std::function<bool()> condition, std::function<void()> action) {
  zoren::testing::whenTrue(scheduler, std::move(condition), std::move(action));
}

}  // namespace zoren::testing
