// The query window `cteni` (`Tcteni`, "Kontrolní okno"): the start-up queries. Shown modally, it
// sends the nine queries one per tick of its timer `cekani` (250 ms) and closes itself on the
// tenth tick, 2.5 s after it opened. Nothing waits for an answer and nothing is repeated; the
// replies are decoded by the line intake whenever they arrive, also after the window closed.
//
//   tick  time     progress `teplo`  query
//   1     250 ms   10                "P?"
//   2     500 ms   20                "C?"
//   3     750 ms   30                "VER"
//   4     1000 ms  40                "J?"
//   5     1250 ms  50                "Q?"
//   6     1500 ms  60                "F?"
//   7     1750 ms  70                "N?"
//   8     2000 ms  80                "O?"
//   9     2250 ms  90                "L?"
//   10    2500 ms  100 → 0, closed   none
#pragma once

#include "platform/observable.h"

#include <QString>

#include <memory>

namespace zoren::platform {
class Scheduler;
class Timer;
}  // namespace zoren::platform

namespace zoren::link {

class CommandSender;

class Cteni final : public platform::Observable {
 public:
  static constexpr int kTickMs = 250;

  Cteni(CommandSender& commands, platform::Scheduler& scheduler);
  ~Cteni();
  Cteni(const Cteni&) = delete;
  Cteni& operator=(const Cteni&) = delete;

  // Switches `cekani` on, sets `teplo` to 0 and shows the window modally: returns once the
  // window has closed itself, events running meanwhile.
  void showModal();

  // One tick of `cekani`: progress + 10, pending events run, the window closes past 90, and the
  // query of the new progress goes out.
  void cekaniTimer();

  [[nodiscard]] static QString caption() { return QStringLiteral("Kontrolní okno"); }
  [[nodiscard]] bool visible() const { return visible_; }
  [[nodiscard]] int teplo() const { return progress_; }  // 0 … 100
  [[nodiscard]] bool cekaniEnabled() const;

 private:
  CommandSender& commands_;
  platform::Scheduler& scheduler_;
  std::unique_ptr<platform::Timer> cekani_;
  int progress_ = 0;
  bool visible_ = false;
};

}  // namespace zoren::link
