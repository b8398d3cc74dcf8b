// The busy cursor (`TNTCursor`): twelve animated frames, 150 ms apart. A stop request lets the
// current cycle finish, so the animation always ends after frame 12.
#pragma once

#include "platform/observable.h"

#include <memory>

namespace zoren::platform {
class Scheduler;
class Timer;
}  // namespace zoren::platform

namespace zoren::shell {

class NTCursor : public platform::Observable {
 public:
  static constexpr int kFrames = 12;

  explicit NTCursor(platform::Scheduler& scheduler);
  ~NTCursor();
  NTCursor(const NTCursor&) = delete;
  NTCursor& operator=(const NTCursor&) = delete;

  // true starts (or keeps) the animation; false asks it to stop at the end of the cycle.
  void start(bool run);
  void TimerTimer();

  // The frame to show: 1 … 12, or 0 for the default cursor.
  [[nodiscard]] int frame() const { return frame_; }
  [[nodiscard]] bool running() const;

 private:
  std::unique_ptr<platform::Timer> timer_;
  int frame_ = 0;
  bool stopRequested_ = false;
};

}  // namespace zoren::shell
