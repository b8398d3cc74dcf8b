// The settings transfer of the settings window: what the operator (or the machine, or the
// counting) changed among the machine's settings since the window was opened goes out on "NASTAV"
// in a fixed, timed sequence of command lines, after which everything is read back with the
// start-up queries.
//
// Change marks 1 to 20 (only 1 to 8 are ever set). A change of a setting that really alters its
// value sets the mark of its group and enables "NASTAV", whoever made the change:
//
//   mark  settings                            sent at tick  time after "NASTAV"
//   8     dobareverse, limitreverse           1             100 ms  "P=hh", then "Q=hh"
//   1..6  uh uz UDU … zh zz ZDU (channel U…Z) 2..7          200 … 700 ms  the channel line
//   7     vypnuti, ucpani                     8             800 ms  "N=hh O=hh"
//   -     -                                   9             900 ms  nothing
//   -     end of the transfer                 10            1000 ms
//
// The end of the transfer: `Timer1` off and the progress panel hidden; every channel record takes
// the coin value and capacity of its edits; CheckLink (2.5 s of queries, replies decoded as they
// come); marks cleared; baselines taken. A reply that differs from what was sent changes the
// setting again, so "NASTAV" is enabled once more (with every mark clear). When no reply came back
// to the queries (a machine that stopped answering, a closed port), the machine may not have
// taken the changes: the marks stay, "NASTAV" is enabled again to send them anew, and the
// operator is warned "Stroj neodpověděl; nastavení nemusí být převzato.".
//
// Nothing waits for the machine. A channel whose coin value or capacity cannot be put into its
// line gets a message naming the value, and its line is not sent; the other ticks go on. Closing
// the window does not stop a running transfer.
#pragma once

#include "platform/observable.h"
#include "settings/setting.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>

namespace zoren::platform {
class Dialogs;
class Scheduler;
class Timer;
}  // namespace zoren::platform
namespace zoren::link {
class CommandSender;
class LinkSupervisor;
}  // namespace zoren::link
namespace zoren::counting {
class Form1;
}

namespace zoren::settings {

class SettingsRecord;

// What the settings window and its transfer work on; every part must outlive them.
struct NastaveniParts {
  SettingsRecord& settings;
  link::CommandSender& commands;
  link::LinkSupervisor& link;  // CheckLink and its query window
  counting::Form1& counting;   // takeChannelSettings, applyChannelSettings, takeBaselines
  platform::Scheduler& scheduler;
  platform::Dialogs& dialogs;
};

class SettingsTransfer final : public platform::Observable {
 public:
  static constexpr int kMarkCount = 20;
  static constexpr int kTickMs = 100;
  static constexpr int kProgressStep = 10;
  inline static const QString kSent = QStringLiteral("PŘÍKAZ ODESLÁN");  // `cosedeje` during a transfer
  inline static const QString kNoReply = QStringLiteral("Stroj neodpověděl; nastavení nemusí být převzato.");

  explicit SettingsTransfer(const NastaveniParts& parts);
  ~SettingsTransfer();
  SettingsTransfer(const SettingsTransfer&) = delete;
  SettingsTransfer& operator=(const SettingsTransfer&) = delete;

  // The mark (1 … 8) that a change of `setting` sets; 0 for a setting that is not sent.
  [[nodiscard]] static int markOf(Setting setting);

  // A setting has really changed: its mark is set and "NASTAV" enabled.
  void settingChanged(Setting setting);
  // The window has become active: every mark cleared, "NASTAV" disabled.
  void FormActivate();

  // "NASTAV": `cosedeje` "PŘÍKAZ ODESLÁN", the progress panel shown at 0, "NASTAV" disabled and
  // `Timer1` on.
  void nastavzorenClick();
  // One tick of `Timer1`, as described above; pending events run at its end.
  void Timer1Timer();

  // Runs once after the next transfer has ended (its read-back and baselines done).
  void afterTransfer(std::function<void()> step) { afterTransfer_ = std::move(step); }

  [[nodiscard]] bool mark(int number) const;  // 1 … 20
  [[nodiscard]] bool nastavzorenEnabled() const { return nastavzorenEnabled_; }
  [[nodiscard]] bool running() const;                                // `Timer1` on
  [[nodiscard]] bool panelVisible() const { return panelVisible_; }  // `Panel1`
  [[nodiscard]] const QString& cosedeje() const { return cosedeje_; }
  [[nodiscard]] int progress() const { return progress_; }  // `ProgressBar1`, 0 … 100

 private:
  void sendMarked(int progress);
  void sendChannel(Channel channel);
  void finish();

  SettingsRecord& settings_;
  link::CommandSender& commands_;
  link::LinkSupervisor& link_;
  counting::Form1& counting_;
  platform::Scheduler& scheduler_;
  platform::Dialogs& dialogs_;

  std::array<bool, kMarkCount> marks_{};
  bool nastavzorenEnabled_ = false;
  bool panelVisible_ = false;
  QString cosedeje_ = kSent;
  int progress_ = 0;
  std::unique_ptr<platform::Timer> timer1_;
  std::function<void()> afterTransfer_;
};

}  // namespace zoren::settings
