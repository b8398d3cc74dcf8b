/*
 * Simulates the machine's firmware. Received bytes are split into lines, parsed and applied to
 * settings, counters and the motor, and replies go out through send, which can garble a chosen
 * number of lines. Timers drive the periodic count report, the switch-off delay that stops the
 * motor with reason T, the jam time that stops it with F, and the end of a reverse run. updateFlow
 * links the motor and track state to the coin feed, whose coins arrive in passCoin.
 */
#include "machine/machine.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace zoren::machine {

namespace {

constexpr std::uint32_t kByteMax = 0xFF;
constexpr std::uint32_t kCapacityMax = 0xFFFF;

// A duration in hundredths of a second as timer milliseconds; never 0, which would fire again
// without time passing.
int hundredthsToMs(int hundredths) { return std::max(1, hundredths * 10); }

// Switching off before changing the interval makes the wait start over from now, even when the
// timer was already running.
void restart(platform::Timer& timer, int intervalMs) {
  timer.setEnabled(false);
  timer.setInterval(intervalMs);
  timer.setEnabled(true);
}

std::size_t indexOf(int channel) {
  // Throws rather than indexing past the per-channel arrays.
  if (channel < 0 || channel >= kChannelCount) throw std::out_of_range("machine channel");
  return static_cast<std::size_t>(channel);
}

// These are the keys that applySetting handles; R and M are left for the second pass.
bool isSettingsKey(char key) { return std::string_view("PQNOKCFJL").find(key) != std::string_view::npos; }

}  // namespace

Machine::Machine(platform::Scheduler& scheduler, MachineBehaviour behaviour)
    : scheduler_(scheduler), behaviour_(std::move(behaviour)) {
  // Enabled at once, but reports go out only while the machine is switched on (see transmitRaw).
  reportTimer_ = scheduler_.createTimer(std::max(1, behaviour_.reportIntervalMs), [this] { sendReport(); });
  // The 1000 ms intervals are never used: each of these timers is enabled only through restart
  // with its real interval. stopMotor's updateFlow switches this timer off again, so it fires
  // once.
  countedOutTimer_ = scheduler_.createTimer(1000, [this] { stopMotor('T'); });
  jamTimer_ = scheduler_.createTimer(1000, [this] {
    // The block clears before the stop; stopMotor also switches this timer off.
    trackBlocked_ = false;
    stopMotor('F');
  });
  reverseTimer_ = scheduler_.createTimer(1000, [this] {
    // The reverse timer switches itself off, so a reverse run ends once.
    reverseTimer_->setEnabled(false);
    reversing_ = false;
  });
  feed_ = std::make_unique<CoinFeed>(scheduler_, [this](int channel) { passCoin(channel); });
  reportTimer_->setEnabled(true);
}

Machine::~Machine() = default;

// --- Receiving -------------------------------------------------------------------------------

void Machine::receive(std::string_view bytes) {
  // Bytes received while switched off are lost, not buffered.
  if (!switchedOn_) return;
  for (const char c : bytes) {
    const bool lineEnd = c == '\r' || c == '\n';
    // CR LF counts as one line end, while a lone CR or LF also ends a line, so "A\r\nB\n" gives
    // the lines "A" and "B".
    const bool secondHalfOfCrLf = c == '\n' && lastInputWasCr_;
    lastInputWasCr_ = c == '\r';
    if (secondHalfOfCrLf) continue;
    if (!lineEnd) {
      if (discardingOverlong_) continue;
      inputBuffer_ += c;
      // Once a line grows past kMaxCommandLength, the rest of it up to the next line end is
      // dropped, and the line is never handled.
      if (inputBuffer_.size() > kMaxCommandLength) {
        inputBuffer_.clear();
        discardingOverlong_ = true;
      }
      continue;
    }
    const std::string line = std::move(inputBuffer_);
    inputBuffer_.clear();
    // The line end that closes an overlong line only clears the flag.
    if (std::exchange(discardingOverlong_, false)) continue;
    // Every line that gets this far is logged, blank and not-understood lines included.
    commandLog_.push_back(line);
    handleLine(line);
    // A handler or a callback may have switched the machine off; the remaining bytes are then
    // dropped.
    if (!switchedOn_) return;
  }
}

