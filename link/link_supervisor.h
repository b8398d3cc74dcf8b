// The link's life, as the main window runs it: the port's after-open and after-close effects,
// the first-run port set-up, opening the link at the first show with the start-up queries and
// the sum check (`CheckLink`), the link watchdog `Timer1`, and the main menu's link commands
// "Komunikace" and `spojeni` ("Odpojit"), whose caption it holds. It owns the logic of the
// communication window and of the query window.
//
// While the first-run marker is "0" the port's events touch only the communication window; from
// then on an opening switches the watchdog on (when "Hlídat spojení" is on at that moment),
// captions `spojeni` "ODPOJIT" and enables the start button `spust`, and a closing switches the
// watchdog off, captions it "SPOJIT" and disables `spust` (the counting also shows a running
// motor stopped then: nothing can reach the machine any more). `spojeni` reads "Odpojit" until the
// port first opens or closes.
//
// The watchdog adds 10 to the silence counter every 500 ms; every received line sets it back to
// 0. When it reaches 92 (the tenth tick without a line, about 5 s) the port is closed and the
// operator told "Kanál je uzavřen.". The counter starts from 0 whenever the watchdog is switched
// on, so only silence of the open port counts.
//
// The link knows the counting only through `CountingAccess`: the counting depends on the link,
// not the other way round.
#pragma once

#include "link/cteni.h"
#include "link/komunikace.h"
#include "platform/observable.h"

#include <QString>

#include <functional>
#include <memory>

namespace zoren::platform {
class Dialogs;
class Scheduler;
class SettingsStore;
class Timer;
}  // namespace zoren::platform
namespace zoren::settings {
class SettingsRecord;
}

namespace zoren::link {

class CommandSender;
class LineIntake;
class PortTap;
struct LinkState;

// What the link supervision reads of the current counting and changes on the main window.
struct CountingAccess {
  std::function<bool()> motorRuns;  // `spust` is down
  // The port opened (true) or closed (false): `spust` follows it, and the counting learns that
  // commands reach the machine again, or no longer do.
  std::function<void(bool)> linkChanged;
  // The sum of the six channel sums as last computed; may throw std::overflow_error.
  std::function<qint32()> moneyTotal;
  std::function<qint32()> sumBase;  // the machine's sum base of the last count report
};

struct LinkServices {
  PortTap& port;  // the console's port, tapped for the Tx lamp
  LinkState& state;
  settings::SettingsRecord& settings;
  CommandSender& commands;
  LineIntake& intake;
  platform::Scheduler& scheduler;
  platform::Dialogs& dialogs;
  platform::SettingsStore& portStore;  // where the port settings are kept (kPortSettingsKey)
};

class LinkSupervisor final : public PortControl, public platform::Observable {
 public:
  static constexpr int kWatchdogTickMs = 500;
  static constexpr qint32 kWatchdogStep = 10;
  static constexpr qint32 kWatchdogLimit = 92;

  // Takes over the port's events. Every access hook must be set.
  LinkSupervisor(const LinkServices& services, CountingAccess counting);
  ~LinkSupervisor() override;
  LinkSupervisor(const LinkSupervisor&) = delete;
  LinkSupervisor& operator=(const LinkSupervisor&) = delete;

  [[nodiscard]] Komunikace& komunikace() { return *komunikace_; }
  [[nodiscard]] Cteni& cteni() { return *cteni_; }

  // First-show step: only while the first-run marker is "0": the communication window, modal;
  // after it closed the port is closed if it was left open, and the marker becomes "1".
  void FirstRunPortSetup();

  // First-show step: loads the stored port settings (what is not stored keeps the port's present
  // value), opens the port and runs CheckLink; a port that does not open gets the message
  // "Program ZOREN nemůže otevřít komunikační kanál.…" and the start-up goes on without the link.
  void OpenLink();

  // The start-up queries (the query window, 2.5 s), the message for a machine never heard, and
  // the sum check: when the money total exceeds the sum base the operator is asked whether to
  // reset the sum, and Yes sends "R=S". A sum that overflows abandons the check with an error
  // message and sends nothing; CheckLink always returns normally. True when the machine answered
  // one of the queries while they went out.
  bool CheckLink();

  // One tick of the watchdog `Timer1`.
  void Timer1Timer();

  // Main menu "Odpojit" (`spojeni`): closes an open port, opens a closed one; refused silently
  // while the motor runs.
  void spojeniClick();
  // Main menu "Komunikace": shows the communication window, not modal; refused silently while
  // the motor runs.
  void Komunikace1Click();

  // Opens the port (also used when the operator declines to end the program); when it does not
  // open the operator is told why. True when the port is open.
  bool openPort() override;
  void closePort() override;

  [[nodiscard]] const QString& spojeniCaption() const { return spojeniCaption_; }
  [[nodiscard]] bool watchdogRunning() const;

 private:
  // Opens the port; the error text the port reported meanwhile, if any, goes to `failure`.
  bool tryOpen(QString& failure);
  void afterOpen();
  void afterClose();
  void portError(const QString& message);
  void sumCheck();

  PortTap& port_;
  LinkState& state_;
  settings::SettingsRecord& settings_;
  CommandSender& commands_;
  platform::Scheduler& scheduler_;
  platform::Dialogs& dialogs_;
  platform::SettingsStore& portStore_;
  CountingAccess counting_;

  std::unique_ptr<Komunikace> komunikace_;
  std::unique_ptr<Cteni> cteni_;
  std::unique_ptr<platform::Timer> watchdog_;
  QString spojeniCaption_ = QStringLiteral("Odpojit");

  bool opening_ = false;
  QString openingError_;
  bool portErrorShown_ = false;
};

}  // namespace zoren::link
