/*
 * Delivers coins through one repeating timer per channel and one timer for the script queue.
 * updateTimers alone decides which of them run, from flowing_, the rates and whether script coins
 * remain. The script timer is switched off before each scripted coin is reported and is rearmed
 * afterwards with the next coin's gap, so each gap counts from the coin before it.
 */
#include "machine/coin_feed.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace zoren::machine {

namespace {

// Timers never run with a zero interval, which would fire again without time passing.
int atLeastOneMs(int milliseconds) { return std::max(1, milliseconds); }

// Switches only on a change, so a running timer keeps its interval going.
void switchTimer(platform::Timer& timer, bool on) {
  if (timer.enabled() != on) timer.setEnabled(on);
}

}  // namespace

CoinFeed::CoinFeed(platform::Scheduler& scheduler, std::function<void(int channel)> onCoin)
    : onCoin_(std::move(onCoin)) {
  for (std::size_t channel = 0; channel < rateTimers_.size(); ++channel) {
    // Each timer reports its own channel. setRate sets its real interval before updateTimers ever
    // enables it.
    rateTimers_[channel] = scheduler.createTimer(1000, [this, channel] { onCoin_(static_cast<int>(channel)); });
  }
  scriptTimer_ = scheduler.createTimer(1000, [this] { passScriptedCoin(); });
}

CoinFeed::~CoinFeed() = default;

void CoinFeed::setRate(int channel, double coinsPerSecond) {
  // The negated test also rejects NaN, which fails every comparison.
  if (channel < 0 || channel >= static_cast<int>(rates_.size()) || !(coinsPerSecond >= 0.0)) {
    throw std::invalid_argument("CoinFeed::setRate: bad channel or rate");
  }
  const auto index = static_cast<std::size_t>(channel);
  rates_[index] = coinsPerSecond;
  if (coinsPerSecond > 0.0) {
    // Rate 0 skips this step, which avoids a division by zero. Example: 3 coins a second gives
    // lround(333.3) = 333 ms; 5000 a second rounds to 0 and is lifted to 1 ms.
    rateTimers_[index]->setInterval(atLeastOneMs(static_cast<int>(std::lround(1000.0 / coinsPerSecond))));
  }
  updateTimers();
}

void CoinFeed::addScript(const std::vector<ScriptedCoin>& coins) {
  for (const ScriptedCoin& coin : coins) {
    if (coin.channel < 0 || coin.channel >= static_cast<int>(rates_.size())) {
      throw std::invalid_argument("CoinFeed::addScript: bad channel");
    }
  }
  const bool wasEmpty = script_.empty();
  script_.insert(script_.end(), coins.begin(), coins.end());
  // Appending to a running script leaves its timer alone, so the coin already under way keeps its
  // gap.
  if (wasEmpty) updateTimers();
}

void CoinFeed::setFlowing(bool flowing) {
  if (flowing == flowing_) return;
  flowing_ = flowing;
  updateTimers();
}

void CoinFeed::updateTimers() {
  for (std::size_t channel = 0; channel < rates_.size(); ++channel) {
    switchTimer(*rateTimers_[channel], flowing_ && rates_[channel] > 0.0);
  }
  const bool scriptRuns = flowing_ && !script_.empty();
  // The gap is loaded only while the timer is off, so a wait in progress is never restarted.
  if (scriptRuns && !scriptTimer_->enabled()) {
    scriptTimer_->setInterval(atLeastOneMs(script_.front().gapMs));
  }
  switchTimer(*scriptTimer_, scriptRuns);
}

void CoinFeed::passScriptedCoin() {
  if (script_.empty()) return;
  const int channel = script_.front().channel;
  script_.pop_front();
  // Switched off first so that updateTimers finds it off and loads the next coin's gap; onCoin_
  // may stop the flow in between.
  scriptTimer_->setEnabled(false);
  onCoin_(channel);
  updateTimers();
}

}  // namespace zoren::machine
