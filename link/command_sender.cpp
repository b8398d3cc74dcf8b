/*
 * Turns commands into port writes and transfer-log entries. It also recognises reset commands, so
 * that a listener learns which counters the machine restarts.
 */
#include "link/command_sender.h"

#include "link/transfer_log.h"
#include "platform/serial_port.h"

namespace zoren::link {

std::optional<ResetTarget> resetTargetOf(const QString& command) {
  // Only the first and third characters are read, so "R=G" and "RxG" give the same target.
  if (command.size() < 3 || command.at(0) != QLatin1Char('R')) return std::nullopt;
  const char target = command.at(2).toLatin1();
  if (target == 'G') return ResetTarget{true, std::nullopt};
  if (const auto channel = settings::channelOfLetter(target)) return ResetTarget{false, channel};
  return std::nullopt;
}

bool CommandSender::portOpen() const { return port_.isOpen(); }

void CommandSender::SendCommand(const QString& command, const QString& logText) {
  log_.append(logText);
  if (port_.isOpen()) port_.write(command.toLatin1() + "\r\n");
  if (const auto target = resetTargetOf(command); target && resetListener_) resetListener_(*target);
}

}  // namespace zoren::link
