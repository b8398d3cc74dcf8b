#include "shell/busy_cursor.h"

#include "platform/scheduler.h"

namespace zoren::shell {

BusyCursor::BusyCursor(platform::Scheduler& scheduler)
    : timer_(scheduler.createTimer(150, [this] { TimerTimer(); })) {}

BusyCursor::~BusyCursor() = default;

void BusyCursor::start(bool run) {
  stopRequested_ = !run;
  if (!timer_->enabled()) timer_->setEnabled(run);
}

void BusyCursor::TimerTimer() {
  if (++frame_ > kFrames) {
    frame_ = 1;
    if (stopRequested_) {
      timer_->setEnabled(false);
      frame_ = 0;
    }
  }
  changed();
}

bool BusyCursor::running() const { return timer_->enabled(); }

}  // namespace zoren::shell
