// The whole console on the simulated platform, past its first run, its serial port joined to the
// machine stand-in, its tables as real files in a program directory of its own.
#pragma once

#include "tests/support/sim_console.h"
#include "tests/support/transfer_log_lines.h"

#include <string>
#include <vector>

namespace zoren::shell::testing {

class ConsoleRig : public zoren::testing::SimConsole {
 public:
  ConsoleRig() : SimConsole(QDateTime(QDate(2026, 12, 7), QTime(7, 30))) {}

  // Logs in once the login window is up.
  void logInWhenAsked(const QString& worker, const QString& password) {
    whenTrue([this] { return console().vstup().visible(); },
             [this, worker, password] {
               if (!worker.isEmpty()) console().vstup().pickWorker(worker);
               console().vstup().setPassword(password);
               console().vstup().BitBtn1Click();
             });
  }

  // The commands the machine received since the last look.
  std::vector<std::string> commandsSinceLastLook() {
    const auto& all = machine.commandLog();
    std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(commandsSeen), all.end());
    commandsSeen = all.size();
    return fresh;
  }

  [[nodiscard]] QStringList logLines() const { return zoren::testing::transferLogLines(dir.path()); }

  machine::Machine& machine = attachMachine([] {
    machine::MachineBehaviour behaviour;
    behaviour.fullHopperOverrun = 2;
    return behaviour;
  }());
  std::size_t commandsSeen = 0;
};

}  // namespace zoren::shell::testing
