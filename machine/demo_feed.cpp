#include "machine/demo_feed.h"

#include <array>
#include <cmath>
#include <vector>

namespace zoren::machine {

namespace {

// Share of each channel in the mix, U to Z: small coins are the most common.
constexpr std::array<double, kChannelCount> kChannelWeights = {30, 22, 18, 14, 10, 6};

}  // namespace

DemoFeed::DemoFeed(Machine& machine, double coinsPerSecond, int coinsPerLoad, std::uint32_t seed)
    : machine_(machine), coinsPerSecond_(coinsPerSecond), coinsPerLoad_(coinsPerLoad), random_(seed) {
  if (coinsPerLoad_ > 0) {
    machine_.onMotorStart([this] { pourLoadIfEmpty(); });
    return;
  }
  double totalWeight = 0;
  for (const double weight : kChannelWeights) totalWeight += weight;
  for (int channel = 0; channel < kChannelCount; ++channel) {
    machine_.feed().setRate(channel,
                            coinsPerSecond_ * kChannelWeights[static_cast<std::size_t>(channel)] / totalWeight);
  }
}

void DemoFeed::pourLoadIfEmpty() {
  if (machine_.feed().scriptedCoinsLeft() > 0 || coinsPerSecond_ <= 0) return;
  std::discrete_distribution<int> channelOf(kChannelWeights.begin(), kChannelWeights.end());
  // Gaps vary around the mean pace, so the coins do not tick like a clock.
  const double meanGapMs = 1000.0 / coinsPerSecond_;
  std::uniform_real_distribution<double> gapOf(0.5 * meanGapMs, 1.5 * meanGapMs);
  std::vector<ScriptedCoin> load;
  load.reserve(static_cast<std::size_t>(coinsPerLoad_));
  for (int coin = 0; coin < coinsPerLoad_; ++coin) {
    load.push_back({static_cast<int>(std::lround(gapOf(random_))), channelOf(random_)});
  }
  machine_.feed().addScript(load);
}

}  // namespace zoren::machine