void Machine::handleLine(const std::string& line) {
  const CommandLine command = parseCommandLine(line);
  switch (command.kind) {
    case CommandLine::Kind::Blank:
    case CommandLine::Kind::NotUnderstood: return;
    case CommandLine::Kind::Query:
      if (!ignoreQueries_) answerQuery(command.query);
      return;
    case CommandLine::Kind::Reverse:
      // A reverse run is refused while the motor runs. A reverse during a reverse starts the
      // reverse time over.
      if (motorRunning_) return;
      reversing_ = true;
      ++reverseRuns_;
      restart(*reverseTimer_, hundredthsToMs(settings_.reverseTime));
      return;
    case CommandLine::Kind::Assignments: applyAssignments(command); return;
  }
}

void Machine::answerQuery(Query query) {
  switch (query) {
    case Query::ReverseTime: send(reverseTimeReply(settings_)); return;
    case Query::Capacities: send(capacityReply(settings_)); return;
    case Query::Version: send(behaviour_.versionLine); return;
    case Query::CoinValues: send(coinValueReply(settings_)); return;
    case Query::ReverseCurrentLimit: send(reverseCurrentLimitReply(settings_)); return;
    case Query::Detect: send(detectReply(settings_)); return;
    case Query::SwitchOffDelay: send(switchOffDelayReply(settings_)); return;
    case Query::JamTime: send(jamTimeReply(settings_)); return;
    case Query::Keyboard: send(keyboardReply(settings_)); return;
  }
}

// Settings first, in line order, then resets and motor commands, in line order.
void Machine::applyAssignments(const CommandLine& command) {
  bool settingsLine = false;
  int selectedChannel = -1;
  for (const Assignment& item : command.assignments) {
    if (!isSettingsKey(item.key)) continue;
    settingsLine = true;
    // selectedChannel lives through the whole pass, so C, F and J follow the latest K before them
    // on the line.
    applySetting(item, selectedChannel);
  }
  for (const Assignment& item : command.assignments) {
    if (item.key == 'R') applyReset(item.symbol);
    if (item.key == 'M' && item.symbol == '1') startMotor();
    if (item.key == 'M' && item.symbol == '0') commandStop();
  }
  // One acknowledgement per line that held any settings key, sent after the motor commands' own
  // reports.
  if (settingsLine && behaviour_.acknowledgeSettings) send(acknowledgement());
}

void Machine::applySetting(const Assignment& item, int& selectedChannel) {
  const auto takeByte = [&](int& setting) {
    // Values above 0xFF are ignored and the old setting stays, so "P=100" leaves the reverse time
    // unchanged.
    if (item.number <= kByteMax) setting = static_cast<int>(item.number);
  };
  const auto takeFlag = [&](bool& setting) {
    // Any symbol other than '0' or '1' leaves the flag as it was.
    if (item.symbol == '0' || item.symbol == '1') setting = item.symbol == '1';
  };
  if (item.key == 'K') {
    // A letter that channelOfLetter does not map gives -1, and later channel items on the line are
    // then ignored.
    selectedChannel = channelOfLetter(item.symbol).value_or(-1);
    return;
  }
  switch (item.key) {
    case 'P': takeByte(settings_.reverseTime); return;
    case 'Q': takeByte(settings_.reverseCurrentLimit); return;
    case 'N': takeByte(settings_.switchOffDelay); return;
    case 'O': takeByte(settings_.jamTime); return;
    case 'L': takeFlag(settings_.keyboardOn); return;
    default: break;
  }
  // The channel items act on the channel that "K=" chose earlier on the line.
  if (selectedChannel < 0) return;
  const auto channel = static_cast<std::size_t>(selectedChannel);
  switch (item.key) {
    case 'C':
      // A capacity of 0 or above 0xFFFF is ignored.
      if (item.number > 0 && item.number <= kCapacityMax) settings_.capacities[channel] = static_cast<int>(item.number);
      return;
    case 'F': takeFlag(settings_.detect[channel]); return;
    case 'J': takeByte(settings_.coinValues[channel]); return;
    default: return;
  }
}

