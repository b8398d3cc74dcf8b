/*
 * Runs timers and posted tasks on a virtual millisecond clock. A timer's state is shared between
 * its SimTimer handle and timers_. Both maps are keyed by due time and scheduling order, so
 * begin() is the earliest event and ties go to the one scheduled first. runNextDue() runs the
 * earliest due task or idle timer up to a limit and moves the clock to it. processEvents() repeats
 * this at the current time; wait() repeats it up to a target, then sets the clock there.
 */
#include "platform/sim/sim_scheduler.h"

#include <algorithm>
#include <stdexcept>

namespace zoren::platform {

struct SimScheduler::TimerState {
  int intervalMs = 0;
  bool enabled = false;
  bool running = false;  // its handler is on the stack; it does not fire again inside it
  bool armed = false;    // it has an entry in timers_ under `due`
  DueKey due{};
  std::function<void()> onTimeout;
};

class SimScheduler::SimTimer final : public Timer {
 public:
  SimTimer(SimScheduler& scheduler, std::shared_ptr<TimerState> state)
      : scheduler_(scheduler), state_(std::move(state)) {}
  // The handle's death removes the timer's entry; a state held by its running handler lives on
  // through shared_ptr.
  ~SimTimer() override { scheduler_.disarm(*state_); }
  SimTimer(const SimTimer&) = delete;
  SimTimer& operator=(const SimTimer&) = delete;

  void setInterval(int milliseconds) override {
    state_->intervalMs = milliseconds;
    // While enabled, the timer is re-armed at now plus the new interval. While disabled, only the
    // stored value changes.
    if (state_->enabled) scheduler_.arm(state_, scheduler_.nowMs_ + milliseconds);
  }
  [[nodiscard]] int interval() const override { return state_->intervalMs; }

  void setEnabled(bool enabled) override {
    // Enabling an already enabled timer does not restart its interval.
    if (enabled == state_->enabled) return;
    state_->enabled = enabled;
    if (enabled) {
      scheduler_.arm(state_, scheduler_.nowMs_ + state_->intervalMs);
    } else {
      scheduler_.disarm(*state_);
    }
  }
  [[nodiscard]] bool enabled() const override { return state_->enabled; }

 private:
  SimScheduler& scheduler_;
  std::shared_ptr<TimerState> state_;
};

SimScheduler::SimScheduler(QDateTime start) : start_(std::move(start)) {}

SimScheduler::~SimScheduler() = default;

std::unique_ptr<Timer> SimScheduler::createTimer(int intervalMs, std::function<void()> onTimeout) {
  auto state = std::make_shared<TimerState>();
  state->intervalMs = intervalMs;
  state->onTimeout = std::move(onTimeout);
  return std::make_unique<SimTimer>(*this, std::move(state));
}

void SimScheduler::arm(const std::shared_ptr<TimerState>& timer, std::int64_t dueMs) {
  disarm(*timer);
  // arm() removes any old entry first, so a timer has at most one entry. Tasks and timers draw
  // from the same nextOrder_, so equal due times run in scheduling order.
  timer->due = {dueMs, nextOrder_++};
  timer->armed = true;
  timers_.emplace(timer->due, timer);
}

void SimScheduler::disarm(TimerState& timer) {
  if (!timer.armed) return;
  timers_.erase(timer.due);
  timer.armed = false;
}

void SimScheduler::post(std::function<void()> task, int delayMs) {
  if (delayMs < 0) throw std::invalid_argument("SimScheduler::post: negative delay");
  posted_.emplace(DueKey{nowMs_ + delayMs, nextOrder_++}, std::move(task));
}

bool SimScheduler::runNextDue(std::int64_t limitMs) {
  auto task = posted_.begin();
  auto timer = timers_.begin();
  while (timer != timers_.end() && timer->second->running) ++timer;

  const bool taskDue = task != posted_.end() && task->first.first <= limitMs;
  const bool timerDue = timer != timers_.end() && timer->first.first <= limitMs;
  if (!taskDue && !timerDue) return false;

  if (taskDue && (!timerDue || task->first < timer->first)) {
    // The clock never moves backwards.
    nowMs_ = std::max(nowMs_, task->first.first);
    // The task is moved out and erased before it runs, so it may post more work or process events
    // without meeting itself.
    auto run = std::move(task->second);
    posted_.erase(task);
    run();
    return true;
  }

  // Held here so that a handler may destroy its own timer.
  const std::shared_ptr<TimerState> state = timer->second;
  nowMs_ = std::max(nowMs_, state->due.first);
  // Ticks missed while a handler held the thread are not queued up: the next one comes a whole
  // interval after this one, as a message-loop timer behaves.
  arm(state, nowMs_ + std::max(state->intervalMs, 1));
  state->running = true;
  // running is cleared even if onTimeout throws.
  const struct ClearRunning {
    TimerState& timer;
    ~ClearRunning() { timer.running = false; }
  } clearRunning{*state};
  state->onTimeout();
  return true;
}

void SimScheduler::processEvents() {
  while (runNextDue(nowMs_)) {
  }
}

void SimScheduler::wait(int milliseconds) {
  if (milliseconds < 0) throw std::invalid_argument("SimScheduler::wait: negative time");
  const std::int64_t target = nowMs_ + milliseconds;
  while (runNextDue(target)) {
  }
  // The clock reaches the target even when the last event was earlier.
  nowMs_ = std::max(nowMs_, target);
}

QDateTime SimScheduler::now() const { return start_.addMSecs(nowMs_); }

}  // namespace zoren::platform
