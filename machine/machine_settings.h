// The machine stand-in's copy of the settings that the console sends it, and the behaviour
// choices that a test may turn the other way. Channels are indexed 0 to 5 in the order of their
// protocol letters U, V, W, X, Y, Z; U carries the smallest coin.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace zoren::machine {

inline constexpr int kChannelCount = 6;
inline constexpr std::array<char, kChannelCount> kChannelLetters = {'U', 'V', 'W', 'X', 'Y', 'Z'};

// The channel whose protocol letter is `letter` ("U" .. "Z"), or nothing.
inline std::optional<int> channelOfLetter(char letter) {
  for (int channel = 0; channel < kChannelCount; ++channel) {
    if (kChannelLetters[static_cast<std::size_t>(channel)] == letter) return channel;
  }
  return std::nullopt;
}

inline char letterOfChannel(int channel) { return kChannelLetters.at(static_cast<std::size_t>(channel)); }

// What the machine has taken from the settings commands. The defaults are the console's factory
// settings, so a fresh console and a fresh machine agree.
struct MachineSettings {
  std::array<int, kChannelCount> coinValues = {1, 2, 5, 10, 20, 50};              // crowns, 0-255
  std::array<int, kChannelCount> capacities = {1000, 1000, 1000, 500, 500, 500};  // pieces, 0-65535
  // A channel whose flag is off never stops the motor for a full hopper; its coins still count.
  std::array<bool, kChannelCount> detect = {true, true, true, true, true, false};
  int switchOffDelay = 200;       // "N", 0.01 s without a coin before the motor stops (reason T)
  int jamTime = 50;               // "O", 0.01 s a coin may block the track (reason F)
  int reverseTime = 10;           // "P", 0.01 s of one reverse run
  int reverseCurrentLimit = 150;  // "Q", 0.01 A
  bool keyboardOn = true;         // "L", the machine's own push buttons
};

// What a full hopper's channel does once it has stopped the motor.
enum class FullHopper {
  // The counter runs on: the operator swaps the hopper, restarts, and the next stop comes at the
  // next whole multiple of the capacity (the console shows the fill as count modulo capacity).
  RunOn,
  // The channel stays full until "R=<c>" or "R=G": its counter stops, and a coin that arrives
  // for it stops the motor again with the same reason instead of being counted.
  HoldUntilReset,
};

// What "R=<c>" and "R=G" do to the sum base.
enum class ChannelResetSumBase {
  // The sum base drops by the money the reset takes off the channel (not below 0), so the sum
  // the console shows (money total less sum base) stays as it was.
  KeepSum,
  // Only "R=S" ever moves the sum base; a channel reset lowers the shown sum.
  KeepBase,
};

struct MachineBehaviour {
  // The reason letter of the "M0" report that answers "M=0" or the machine's stop button: "T",
  // coins counted out, as the machine reports it when the operator stops it to save the counting.
  // Any letter the console does not read (say "S") makes a stop without a reason.
  char commandStopReason = 'T';
  FullHopper fullHopper = FullHopper::RunOn;
  // Coins of a full channel that are already on the track when the motor stops and still land
  // after the stop report (RunOn only); the console then asks to take them off the full hopper.
  int fullHopperOverrun = 0;
  ChannelResetSumBase channelResetSumBase = ChannelResetSumBase::KeepSum;
  // Answer every line that carries a settings assignment with the acknowledgement "O K".
  bool acknowledgeSettings = true;
  // Pace of the count reports; the real line carries about 60 a second at most.
  int reportIntervalMs = 100;
  // The reply to "VER": "=" at positions 0 and 2, no checksum.
  std::string versionLine = "=V=1.0";
};

}  // namespace zoren::machine