void Machine::applyReset(char target) {
  if (target == 'S') {
    // The current money total becomes the new base; the counts stay.
    sumBase_ = moneyTotal();
  } else if (target == 'G') {
    for (int channel = 0; channel < kChannelCount; ++channel) resetChannel(channel);
  } else if (const auto channel = channelOfLetter(target)) {
    resetChannel(*channel);
  }
}

void Machine::resetChannel(int channel) {
  const auto index = indexOf(channel);
  // The base drops by the channel's money and is floored at 0: base 500 with count 20 at value 10
  // gives 300.
  if (behaviour_.channelResetSumBase == ChannelResetSumBase::KeepSum) {
    const std::uint64_t money = std::uint64_t{counts_[index]} * static_cast<std::uint64_t>(settings_.coinValues[index]);
    sumBase_ = money >= sumBase_ ? 0 : sumBase_ - static_cast<std::uint32_t>(money);
  }
  counts_[index] = 0;
  // Clearing heldFull_ lets the channel count again after a full-hopper hold.
  heldFull_[index] = false;
}

// --- Motor and coins -------------------------------------------------------------------------

void Machine::startMotor() {
  if (motorRunning_) {
    // A start while the motor runs only repeats the running report.
    send(motorRunningReport());
    return;
  }
  motorRunning_ = true;
  reversing_ = false;
  reverseTimer_->setEnabled(false);
  send(motorRunningReport());
  // A feed hopper jam that came while the motor stood shows at the next start: the motor reports
  // running, then stops with reason E.
  if (feedJamPending_) {
    feedJamPending_ = false;
    stopMotor('E');
    return;
  }
  // A track blocked before the start begins its jam time only now.
  if (trackBlocked_) restart(*jamTimer_, hundredthsToMs(settings_.jamTime));
  // The callback runs before updateFlow, so a script it adds starts its first gap with this flow.
  if (motorStarted_) motorStarted_();
  updateFlow();
}

void Machine::commandStop() {
  if (motorRunning_) {
    stopMotor(behaviour_.commandStopReason);
  } else {
    // Stopping an idle motor still answers with a stopped report.
    send(motorStoppedReport(behaviour_.commandStopReason));
  }
}

void Machine::stopMotor(char reason) {
  // Only a running motor reports a stop, so repeated stops send one report.
  if (!motorRunning_) return;
  motorRunning_ = false;
  jamTimer_->setEnabled(false);
  updateFlow();
  send(motorStoppedReport(reason));
}

// Coins flow and the switch-off delay runs while the motor runs with a clear track.
void Machine::updateFlow() {
  const bool flowing = switchedOn_ && motorRunning_ && !trackBlocked_;
  // The delay starts when the flow begins, so a run with no coins counts out after it; each coin
  // restarts the delay in passCoin.
  if (flowing && !feed_->flowing()) restart(*countedOutTimer_, hundredthsToMs(settings_.switchOffDelay));
  if (!flowing) countedOutTimer_->setEnabled(false);
  feed_->setFlowing(flowing);
}

void Machine::passCoin(int channel) {
  // A coin that reaches a stopped or blocked machine is not counted.
  if (!motorRunning_ || trackBlocked_) return;
  const auto index = indexOf(channel);
  const char letter = letterOfChannel(channel);
  // A channel held full counts nothing and stops the motor with its letter again at each coin
  // until it is reset.
  if (heldFull_[index]) {
    stopMotor(letter);
    return;
  }
  // Counts wrap at kCounterModulus.
  counts_[index] = (counts_[index] + 1) % kCounterModulus;
  restart(*countedOutTimer_, hundredthsToMs(settings_.switchOffDelay));
  const auto capacity = static_cast<std::uint32_t>(settings_.capacities[index]);
  // The hopper is full each time the count reaches a multiple of the capacity: with capacity 100
  // the motor stops at 100, 200 and so on.
  if (settings_.detect[index] && capacity > 0 && counts_[index] % capacity == 0) {
    heldFull_[index] = behaviour_.fullHopper == FullHopper::HoldUntilReset;
    stopMotor(letter);
    if (!heldFull_[index] && behaviour_.fullHopperOverrun > 0) {
      // When the channel is not held, extra coins that pass after the stop are added as overrun.
      countCoins(channel, static_cast<std::uint32_t>(behaviour_.fullHopperOverrun));
    }
  }
}

