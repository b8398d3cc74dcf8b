// The console's one thread of events: timers, "let pending events run", waiting while events run,
// and the clock. The program runs it on Qt's event loop (platform/qt); tests run it on a virtual
// clock that moves only when told (platform/sim), so no behaviour ever depends on real time.
#pragma once

#include <QDateTime>

#include <functional>
#include <memory>

namespace zoren::platform {

// A repeating timer on the event thread. It is created disabled. Enabling it, or changing its
// interval while enabled, starts a fresh interval. A handler that lets events run is never
// re-entered by its own timer; other timers still fire inside it.
class Timer {
 public:
  virtual ~Timer() = default;

  virtual void setInterval(int milliseconds) = 0;
  [[nodiscard]] virtual int interval() const = 0;
  virtual void setEnabled(bool enabled) = 0;
  [[nodiscard]] virtual bool enabled() const = 0;
};

class Scheduler {
 public:
  virtual ~Scheduler() = default;

  // A disabled timer that calls onTimeout every `intervalMs` once enabled. The timer must not
  // outlive the scheduler.
  [[nodiscard]] virtual std::unique_ptr<Timer> createTimer(int intervalMs, std::function<void()> onTimeout) = 0;

  // Runs `task` on the event thread once `delayMs` have passed (0: at the next chance to run
  // events). Used for work that arrives from outside, such as bytes from the serial line.
  virtual void post(std::function<void()> task, int delayMs = 0) = 0;

  // Runs every event that is due now, including those that become due while they run, and
  // returns. May be called from inside an event handler.
  virtual void processEvents() = 0;

  // Lets `milliseconds` pass while events run, then returns.
  virtual void wait(int milliseconds) = 0;

  // The local date and time.
  [[nodiscard]] virtual QDateTime now() const = 0;
};

}  // namespace zoren::platform
