// The coins of the zoren-machine program: a random mix of channels, more small coins than large
// ones, at a few coins a second. Each time the motor starts with an empty feed hopper a new load
// of coins is poured in; once it has passed, the machine counts out and stops (reason T) as the
// real one does at the end of a source. With no load size the feed never runs dry.
#pragma once

#include "machine/machine.h"

#include <cstdint>
#include <random>

namespace zoren::machine {

class DemoFeed {
 public:
  // Feeds `machine` (which must outlive the feed) with about `coinsPerSecond` coins a second;
  // `coinsPerLoad` coins per load, or an endless stream when it is 0.
  DemoFeed(Machine& machine, double coinsPerSecond, int coinsPerLoad, std::uint32_t seed);

 private:
  void pourLoadIfEmpty();

  Machine& machine_;
  double coinsPerSecond_;
  int coinsPerLoad_;
  std::mt19937 random_;
};

}  // namespace zoren::machine
