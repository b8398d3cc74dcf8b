/*
 * Drives a simulated coin-counting machine through its text line protocol on a simulated
 * scheduler, and checks its answers, count reports and motor state. The MachineTest fixture
 * collects every transmitted byte in wire. command appends CR LF and feeds a line in. takeLines,
 * takeAnswers and takeReports each consume the complete lines collected so far, and tell count
 * reports (lines starting with 'U') apart from other answers. Tests move simulated time on with
 * scheduler.wait, so report and coin counts follow from those exact waits. Some tests build a
 * Machine with a different MachineBehaviour, either through a derived fixture or directly.
 */
#include "link/line_checksum.h"
#include "machine/machine.h"
#include "platform/sim/sim_scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zoren::machine {
namespace {

using link::withLineChecksum;

// Channel indices as passed to count, setCount and feed().setRate; they follow the order of the
// channel letters in reports and replies.
constexpr int kU = 0, kV = 1, kW = 2, kX = 3, kZ = 5;

// One parsed count report: the counts of each channel and the sum base.
struct Report {
  std::array<std::uint32_t, kChannelCount> counts{};
  std::uint32_t sumBase = 0;
};

// Reads a count report at the positions the console reads it.
Report decodeReport(const std::string& line) {
  // Channel c's six hex digits start at 1 + 8*c, just after its letter, so U is read from
  // characters 1–6 and Z (channel 5) from 41–46. substr or stoul throws on a line that is too
  // short or not hex.
  Report report;
  for (std::size_t channel = 0; channel < kChannelCount; ++channel) {
    report.counts[channel] = static_cast<std::uint32_t>(std::stoul(line.substr(1 + 8 * channel, 6), nullptr, 16));
  }
  // The sum base comes after the channel fields with its own letter, and its digits start at
  // character 49.
  report.sumBase = static_cast<std::uint32_t>(std::stoul(line.substr(49, 6), nullptr, 16));
  return report;
}

class MachineTest : public ::testing::Test {
 protected:
  // The behaviour defaults to the factory one, and derived fixtures pass their own. The transmit
  // callback is set in the constructor, so no output of a test is missed.
  explicit MachineTest(MachineBehaviour behaviour = {}) : machine(scheduler, std::move(behaviour)) {
    machine.onTransmit([this](const std::string& bytes) { wire += bytes; });
  }

  void command(const std::string& line) { machine.receive(line + "\r\n"); }

  // The complete lines sent since the last call, without CR LF.
  std::vector<std::string> takeLines() {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = wire.find("\r\n", start)) != std::string::npos; start = end + 2) {
      lines.push_back(wire.substr(start, end - start));
    }
    // Only the consumed lines are erased; a partial line stays in wire for the next call.
    wire.erase(0, start);
    return lines;
  }

  // The lines sent since the last call that are not count reports.
  std::vector<std::string> takeAnswers() {
    std::vector<std::string> answers;
    for (std::string& line : takeLines()) {
      // Empty lines are kept as answers, because only a leading 'U' marks a report.
      if (line.empty() || line.front() != 'U') answers.push_back(std::move(line));
    }
    return answers;
  }

  std::vector<Report> takeReports() {
    std::vector<Report> reports;
    for (const std::string& line : takeLines()) {
      if (!line.empty() && line.front() == 'U') reports.push_back(decodeReport(line));
    }
    return reports;
  }

  platform::SimScheduler scheduler;
  Machine machine;
  std::string wire;
};

const std::string kMotorRuns = withLineChecksum("M1");
std::string stopped(char reason) { return withLineChecksum(std::string("M0 ") + reason); }

