/*
 * Checks the machine's reply builders byte for byte against a factory-set MachineSettings, the
 * offsets of the channel fields the console reads, the count report layout and its checksum, and
 * how onTheWire frames or garbles a line.
 */
#include "link/line_checksum.h"
#include "machine/machine_lines.h"

#include <gtest/gtest.h>

namespace zoren::machine {
namespace {

// Every reply of a factory-set machine, byte for byte, at the positions the console reads.
TEST(MachineLines, RepliesOfAFactorySetMachine) {
  const MachineSettings settings;
  const struct {
    std::string line;
    std::string expected;
  } cases[] = {
      {reverseTimeReply(settings), "P0AC1"},
      {keyboardReply(settings), "L17D"},
      {switchOffDelayReply(settings), "NC8C9"},
      {jamTimeReply(settings), "O32B4"},
      {reverseCurrentLimitReply(settings), "Q96C0"},
      {capacityReply(settings), link::withLineChecksum("C:U=03E8V=03E8W=03E8X=01F4Y=01F4Z=01F4")},
      {coinValueReply(settings), link::withLineChecksum("J:U=01V=02W=05X=0AY=14Z=32")},
      {detectReply(settings), link::withLineChecksum("F:U=1V=1W=1X=1Y=1Z=0")},
      {motorRunningReport(), "M17E"},
      {motorStoppedReport('T'), link::withLineChecksum("M0 T")},
      {acknowledgement(), "O K"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.line, c.expected);
}

TEST(MachineLines, ChannelFieldsSitWhereTheConsoleReadsThem) {
  MachineSettings settings;
  // Distinct values per channel make a field written at the wrong offset show up.
  settings.capacities = {0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0xFFFF};
  settings.coinValues = {0x11, 0x22, 0x33, 0x44, 0x55, 0xFF};
  settings.detect = {true, false, true, false, true, false};
  const std::string capacities = capacityReply(settings);
  const std::string coins = coinValueReply(settings);
  const std::string detect = detectReply(settings);
  // Each size is a two-character header, six channel fields and a two-character checksum: 2 + 6×6
  // + 2 = 40, 2 + 6×4 + 2 = 28, 2 + 6×3 + 2 = 22.
  EXPECT_EQ(capacities.size(), 40u);
  EXPECT_EQ(coins.size(), 28u);
  EXPECT_EQ(detect.size(), 22u);
  for (std::size_t channel = 0; channel < 6; ++channel) {
    EXPECT_EQ(capacities.substr(4 + 6 * channel, 4),
              fixedHex(static_cast<std::uint32_t>(settings.capacities[channel]), 4));
    EXPECT_EQ(coins.substr(4 + 4 * channel, 2), fixedHex(static_cast<std::uint32_t>(settings.coinValues[channel]), 2));
    EXPECT_EQ(detect[4 + 3 * channel], settings.detect[channel] ? '1' : '0');
  }
}

TEST(MachineLines, CountReportLayout) {
  const std::string report = countReport({1, 0x20, 0x300, 0x4000, 0x50000, 0xFFFFFF}, 0xABCDEF);
  // 55 characters (seven fields of a letter, six hex digits and a separator, the last without one)
  // followed by a two-character checksum of those 55.
  ASSERT_EQ(report.size(), 57u);
  EXPECT_EQ(report.substr(0, 55), "U000001 V000020 W000300 X004000 Y050000 ZFFFFFF SABCDEF");
  EXPECT_EQ(report.substr(55), link::lineChecksum(report.substr(0, 55)));
  // Six digits hold the low 24 bits of a wider value.
  EXPECT_EQ(countReport({0x1000005, 0, 0, 0, 0, 0}, 0).substr(1, 6), "000005");
}

TEST(MachineLines, GarbledLinesOnTheWire) {
  const std::string report = "L17D";
  EXPECT_EQ(onTheWire(report, Garble::Intact), "L17D\r\n");
  // A bad checksum changes the last character; the next line shows that a line already ending in 0
  // gets a different digit, so the result never equals its input.
  EXPECT_EQ(onTheWire(report, Garble::BadChecksum), "L170\r\n");
  EXPECT_EQ(onTheWire("L170", Garble::BadChecksum), "L171\r\n");
  EXPECT_EQ(onTheWire(report, Garble::Truncated), "L1\r\n");
  EXPECT_EQ(onTheWire(report, Garble::NoLineEnd), "L17D");
}

}  // namespace
}  // namespace zoren::machine
