// The stop state: why the machine stopped, as ten flags that accumulate until the stop prompt
// closes or the motor is started from the console.
#pragma once

#include "settings/channel.h"

#include <array>

namespace zoren::counting {

struct StopState {
  bool stopped = false;
  std::array<bool, 6> hopperFull{};  // U … Z
  bool trackBlocked = false;         // reason F, or Ctrl+Alt+B
  bool countedOut = false;           // reason T
  bool feedJammed = false;           // reason E

  // Sets the flag of a motor report's reason letter; any other letter sets nothing.
  void markReason(char reason) {
    if (const auto channel = settings::channelOfLetter(reason)) {
      hopperFull[settings::slotOf(*channel)] = true;
    } else if (reason == 'F') {
      trackBlocked = true;
    } else if (reason == 'T') {
      countedOut = true;
    } else if (reason == 'E') {
      feedJammed = true;
    }
  }

  [[nodiscard]] bool isHopperFull(settings::Channel channel) const { return hopperFull[settings::slotOf(channel)]; }

  // Whether any reason of a stop is known.
  [[nodiscard]] bool anyReason() const {
    bool any = trackBlocked || countedOut || feedJammed;
    for (const bool full : hopperFull) any = any || full;
    return any;
  }

  void clear() { *this = StopState{}; }
};

}  // namespace zoren::counting
