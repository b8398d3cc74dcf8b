// A scheduler on a virtual clock for tests. Time stands still until wait() moves it; timers and
// posted tasks run in the order of their due times (ties in the order they were scheduled), also
// from inside a handler that lets events run, exactly as they would on the event loop. A test of a
// five-second watchdog therefore takes microseconds and never depends on the machine's load.
#pragma once

#include "platform/scheduler.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace zoren::platform {

class SimScheduler final : public Scheduler {
 public:
  // The virtual clock starts at `start` (local time).
  explicit SimScheduler(QDateTime start = QDateTime(QDate(2026, 12, 9), QTime(8, 0)));
  ~SimScheduler() override;
  SimScheduler(const SimScheduler&) = delete;
  SimScheduler& operator=(const SimScheduler&) = delete;

  std::unique_ptr<Timer> createTimer(int intervalMs, std::function<void()> onTimeout) override;
  void post(std::function<void()> task, int delayMs = 0) override;
  void processEvents() override;
  void wait(int milliseconds) override;
  [[nodiscard]] QDateTime now() const override;

  // Virtual milliseconds since the start.
  [[nodiscard]] std::int64_t elapsedMs() const { return nowMs_; }

 private:
  class SimTimer;
  struct TimerState;
  using DueKey = std::pair<std::int64_t, std::uint64_t>;  // due time, scheduling order

  // Runs the earliest event due at or before `limitMs`; false when there is none.
  bool runNextDue(std::int64_t limitMs);
  void arm(const std::shared_ptr<TimerState>& timer, std::int64_t dueMs);
  void disarm(TimerState& timer);

  QDateTime start_;
  std::int64_t nowMs_ = 0;
  std::uint64_t nextOrder_ = 0;
  std::map<DueKey, std::function<void()>> posted_;
  std::map<DueKey, std::shared_ptr<TimerState>> timers_;
};

}  // namespace zoren::platform
