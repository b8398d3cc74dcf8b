#include "machine/sim_link.h"
#include "platform/sim/sim_scheduler.h"

#include <gtest/gtest.h>

namespace zoren::machine {
namespace {

class SimLinkTest : public ::testing::Test {
 protected:
  SimLinkTest() {
    port.onReceived([this](const QByteArray& bytes) { received += bytes.toStdString(); });
    port.open();
  }

  platform::SimScheduler scheduler;
  platform::SimSerialPort port{scheduler};
  Machine machine{scheduler};
  SimLink link{machine, port, scheduler};
  std::string received;
};

TEST_F(SimLinkTest, BytesTakeTheirTimeAt38400Baud) {
  EXPECT_EQ(SimLink::transmissionMs(0), 0);
  EXPECT_EQ(SimLink::transmissionMs(4), 2);    // 40 bits: 1.04 ms, rounded up
  EXPECT_EQ(SimLink::transmissionMs(59), 16);  // a count report with CR LF: 15.4 ms
  EXPECT_EQ(SimLink::transmissionMs(3840), 1000);
}

TEST_F(SimLinkTest, AQueryCrossesTheLineBothWays) {
  port.write("P?\r\n");
  scheduler.wait(1);
  EXPECT_TRUE(machine.commandLog().empty());
  scheduler.wait(1);
  EXPECT_EQ(machine.commandLog(), std::vector<std::string>{"P?"});
  scheduler.wait(1);
  EXPECT_EQ(received, "");
  scheduler.wait(1);  // "P0AC1" with CR LF: 7 characters, 2 ms
  EXPECT_EQ(received, "P0AC1\r\n");
}

TEST_F(SimLinkTest, LinesSentTogetherArriveOneAfterAnotherInOrder) {
  port.write("P?\r\nL?\r\nM=1\r\n");  // 13 characters: at the machine after 4 ms
  scheduler.wait(4);
  EXPECT_EQ(received, "");
  scheduler.wait(2);
  EXPECT_EQ(received, "P0AC1\r\n");
  scheduler.wait(2);
  EXPECT_EQ(received, "P0AC1\r\nL17D\r\n");
  scheduler.wait(200);  // the count report of 100 ms has arrived at 116 ms, that of 200 ms not yet
  EXPECT_EQ(received.substr(0, 19), "P0AC1\r\nL17D\r\nM17E\r\n");
  EXPECT_EQ(received.size(), 19u + 59);
}

TEST_F(SimLinkTest, NothingReachesAClosedPort) {
  port.close();
  scheduler.wait(500);
  port.open();
  EXPECT_EQ(received, "");
}

TEST(SimLinkLifetime, CommandsStillOnTheWayDieWithTheLink) {
  platform::SimScheduler scheduler;
  platform::SimSerialPort port{scheduler};
  Machine machine{scheduler};
  port.open();
  {
    SimLink link(machine, port, scheduler);
    port.write("M=1\r\n");
  }
  scheduler.wait(100);
  EXPECT_FALSE(machine.motorRunning());
}

}  // namespace
}  // namespace zoren::machine
