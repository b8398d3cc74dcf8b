// Every command line the console sends the machine, with the log text that the transfer log
// records for it. This is the one place where their texts are composed.
//
// Numbers go on the line in hexadecimal with upper-case digits and at least the digits given
// (2 or 4), with leading zeros; a value that needs more digits gets more (70000 is "11170").
#pragma once

#include "settings/channel.h"

#include <QString>

#include <array>
#include <set>
#include <stdexcept>

namespace zoren::link {

struct Command {
  QString text;     // what goes on the line, without CR LF
  QString logText;  // what the transfer log records

  friend bool operator==(const Command&, const Command&) = default;
};

// A value that cannot be put into a command line; nothing of that line is sent.
class CommandValueError : public std::runtime_error {
 public:
  explicit CommandValueError(const QString& message) : std::runtime_error(message.toStdString()) {}
  [[nodiscard]] QString message() const { return QString::fromStdString(what()); }
};

// `value` in upper-case hexadecimal with at least `digits` digits.
QString hexField(unsigned value, int digits);

namespace commands {

using settings::Channel;

// Motor.
Command motorStartByButton();
Command motorStopByButton();
Command motorStopByHotKey();
Command motorStopNoSource();
Command reverseOnce();

// Resets. `coinValue` is the channel's coin value as it is shown (a decimal number).
Command resetSumFromMenu();
Command resetSumAfterSaving();
Command resetSumAtStart();
Command resetAllChannels();
Command resetChannel(Channel channel, const QString& coinValue);
// The recovery wizard's line: one space and "R=" + letter per chosen channel in the order U to Z,
// written together (" R=UR=X"); an empty line when none is chosen.
Command resetJammedChannels(const std::set<Channel>& channels);

// The machine's keyboard.
Command machineKeyboardOff();
Command machineKeyboardOn();

// The start-up queries, in the order they go out.
const std::array<Command, 9>& startUpQueries();

// Settings. Times in 0.01 s, the current limit in 0.01 A.
Command setReverseTime(int reverseTime);
Command setReverseCurrentLimit(int currentLimit);
Command setSwitchOffDelayAndJamTime(int switchOffDelay, int jamTime);
// "K=" c " R=1 R=S C=" capacity(4) " F=" 1|0 " J=" coin value(2). `coinValueText` is the coin value
// as typed; throws CommandValueError when it is not a whole decimal number or the capacity is
// negative.
Command setChannel(Channel channel, int capacity, bool detect, const QString& coinValueText);

}  // namespace commands
}  // namespace zoren::link
