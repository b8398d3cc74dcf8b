/*
 * Checks how the command sender handles a command. Its log text goes to the transfer log before
 * the command text and CR LF reach the serial port. A closed port drops the bytes but keeps the
 * log entry and the reset notification. Only R= commands naming all channels or one upper-case
 * channel count as resets. The fixture builds a simulated scheduler, port and dialogs, a transfer
 * log in a temporary directory, and the sender over both.
 */
#include "link/command_sender.h"
#include "link/transfer_log.h"
#include "platform/sim/scripted_dialogs.h"
#include "platform/sim/sim_scheduler.h"
#include "platform/sim/sim_serial_port.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace zoren::link {
namespace {

using settings::Channel;

class CommandSenderTest : public ::testing::Test {
 protected:
  // Members are built in declaration order before this body runs, so the log already exists here.
  // The directory must come before the log, and the log before the sender that holds it.
  CommandSenderTest() { log.open(scheduler.now()); }

  // Reads the whole transfer log file as bytes. A file that cannot be opened gives an empty array,
  // so an endsWith check then fails.
  QByteArray logBytes() const {
    QFile file(dir.filePath(kTransferLogFileName));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QTemporaryDir dir;
  platform::SimScheduler scheduler;
  platform::ScriptedDialogs dialogs;
  platform::SimSerialPort port{scheduler};
  // The lambda keeps logging enabled for every test here.
  TransferLog log{dir.path(), dialogs, [] { return true; }};
  CommandSender sender{log, port};
};

TEST_F(CommandSenderTest, LogsFirstThenSendsWithCrLf) {
  QByteArray logAtSending;
  // The peer callback runs when bytes are written, so the log captured there shows the entry was
  // on disk before the command left.
  port.connectPeer([&](const QByteArray&) { logAtSending = logBytes(); });
  ASSERT_TRUE(port.open());
  sender.SendCommand(commands::motorStartByButton());
  EXPECT_EQ(port.written(), "M=1\r\n");
  EXPECT_TRUE(logAtSending.endsWith("Motor spustit ! Prikaz tlacitka\r\n"));
}

TEST_F(CommandSenderTest, AClosedPortLosesTheCommandButLogsItAndStillMovesBaselines) {
  std::vector<std::optional<Channel>> resets;
  sender.onReset([&](const ResetTarget& target) { resets.push_back(target.channel); });
  sender.SendCommand("R=V", "Vyprázdneni šachty 2");
  EXPECT_TRUE(port.written().isEmpty());
  // The log holds the accented letters as single bytes, not UTF-8. The literal is split because a
  // hex escape takes every following hex digit, so the 'a' after \x9A would otherwise join it.
  EXPECT_TRUE(
      logBytes().endsWith("Vypr\xE1zdneni \x9A"
                          "achty 2\r\n"));
  EXPECT_EQ(resets, (std::vector<std::optional<Channel>>{Channel::V}));
}

TEST_F(CommandSenderTest, OnlyCommandsThatRestartCountersAreResets) {
  struct Case {
    const char* command;
    std::optional<ResetTarget> target;
  };
  for (const auto& [command, expected] : {
           Case{"R=G", ResetTarget{true, std::nullopt}},
           Case{"R=U", ResetTarget{false, Channel::U}},
           Case{"R=Z", ResetTarget{false, Channel::Z}},
           Case{"R=S", std::nullopt},
           Case{"R=", std::nullopt},
           Case{"R=u", std::nullopt},
           Case{" R=UR=X", std::nullopt},  // the wizard's line begins with a space
           Case{"K=U R=1 R=S C=03E8 F=1 J=01", std::nullopt},
       }) {
    SCOPED_TRACE(command);
    const auto target = resetTargetOf(command);
    ASSERT_EQ(target.has_value(), expected.has_value());
    if (target) {
      EXPECT_EQ(target->allChannels, expected->allChannels);
      EXPECT_EQ(target->channel, expected->channel);
    }
  }
}

TEST_F(CommandSenderTest, AnEmptyCommandSendsOnlyTheLineEnd) {
  ASSERT_TRUE(port.open());
  // With no channels the wizard's line is empty, yet the sender still writes the line end.
  sender.SendCommand(commands::resetJammedChannels({}));
  EXPECT_EQ(port.written(), "\r\n");
}

}  // namespace
}  // namespace zoren::link
