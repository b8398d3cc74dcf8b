// The machine stand-in: the coin sorter's side of the serial protocol, run on a Scheduler so that
// tests drive it in virtual time and the zoren-machine program in real time.
//
// What it does, as the console relies on it:
// - Six cumulative channel counters and a sum base, reported in a count report every
//   `reportIntervalMs` for as long as it is switched on, also while the motor stands, so a
//   console's link watchdog stays quiet. Counters and sum base are six-digit registers: they
//   wrap at 0x1000000.
// - "M=1" starts the motor and answers "M1"; "M=0" stops it and answers "M0" with the reason
//   letter `commandStopReason` ("T", coins counted out, as the machine does). Both are answered
//   even when the motor already was in that state. The machine's own start and stop buttons,
//   which work only while its keyboard is on ("L=1"), do the same.
// - While the motor runs, coins of the feed are counted. It stops by itself with "M0 <reason>":
//     U..Z  a coin brought a watched channel's count (detect flag on) to a whole multiple of its
//           capacity: the hopper is full. What the channel does next is `fullHopper`;
//           `fullHopperOverrun` coins still on the track may land after the report.
//     T     no coin has come for the switch-off delay (N × 10 ms, counted from the start or the
//           last coin; not running while a coin blocks the track).
//     F     a coin has blocked the track (scenario `blockTrack`) for the jam time (O × 10 ms);
//           no coin passes meanwhile.
//     E     the feed hopper jammed (scenario `jamFeedHopper`): at once.
//   A jam set while the motor stands strikes at the next start; the stop it causes clears it
//   (the operator clears the machine before starting it again).
// - "R=S": the sum base := the money total (sum of count × coin value). "R=G" restarts all six
//   counters at 0, "R=<c>" one channel's; what that does to the sum base is
//   `channelResetSumBase`. "R=" with anything else (the "R=1" of a channel settings line) does
//   nothing.
// - "#": one reverse run of P × 10 ms while the motor stands; ignored while it runs.
// - Settings lines ("P=", "Q=", "N=.. O=..", "L=", and the channel line "K=c R=1 R=S C=hhhh
//   F=f J=hh") set the machine's copy; a value too wide for the machine's register (more than
//   255, a capacity above 65535) or a capacity of 0 is refused and the old value stays. Within
//   one line the settings are taken before the resets, so the channel line's "R=S" takes the
//   sum with the new coin value. Each settings line is acknowledged with "O K" when
//   `acknowledgeSettings` is on.
// - The queries are answered with their replies (see machine_lines.h); "Q?" gets "Q" + 2 hex +
//   checksum, "VER" the version line.
// - Commands are lines ended by CR, LF or CR LF; a line the machine does not understand is lost.
//   A line longer than 256 characters is thrown away up to its end.
// - Switched off it sends nothing and hears nothing; counters, sum base and settings survive.
#pragma once

#include "machine/coin_feed.h"
#include "machine/command_line.h"
#include "machine/machine_lines.h"
#include "machine/machine_settings.h"
#include "platform/scheduler.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zoren::machine {

class Machine {
 public:
  // Receives the bytes the machine puts on the line, in order.
  using Transmitter = std::function<void(const std::string& bytes)>;

  static constexpr int kEveryLine = -1;
  static constexpr std::size_t kMaxCommandLength = 256;

  // A machine that is switched on, its motor standing, counters at 0, factory settings.
  explicit Machine(platform::Scheduler& scheduler, MachineBehaviour behaviour = {});
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;
  ~Machine();

  void onTransmit(Transmitter transmitter) { transmit_ = std::move(transmitter); }
  // Runs each time the motor starts, before coins begin to flow, so a feed loaded here counts.
  void onMotorStart(std::function<void()> handler) { motorStarted_ = std::move(handler); }

  // Bytes from the console, in order; complete lines are handled at once.
  void receive(std::string_view bytes);
  // Every command line received while switched on, without its line end, blank ones included.
  [[nodiscard]] const std::vector<std::string>& commandLog() const { return commandLog_; }

  void switchOn();
  void switchOff();

  [[nodiscard]] const MachineSettings& settings() const { return settings_; }
  // Replaces the settings at once, as if the console had sent them (no line is answered).
  void setSettings(const MachineSettings& settings) { settings_ = settings; }
  [[nodiscard]] const MachineBehaviour& behaviour() const { return behaviour_; }

  [[nodiscard]] std::uint32_t count(int channel) const;
  [[nodiscard]] std::uint32_t sumBase() const { return sumBase_; }
  // Sum of count × coin value over the channels, as a six-digit register holds it.
  [[nodiscard]] std::uint32_t moneyTotal() const;
  [[nodiscard]] bool motorRunning() const { return motorRunning_; }
  [[nodiscard]] bool reversing() const { return reversing_; }
  [[nodiscard]] int reverseRuns() const { return reverseRuns_; }

  // Scenario controls for tests and the demo program.
  CoinFeed& feed() { return *feed_; }
  // Counts `pieces` coins of `channel` at once, whatever the motor does (coins still on the
  // track after a stop, coins dropped in by hand); they never stop the motor.
  void countCoins(int channel, std::uint32_t pieces);
  void setCount(int channel, std::uint32_t count);
  void setSumBase(std::uint32_t sumBase);
  void blockTrack();
  void jamFeedHopper();
  void clearJams();
  void pressStartButton();
  void pressStopButton();
  // A silent machine goes on working but sends nothing.
  void setSilent(bool silent) { silent_ = silent; }
  void setIgnoreQueries(bool ignore) { ignoreQueries_ = ignore; }
  // The next `lineCount` lines (every line from now on with kEveryLine) go out garbled.
  void garble(Garble garble, int lineCount = kEveryLine);
  // Puts `bytes` on the line as they are (unless switched off or silent).
  void transmitRaw(const std::string& bytes);

 private:
  void handleLine(const std::string& line);
  void answerQuery(Query query);
  void applyAssignments(const CommandLine& command);
  void applySetting(const Assignment& item, int& selectedChannel);
  void applyReset(char target);
  void resetChannel(int channel);

  void startMotor();
  void commandStop();
  void stopMotor(char reason);
  void passCoin(int channel);
  void updateFlow();
  void sendReport();
  void send(const std::string& content);

  platform::Scheduler& scheduler_;
  MachineBehaviour behaviour_;
  MachineSettings settings_;
  std::array<std::uint32_t, kChannelCount> counts_{};
  std::array<bool, kChannelCount> heldFull_{};
  std::uint32_t sumBase_ = 0;

  bool switchedOn_ = true;
  bool motorRunning_ = false;
  bool reversing_ = false;
  int reverseRuns_ = 0;
  bool trackBlocked_ = false;
  bool feedJamPending_ = false;

  bool silent_ = false;
  bool ignoreQueries_ = false;
  Garble garble_ = Garble::Intact;
  int garbledLinesLeft_ = 0;

  std::string inputBuffer_;
  bool lastInputWasCr_ = false;
  bool discardingOverlong_ = false;
  std::vector<std::string> commandLog_;
  Transmitter transmit_;
  std::function<void()> motorStarted_;

  std::unique_ptr<platform::Timer> reportTimer_;
  std::unique_ptr<platform::Timer> countedOutTimer_;
  std::unique_ptr<platform::Timer> jamTimer_;
  std::unique_ptr<platform::Timer> reverseTimer_;
  std::unique_ptr<CoinFeed> feed_;
};

}  // namespace zoren::machine
