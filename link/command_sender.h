// `SendCommand`: the only way anything reaches the machine. In a fixed order it writes the log
// text to the transfer log, sends the command with CR LF when the port is open, and then tells
// the counting of reset commands, whose restarted counters move the counting's baselines. A closed
// port loses the command quietly; its log text and the reset still count. Nothing waits for an
// answer: what the machine says back is handled as any received line.
#pragma once

#include "link/commands.h"
#include "settings/channel.h"

#include <functional>
#include <optional>

namespace zoren::platform {
class SerialPort;
}

namespace zoren::link {

class TransferLog;

// What a reset command restarts at the machine.
struct ResetTarget {
  bool allChannels = false;
  std::optional<settings::Channel> channel;  // when not all
};

// For a command of at least three characters that begins with "R": "G" at the third restarts
// every channel, a channel letter that channel. Anything else (the sum reset "R=S" among them)
// restarts no counter.
std::optional<ResetTarget> resetTargetOf(const QString& command);

class CommandSender {
 public:
  using ResetListener = std::function<void(const ResetTarget&)>;

  CommandSender(TransferLog& log, platform::SerialPort& port) : log_(log), port_(port) {}

  void SendCommand(const QString& command, const QString& logText);
  void SendCommand(const Command& command) { SendCommand(command.text, command.logText); }

  // Whether a command sent now reaches the machine.
  [[nodiscard]] bool portOpen() const;

  // Called after every command that restarts counters, whether or not the port is open.
  void onReset(ResetListener listener) { resetListener_ = std::move(listener); }

 private:
  TransferLog& log_;
  platform::SerialPort& port_;
  ResetListener resetListener_;
};

}  // namespace zoren::link
