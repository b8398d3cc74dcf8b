// The corner of the main window's menu bar that tells how this console's records reach the
// site's central database. Hidden while sending is off; otherwise, refreshed every second from
// the sender's status:
//
//   | sender                        | text                                         |
//   |-------------------------------|----------------------------------------------|
//   | connected, nothing waiting    | "Centrála: spojeno, 13:05"                   |
//   | entries waiting               | "Centrála: 12 záznamů čeká, naposledy 13:05" |
//   | away, nothing waiting         | "Centrála: nedostupná, naposledy 13:05"      |
//   | first connection not made yet | "Centrála: spojuje se"                       |
//
// The time is that of the last success (with the day when it was not today; left out before the
// first); the tool tip adds the full moment and, while the server is away, why. Nothing here
// ever asks the operator anything: the sender catches up by itself.
#pragma once

#include "central/sender.h"
#include "platform/observable.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

namespace zoren::platform {
class Scheduler;
class Timer;
}  // namespace zoren::platform

namespace zoren::shell {

// "1 záznam čeká", "3 záznamy čekají", "12 záznamů čeká".
[[nodiscard]] QString waitingEntries(std::uint64_t count);

class CentralCorner final : public platform::Observable {
 public:
  static constexpr int kRefreshMs = 1000;

  explicit CentralCorner(platform::Scheduler& scheduler);
  ~CentralCorner();
  CentralCorner(const CentralCorner&) = delete;
  CentralCorner& operator=(const CentralCorner&) = delete;

  // Reads the status from `status` from now on (at once and every second); an empty function
  // hides the corner.
  void follow(std::function<central::SenderStatus()> status);
  void refresh();

  [[nodiscard]] bool visible() const { return visible_; }
  [[nodiscard]] const QString& text() const { return text_; }
  [[nodiscard]] const QString& toolTip() const { return toolTip_; }
  // The server is away or entries wait: drawn as a warning.
  [[nodiscard]] bool warning() const { return warning_; }

 private:
  void show(const central::SenderStatus& status);

  platform::Scheduler& scheduler_;
  std::unique_ptr<platform::Timer> timer_;
  std::function<central::SenderStatus()> status_;
  bool visible_ = false;
  bool warning_ = false;
  QString text_;
  QString toolTip_;
};

}  // namespace zoren::shell