// Each reply is compared with wire right after command, with no scheduler wait, so answers come
// out inside receive. wire is cleared so that each case sees only its own reply.
TEST_F(MachineTest, EveryQueryIsAnsweredAtOnceWithItsReply) {
  const struct {
    const char* query;
    std::string reply;
  } cases[] = {
      {"P?", "P0AC1"},
      {"L?", "L17D"},
      {"N?", "NC8C9"},
      {"O?", "O32B4"},
      {"Q?", "Q96C0"},
      {"VER", "=V=1.0"},
      {"C?", withLineChecksum("C:U=03E8V=03E8W=03E8X=01F4Y=01F4Z=01F4")},
      {"J?", withLineChecksum("J:U=01V=02W=05X=0AY=14Z=32")},
      {"F?", withLineChecksum("F:U=1V=1W=1X=1Y=1Z=0")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    command(c.query);
    EXPECT_EQ(wire, c.reply + "\r\n");
    wire.clear();
  }
}

// Reports every 100 ms give ten lines per second. Silence suppresses the lines while commands
// still act. A switched-off machine ignores commands and sends nothing until switchOn, and 200 ms
// after that gives two reports.
TEST_F(MachineTest, ReportsGoOnWhileSwitchedOnAndStopWhenSilentOrOff) {
  scheduler.wait(1000);
  const std::vector<std::string> lines = takeLines();
  ASSERT_EQ(lines.size(), 10u);  // every 100 ms, with the motor standing
  for (const std::string& line : lines) {
    EXPECT_EQ(line, withLineChecksum("U000000 V000000 W000000 X000000 Y000000 Z000000 S000000"));
  }

  machine.setSilent(true);
  command("M=1");
  scheduler.wait(1000);
  EXPECT_TRUE(takeLines().empty());
  EXPECT_TRUE(machine.motorRunning());  // a silent machine still works
  machine.setSilent(false);

  machine.switchOff();
  EXPECT_FALSE(machine.motorRunning());
  command("P?");
  command("M=1");
  scheduler.wait(1000);
  EXPECT_TRUE(takeLines().empty());
  EXPECT_FALSE(machine.motorRunning());

  machine.switchOn();
  scheduler.wait(200);
  EXPECT_EQ(takeLines().size(), 2u);
}

// At 10 coins per second on U and 5 on Z, one second of running gives counts of 10 and 5, while
// the 500 ms before M=1 leaves U at 0. Within the run, successive reports must never go down.
TEST_F(MachineTest, MotorCommandsAreAnsweredAndCountsGrowOnlyWhileItRuns) {
  machine.feed().setRate(kU, 10.0);
  machine.feed().setRate(kZ, 5.0);
  scheduler.wait(500);
  EXPECT_EQ(machine.count(kU), 0u);
  takeLines();

  command("M=1");
  EXPECT_EQ(takeLines(), std::vector<std::string>{kMotorRuns});
  scheduler.wait(1000);
  const std::vector<Report> reports = takeReports();
  ASSERT_EQ(reports.size(), 10u);
  for (std::size_t i = 1; i < reports.size(); ++i) {
    EXPECT_GE(reports[i].counts[kU], reports[i - 1].counts[kU]);
  }
  EXPECT_GT(reports.back().counts[kU], reports.front().counts[kU]);
  EXPECT_EQ(machine.count(kU), 10u);
  EXPECT_EQ(machine.count(kZ), 5u);

  command("M=0");  // stopped to save: the machine says its coins are counted out
  EXPECT_EQ(takeLines(), std::vector<std::string>{stopped('T')});
  scheduler.wait(1000);
  EXPECT_EQ(takeReports().back().counts[kU], 10u);
  command("M=0");  // answered also when the motor already stands
  EXPECT_EQ(takeLines(), std::vector<std::string>{stopped('T')});
}

// With commandStopReason 'S', the answer to M=0 carries S instead of the T seen with the default
// behaviour.
TEST_F(MachineTest, CommandStopReasonIsConfigurable) {
  Machine other(scheduler, MachineBehaviour{.commandStopReason = 'S'});
  std::string otherWire;
  other.onTransmit([&](const std::string& bytes) { otherWire += bytes; });
  other.receive("M=1\r\nM=0\r\n");
  EXPECT_EQ(otherWire, kMotorRuns + "\r\n" + stopped('S') + "\r\n");
}

// With the factory coin values 1, 10 and 50 for U, X and Z, R=S sets the sum base to 3*1 + 7*10 +
// 2*50 = 173, which shows in the report that follows 100 ms later.
TEST_F(MachineTest, SumResetMakesTheNextReportsSumBaseTheMoneyTotal) {
  machine.setCount(kU, 3);
  machine.setCount(kX, 7);
  machine.setCount(kZ, 2);
  command("R=S");
  scheduler.wait(100);
  const Report report = takeReports().back();
  EXPECT_EQ(report.sumBase, 3u * 1 + 7u * 10 + 2u * 50);
  EXPECT_EQ(report.counts[kX], 7u);  // the counters are not touched
}

// At 20 coins per second, the capacity of 50 is reached after 2.5 s, so the 5 s wait ends with the
// motor stopped with reason U. After a restart the count goes on from 50: one second adds 20,
// reaching 70, and two more seconds reach 100, the next multiple of 50, where it stops again.
TEST_F(MachineTest, AFullHopperStopsTheMotorAndItsCounterRunsOnAfterARestart) {
  command("K=U R=1 R=S C=0032 F=1 J=01");  // capacity 50
  machine.feed().setRate(kU, 20.0);
  command("M=1");
  takeLines();
  scheduler.wait(5000);
  EXPECT_EQ(takeAnswers(), std::vector<std::string>{stopped('U')});
  EXPECT_EQ(machine.count(kU), 50u);
  EXPECT_FALSE(machine.motorRunning());

  command("M=1");
  scheduler.wait(1000);
  EXPECT_EQ(machine.count(kU), 70u);
  EXPECT_EQ(takeAnswers(), std::vector<std::string>{kMotorRuns});
  scheduler.wait(2000);
  EXPECT_EQ(machine.count(kU), 100u);  // the next whole multiple stops it again
  EXPECT_EQ(takeAnswers(), std::vector<std::string>{stopped('U')});
}

class OverrunTest : public MachineTest {
 protected:
  OverrunTest() : MachineTest(MachineBehaviour{.fullHopperOverrun = 3}) {}
};

// With an overrun of 3, three coins land after the full-hopper stop: 50 + 3 = 53. After the
// restart, 47 coins at 20 per second take 2350 ms to reach 100, and the overrun again brings the
// count to 103.
TEST_F(OverrunTest, CoinsStillOnTheTrackLandAfterAFullHopperStop) {
  command("K=W R=1 R=S C=0032 F=1 J=05");
  takeLines();
  machine.feed().setRate(kW, 20.0);
  command("M=1");
  scheduler.wait(2500);
  EXPECT_EQ(takeAnswers(), (std::vector<std::string>{kMotorRuns, stopped('W')}));
  EXPECT_EQ(machine.count(kW), 53u);
  scheduler.wait(100);
  EXPECT_EQ(takeReports().back().counts[kW], 53u);

  command("M=1");
  scheduler.wait(2350);  // 47 more coins reach the next whole multiple
  EXPECT_EQ(takeAnswers(), (std::vector<std::string>{kMotorRuns, stopped('W')}));
  EXPECT_EQ(machine.count(kW), 103u);
}

// F=0 turns detection off for Z, so 5 s at 20 per second carries the count to 100, twice the
// capacity, with no stop answer.
TEST_F(MachineTest, AChannelWithoutDetectionNeverStopsForAFullHopper) {
  command("K=Z R=1 R=S C=0032 F=0 J=32");
  machine.feed().setRate(kZ, 20.0);
  command("M=1");
  takeLines();
  scheduler.wait(5000);
  EXPECT_EQ(machine.count(kZ), 100u);
  EXPECT_TRUE(takeAnswers().empty());
}

class HeldFullHopperTest : public MachineTest {
 protected:
  HeldFullHopperTest() : MachineTest(MachineBehaviour{.fullHopper = FullHopper::HoldUntilReset}) {}
};

// Held mode: once V is full at 50, a new M=1 is answered with M1 and then at once stopped with V,
// and the count stays at 50. R=V resets it, after which one second at 20 per second counts 20 with
// the motor still running.
TEST_F(HeldFullHopperTest, AFullChannelStaysFullUntilItIsReset) {
  command("K=V R=1 R=S C=0032 F=1 J=02");
  machine.feed().setRate(kV, 20.0);
  command("M=1");
  scheduler.wait(5000);
  takeLines();
  ASSERT_EQ(machine.count(kV), 50u);

  command("M=1");
  scheduler.wait(100);
  EXPECT_EQ(takeAnswers(), (std::vector<std::string>{kMotorRuns, stopped('V')}));
  EXPECT_EQ(machine.count(kV), 50u);

  command("R=V");
  command("M=1");
  scheduler.wait(1000);
  EXPECT_EQ(machine.count(kV), 20u);
  EXPECT_TRUE(machine.motorRunning());
}

// The script feeds U, V and U 100 ms apart, so the last coin passes at 300 ms. The default
// switch-off delay of 200 hundredths stops the motor exactly 2000 ms later and not a millisecond
// earlier. Setting N and O to 32 hex (50 hundredths) shortens the delay to 500 ms.
TEST_F(MachineTest, CoinsCountedOutStopTheMotorAfterTheSwitchOffDelay) {
  machine.feed().addScript({{100, kU}, {100, kV}, {100, kU}});
  command("M=1");
  scheduler.wait(300);
  EXPECT_EQ(machine.count(kU), 2u);
  EXPECT_EQ(machine.count(kV), 1u);
  takeLines();
  scheduler.wait(1999);  // 200 hundredths after the last coin
  EXPECT_TRUE(machine.motorRunning());
  EXPECT_TRUE(takeAnswers().empty());
  scheduler.wait(1);
  EXPECT_EQ(takeAnswers(), std::vector<std::string>{stopped('T')});

  command("N=32 O=32");  // 0.5 s
  command("M=1");
  takeLines();
  scheduler.wait(499);
  EXPECT_TRUE(machine.motorRunning());
  scheduler.wait(1);
  EXPECT_EQ(takeAnswers(), std::vector<std::string>{stopped('T')});
}

// After blockTrack no coin is counted and U stays at 10. The motor stops with F once the full 500
// ms have passed.
TEST_F(MachineTest, ABlockedTrackStopsTheMotorAfterTheJamTime) {
  machine.feed().setRate(kU, 10.0);
  command("M=1");
  scheduler.wait(1000);
  machine.blockTrack();
  takeLines();
  scheduler.wait(499);  // jam time 50 hundredths; no coin passes meanwhile
  EXPECT_EQ(machine.count(kU), 10u);
  EXPECT_TRUE(takeAnswers().empty());
  scheduler.wait(1);
  EXPECT_EQ(takeAnswers(), std::vector<std::string>{stopped('F')});

  // The stop cleared the blockage: the next start counts again.
  command("M=1");
  scheduler.wait(1000);
  EXPECT_EQ(machine.count(kU), 20u);
}

// A feed-hopper jam set while the motor stands answers the next start with M1 and then E at once.
// A blocked track set while the motor stands gives F after the jam time. clearJams removes a
// pending jam, and a jam raised while the motor runs stops it within the call.
TEST_F(MachineTest, JamsSetWhileTheMotorStandsStrikeAtTheNextStart) {
  machine.jamFeedHopper();
  command("M=1");
  EXPECT_EQ(takeAnswers(), (std::vector<std::string>{kMotorRuns, stopped('E')}));

  machine.blockTrack();
  command("M=1");
  scheduler.wait(500);
  EXPECT_EQ(takeAnswers(), (std::vector<std::string>{kMotorRuns, stopped('F')}));

  machine.jamFeedHopper();
  machine.clearJams();
  command("M=1");
  scheduler.wait(500);
  EXPECT_EQ(takeAnswers(), std::vector<std::string>{kMotorRuns});
  machine.jamFeedHopper();  // while running: at once
  EXPECT_EQ(takeAnswers(), std::vector<std::string>{stopped('E')});
}

TEST_F(MachineTest, SettingsCommandsAreTakenAcknowledgedAndReadBack) {
  // The count of 10 on X, together with the coin value 0B (11) set on the channel line, gives the
  // sum base of 110 checked at the end.
  machine.setCount(kX, 10);
  for (const char* line : {"K=X R=1 R=S C=0064 F=0 J=0B", "N=64 O=1E", "P=05", "Q=20", "L=0"}) {
    command(line);
  }
  // Each settings line is acknowledged with a single O K.
  EXPECT_EQ(takeAnswers(), std::vector<std::string>(5, "O K"));
  for (const char* query : {"C?", "J?", "F?", "N?", "O?", "P?", "Q?", "L?"}) command(query);
  EXPECT_EQ(takeAnswers(), (std::vector<std::string>{
                               withLineChecksum("C:U=03E8V=03E8W=03E8X=0064Y=01F4Z=01F4"),
                               withLineChecksum("J:U=01V=02W=05X=0BY=14Z=32"),
                               withLineChecksum("F:U=1V=1W=1X=0Y=1Z=0"),
                               withLineChecksum("N64"),
                               withLineChecksum("O1E"),
                               withLineChecksum("P05"),
                               withLineChecksum("Q20"),
                               withLineChecksum("L0"),
                           }));
  // The channel line's "R=S" takes the sum with the coin value that came on the same line.
  EXPECT_EQ(machine.sumBase(), 10u * 11);
}

// Each item is checked on its own. The too-wide P, N and J values are refused, while O=00 on the
// same line as N=1FF is taken, so the jam time becomes 0. C=0000, C=10000 and F=2 leave the
// capacities and detection at their factory values.
TEST_F(MachineTest, ValuesTooWideForTheMachineAreRefused) {
  for (const char* line : {"P=100", "N=1FF O=00", "K=U C=0000 J=1FF", "K=V C=10000 F=2"}) command(line);
  const MachineSettings factory;
  EXPECT_EQ(machine.settings().reverseTime, factory.reverseTime);
  EXPECT_EQ(machine.settings().switchOffDelay, factory.switchOffDelay);
  EXPECT_EQ(machine.settings().jamTime, 0);  // the valid item of the line is taken
  EXPECT_EQ(machine.settings().capacities, factory.capacities);
  EXPECT_EQ(machine.settings().coinValues, factory.coinValues);
  EXPECT_EQ(machine.settings().detect, factory.detect);
}

// Setup: U holds 10 coins of value 1 and Z holds 4 of value 50, 210 in all; with a sum base of 205
// the sum is 5. KeepSum moves the base so that the sum stays 5: R=Z leaves 10 with base 5, and "
// R=U" leaves 200 with base 195. It stops at 0 when everything is cleared. KeepBase leaves the
// base at 205. An empty line and R=1 change nothing.
TEST(MachineChannelReset, WhatResetsDoToCountsAndSumBase) {
  const struct {
    const char* name;
    ChannelResetSumBase policy;
    const char* line;
    std::uint32_t countU, countZ, sumBase;
  } cases[] = {
      {"one channel, sum kept", ChannelResetSumBase::KeepSum, "R=Z", 10, 0, 5},
      {"one channel, base kept", ChannelResetSumBase::KeepBase, "R=Z", 10, 0, 205},
      {"all channels, sum kept down to 0", ChannelResetSumBase::KeepSum, "R=G", 0, 0, 0},
      {"all channels, base kept", ChannelResetSumBase::KeepBase, "R=G", 0, 0, 205},
      {"wizard line", ChannelResetSumBase::KeepSum, " R=UR=Z", 0, 0, 0},
      {"wizard line of one channel", ChannelResetSumBase::KeepSum, " R=U", 0, 4, 195},
      {"empty wizard line", ChannelResetSumBase::KeepSum, "", 10, 4, 205},
      {"settings line's R=1", ChannelResetSumBase::KeepSum, "R=1", 10, 4, 205},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::SimScheduler scheduler;
    Machine machine(scheduler, MachineBehaviour{.channelResetSumBase = c.policy});
    machine.setCount(kU, 10);  // 10 crowns
    machine.setCount(kZ, 4);   // 200 crowns
    machine.setSumBase(205);   // 5 crowns counted since the last sum reset
    machine.receive(std::string(c.line) + "\r\n");
    EXPECT_EQ(machine.count(kU), c.countU);
    EXPECT_EQ(machine.count(kZ), c.countZ);
    EXPECT_EQ(machine.sumBase(), c.sumBase);
  }
}

// '#' starts a reverse run that lasts 100 ms with the factory reverse time. While the motor runs,
// '#' is ignored, so reverseRuns counts only the first run.
TEST_F(MachineTest, AReverseRunLastsTheReverseTimeAndOnlyWhileTheMotorStands) {
  command("#");
  EXPECT_TRUE(machine.reversing());
  scheduler.wait(99);
  EXPECT_TRUE(machine.reversing());
  scheduler.wait(1);
  EXPECT_FALSE(machine.reversing());

  command("M=1");
  command("#");
  EXPECT_FALSE(machine.reversing());
  EXPECT_EQ(machine.reverseRuns(), 1);
}

// Line ends are found across receive calls. In "N?\r\r\n" the first CR ends N?, and the CR LF that
// follows ends an empty line, which is logged as "". The 300-character line is dropped with no
// answer and no log entry.
TEST_F(MachineTest, LinesEndWithCrLfCrOrLfAndMayArriveInPieces) {
  machine.receive("P");
  machine.receive("?\r");
  machine.receive("\nL?\nN?\r\r\n");
  machine.receive(std::string(300, 'x') + "\r\nO?\r\n");  // overlong garbage is thrown away
  EXPECT_EQ(takeAnswers(), (std::vector<std::string>{"P0AC1", "L17D", "NC8C9", "O32B4"}));
  EXPECT_EQ(machine.commandLog(), (std::vector<std::string>{"P?", "L?", "N?", "", "O?"}));
}

// BadChecksum with 1 spoils only the next reply. When queries are ignored, P? goes unanswered, but
// M=1 is still answered.
TEST_F(MachineTest, ScenarioGarblesLinesAndIgnoresQueries) {
  machine.garble(Garble::BadChecksum, 1);
  command("P?");
  command("P?");
  EXPECT_EQ(wire, "P0AC0\r\nP0AC1\r\n");
  wire.clear();

  machine.setIgnoreQueries(true);
  command("P?");
  command("M=1");  // other commands still work
  EXPECT_EQ(takeLines(), std::vector<std::string>{kMotorRuns});
}

// The start and stop buttons are answered like M=1 and M=0. After L=0, acknowledged with O K, the
// start button does nothing.
TEST_F(MachineTest, TheMachinesOwnButtonsWorkOnlyWithItsKeyboardOn) {
  machine.pressStartButton();
  EXPECT_TRUE(machine.motorRunning());
  machine.pressStopButton();
  EXPECT_EQ(takeAnswers(), (std::vector<std::string>{kMotorRuns, stopped('T')}));

  command("L=0");
  machine.pressStartButton();
  EXPECT_FALSE(machine.motorRunning());
  EXPECT_EQ(takeAnswers(), std::vector<std::string>{"O K"});
}

}  // namespace
}  // namespace zoren::machine
