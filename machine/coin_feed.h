// The coins that reach the machine's sensors: a steady rate per channel, a scripted sequence, or
// both. Coins only flow while the machine lets them (its motor runs and the track is clear); the
// feed then calls back once for every coin that passes, on the scheduler's thread.
#pragma once

#include "machine/machine_settings.h"
#include "platform/scheduler.h"

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace zoren::machine {

// One coin of a script: it passes `gapMs` after the coin before it (the first one `gapMs` after
// coins start to flow).
struct ScriptedCoin {
  int gapMs = 0;
  int channel = 0;
};

class CoinFeed {
 public:
  // `onCoin(channel)` runs for every coin that passes. It may stop the flow.
  CoinFeed(platform::Scheduler& scheduler, std::function<void(int channel)> onCoin);
  CoinFeed(const CoinFeed&) = delete;
  CoinFeed& operator=(const CoinFeed&) = delete;
  ~CoinFeed();

  // A coin of `channel` every 1000 / coinsPerSecond ms while coins flow; 0 stops that channel.
  void setRate(int channel, double coinsPerSecond);
  // Appends `coins` to the script. Script coins run out; the rates never do.
  void addScript(const std::vector<ScriptedCoin>& coins);
  [[nodiscard]] std::size_t scriptedCoinsLeft() const { return script_.size(); }

  // Lets coins flow or holds them. A held script coin starts its whole gap again on the next
  // flow, as the first coin in the feed hopper has to travel again once the belt restarts.
  void setFlowing(bool flowing);
  [[nodiscard]] bool flowing() const { return flowing_; }

 private:
  void updateTimers();
  void passScriptedCoin();

  std::function<void(int)> onCoin_;
  std::array<double, kChannelCount> rates_{};
  std::array<std::unique_ptr<platform::Timer>, kChannelCount> rateTimers_;
  std::unique_ptr<platform::Timer> scriptTimer_;
  std::deque<ScriptedCoin> script_;
  bool flowing_ = false;
};

}  // namespace zoren::machine
