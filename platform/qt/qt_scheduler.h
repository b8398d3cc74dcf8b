// The scheduler of the program: Qt's event loop and the local clock.
#pragma once

#include "platform/scheduler.h"

namespace zoren::platform {

class QtScheduler final : public Scheduler {
 public:
  std::unique_ptr<Timer> createTimer(int intervalMs, std::function<void()> onTimeout) override;
  void post(std::function<void()> task, int delayMs = 0) override;
  void processEvents() override;
  void wait(int milliseconds) override;
  [[nodiscard]] QDateTime now() const override;
};

}  // namespace zoren::platform