void Machine::countCoins(int channel, std::uint32_t pieces) {
  const auto index = indexOf(channel);
  // Adding in 64 bits keeps the sum exact before the wrap.
  counts_[index] = static_cast<std::uint32_t>((std::uint64_t{counts_[index]} + pieces) % kCounterModulus);
}

void Machine::setCount(int channel, std::uint32_t count) { counts_[indexOf(channel)] = count % kCounterModulus; }

void Machine::setSumBase(std::uint32_t sumBase) { sumBase_ = sumBase % kCounterModulus; }

std::uint32_t Machine::count(int channel) const { return counts_[indexOf(channel)]; }

std::uint32_t Machine::moneyTotal() const {
  std::uint64_t total = 0;
  for (std::size_t channel = 0; channel < counts_.size(); ++channel) {
    total += std::uint64_t{counts_[channel]} * static_cast<std::uint64_t>(settings_.coinValues[channel]);
  }
  // The total wraps at kCounterModulus like the counts.
  return static_cast<std::uint32_t>(total % kCounterModulus);
}

void Machine::blockTrack() {
  if (trackBlocked_) return;
  trackBlocked_ = true;
  // With the motor stopped, the jam time waits for the next start (see startMotor).
  if (motorRunning_) restart(*jamTimer_, hundredthsToMs(settings_.jamTime));
  updateFlow();
}

void Machine::jamFeedHopper() {
  if (motorRunning_) {
    stopMotor('E');
  } else {
    // This stays remembered until the next start or until clearJams.
    feedJamPending_ = true;
  }
}

void Machine::clearJams() {
  trackBlocked_ = false;
  feedJamPending_ = false;
  jamTimer_->setEnabled(false);
  updateFlow();
}

void Machine::pressStartButton() {
  // The front-panel buttons work only while switched on and with the keyboard enabled by "L=1".
  if (switchedOn_ && settings_.keyboardOn) startMotor();
}

void Machine::pressStopButton() {
  if (switchedOn_ && settings_.keyboardOn) commandStop();
}

// --- Power -----------------------------------------------------------------------------------

void Machine::switchOn() {
  if (switchedOn_) return;
  switchedOn_ = true;
  // Switching on does not start the motor; a motor stopped by switchOff stays stopped without any
  // stop report.
  reportTimer_->setEnabled(true);
}

void Machine::switchOff() {
  if (!switchedOn_) return;
  switchedOn_ = false;
  motorRunning_ = false;
  reversing_ = false;
  jamTimer_->setEnabled(false);
  reverseTimer_->setEnabled(false);
  reportTimer_->setEnabled(false);
  // With switchedOn_ false, updateFlow stops the feed and the switch-off delay.
  updateFlow();
  // A partial line is discarded, so input starts clean after the next switchOn.
  inputBuffer_.clear();
  lastInputWasCr_ = false;
  discardingOverlong_ = false;
}

// --- Sending ---------------------------------------------------------------------------------

void Machine::sendReport() { send(countReport(counts_, sumBase_)); }

void Machine::garble(Garble garble, int lineCount) {
  garble_ = garble;
  // A negative count garbles every line from now on; 0 garbles none.
  garbledLinesLeft_ = lineCount;
}

void Machine::send(const std::string& content) {
  Garble garble = Garble::Intact;
  if (garble_ != Garble::Intact && garbledLinesLeft_ != 0) {
    garble = garble_;
    if (garbledLinesLeft_ > 0) --garbledLinesLeft_;
  }
  transmitRaw(onTheWire(content, garble));
}

void Machine::transmitRaw(const std::string& bytes) {
  // Every line, reports included, stays unsent while the machine is switched off or silent, or has
  // no transmit handler.
  if (switchedOn_ && !silent_ && transmit_) transmit_(bytes);
}

}  // namespace zoren::machine
