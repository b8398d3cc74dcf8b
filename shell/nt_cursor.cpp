#include "shell/nt_cursor.h"

#include "platform/scheduler.h"

namespace zoren::shell {

NTCursor::NTCursor(platform::Scheduler& scheduler) : timer_(scheduler.createTimer(150, [this] { TimerTimer(); })) {}

NTCursor::~NTCursor() = default;

void NTCursor::start(bool run) {
  stopRequested_ = !run;
  if (!timer_->enabled()) timer_->setEnabled(run);
}

void NTCursor::TimerTimer() {
  if (++frame_ > kFrames) {
    frame_ = 1;
    if (stopRequested_) {
      timer_->setEnabled(false);
      frame_ = 0;
    }
  }
  changed();
}

bool NTCursor::running() const { return timer_->enabled(); }

}  // namespace zoren::shell
