// The operator, in virtual time: acts on a window once it is up.
#pragma once

#include "platform/scheduler.h"

#include <functional>

namespace zoren::testing {

// Runs `action` in the event loop as soon as `condition` holds, looked at every 10 ms.
inline void whenTrue(platform::Scheduler& scheduler, std::function<bool()> condition, std::function<void()> action) {
  scheduler.post(
      [&scheduler, condition, action] {
        if (condition()) {
          action();
        } else {
          whenTrue(scheduler, condition, action);
        }
      },
      10);
}

}  // namespace zoren::testing
