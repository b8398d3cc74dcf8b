/*
 * Feeds raw serial bytes into the line intake and checks what reaches the counting hooks, the
 * settings record, the link state and the transfer log. Bytes are assembled into CR LF ended
 * lines. Each line is logged unless it repeats the previous one, and received lines reset the
 * silence counter. Lines are decoded into count reports, motor messages or setting replies only
 * after the checksum and length checks, except the version line, which is taken as it comes.
 * RecordingCounting turns each hook call into a short event string so tests can compare the order
 * of events.
 */
#include "link/line_checksum.h"
#include "link/line_intake.h"
#include "link/link_state.h"
#include "link/transfer_log.h"
#include "platform/sim/scripted_dialogs.h"
#include "platform/sim/sim_scheduler.h"
#include "settings/settings_record.h"
#include "tests/support/machine_lines.h"
#include "tests/support/transfer_log_lines.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zoren::link {
namespace {

using settings::Setting;

// Records what the intake hands to the counting.
struct RecordingCounting final : CountingHooks {
  // Records the counts and the sum base, then runs onStore, which lets a test act in the middle of
  // a report's handling.
  void storeCountReport(const ChannelValues& counts, qint32 base) override {
    stored.push_back(counts);
    sumBases.push_back(base);
    events.push_back("store");
    if (onStore) onStore();
  }
  void processCountReport() override { events.push_back("process"); }
  void motorReportedRunning() override { events.push_back("M1"); }
  // The stop reason is appended as a raw char, so a missing reason shows as a NUL byte in the
  // event.
  void motorReportedStopped(char reason) override { events.push_back(std::string("M0 ") + reason); }
  void capacitiesReported(const ChannelValues& values) override { capacities = values; }
  void coinValuesReported(const ChannelValues& values) override { coinValues = values; }

  std::vector<ChannelValues> stored;
  std::vector<qint32> sumBases;
  std::vector<std::string> events;
  ChannelValues capacities{};
  ChannelValues coinValues{};
  std::function<void()> onStore;
};

using zoren::testing::machineLine;

// A count report with six counts and the sum base, separators as the machine writes them.
std::string countReport(const std::array<const char*, 7>& fields) {
  // Builds U, then six fields each followed by two spaces, then the sum base and five spaces: 1 +
  // 6 × 8 + 6 + 5 = 60 characters before the checksum.
  std::string line = "U";
  for (std::size_t i = 0; i < 6; ++i) line += std::string(fields[i]) + "  ";
  return line + fields[6] + "     ";
}

class LineIntakeTest : public ::testing::Test {
 protected:
  LineIntakeTest() {
    // A marker of 1 means the port was set up. With 0 the intake assembles nothing.
    state.firstRunMarker = QStringLiteral("1");
    // Turns logging on, since the log's enable callback reads this flag.
    settingsRecord.setFlag(Setting::logfile, true);
    log.open(scheduler.now());
  }

  // Reads the log back as separate entries, so the tests can count what was logged.
  QStringList loggedLines() const { return zoren::testing::transferLogEntries(dir.path()); }

  QTemporaryDir dir;
  platform::SimScheduler scheduler;
  platform::ScriptedDialogs dialogs;
  settings::SettingsRecord settingsRecord;
  LinkState state;
  TransferLog log{dir.path(), dialogs, [this] { return settingsRecord.flag(Setting::logfile); }};
  RecordingCounting counting;
  LineIntake intake{state, log, settingsRecord, counting, scheduler};
};

TEST(LineChecksum, AcceptsOnlyTheUpperCaseSumOfAShortEnoughLine) {
  // The checksum is the last two characters, the upper-case hex of the byte sum of everything
  // before them. "L1" gives 0x4C + 0x31 = 0x7D, and "P32" gives 0xB5.
  EXPECT_TRUE(LineChecksumOk("L17D"));
  EXPECT_TRUE(LineChecksumOk("P32B5"));
  EXPECT_FALSE(LineChecksumOk("L17d"));
  EXPECT_FALSE(LineChecksumOk("L17E"));
  EXPECT_FALSE(LineChecksumOk("7D"));  // nothing before the checksum sums to 0: "00"
  EXPECT_TRUE(LineChecksumOk("00"));
  // 59 A characters plus B make 60 characters of content, 62 with the checksum, which is accepted.
  // One more character makes the line too long.
  const std::string sixtyOne(59, 'A');
  EXPECT_TRUE(LineChecksumOk(QByteArray::fromStdString(withLineChecksum(sixtyOne + "B"))));
  EXPECT_FALSE(LineChecksumOk(QByteArray::fromStdString(withLineChecksum(sixtyOne + "BC"))));  // 63
}

TEST_F(LineIntakeTest, ACountReportIsStoredAndProcessedWithEachFieldOnItsOwn) {
  // Fields are parsed as hex, lower case included: 00a000 is 0xA000 and the sum base 0001F4 is
  // 500.
  intake.receive(machineLine(countReport({"000010", "000020", "00000A", "0000FF", "000001", "00a000", "0001F4"})));
  ASSERT_EQ(counting.stored.size(), 1u);
  EXPECT_EQ(counting.stored[0], (ChannelValues{16, 32, 10, 255, 1, 0xA000}));
  EXPECT_EQ(counting.sumBases[0], 500);
  EXPECT_EQ(counting.events, (std::vector<std::string>{"store", "process"}));
}

// A count has no default: a report with one field that is not hexadecimal, under a right
// checksum, is dropped as a whole. It is logged and is a sign of life all the same.
TEST_F(LineIntakeTest, ACountReportWithADamagedFieldIsDroppedAsAWhole) {
  const std::array<const char*, 7> whole{"000010", "000020", "00000A", "0000FF", "000001", "000100", "0001F4"};
  // Damages the first count, the last count and the sum base in turn.
  for (const std::size_t damaged : {std::size_t{0}, std::size_t{5}, std::size_t{6}}) {
    SCOPED_TRACE(damaged);
    std::array<const char*, 7> fields = whole;
    fields[damaged] = "00G000";
    state.silenceCounter = 50;
    const qsizetype loggedBefore = loggedLines().size();
    intake.receive(machineLine(countReport(fields)));
    EXPECT_TRUE(counting.events.empty());
    EXPECT_EQ(state.silenceCounter, 0);
    EXPECT_EQ(loggedLines().size(), loggedBefore + 1);
  }
}

TEST_F(LineIntakeTest, RepeatedLinesAreLoggedOnceButEachIsASignOfLife) {
  const QByteArray report =
      machineLine(countReport({"000001", "000000", "000000", "000000", "000000", "000000", "000000"}));
  state.silenceCounter = 50;
  // The silence counter is set to 50 before each delivery, so both deliveries must reset it. The
  // log still holds one entry, and processing runs twice.
  intake.receive(report);
  state.silenceCounter = 50;
  intake.receive(report);
  EXPECT_EQ(state.silenceCounter, 0);
  EXPECT_EQ(loggedLines().size(), 1);
  EXPECT_EQ(std::count(counting.events.begin(), counting.events.end(), "process"), 2);
  // The stored last line drops only the two line-end bytes at the end of the delivered bytes.
  EXPECT_EQ(state.lastReceivedLine, report.chopped(2));
}

TEST_F(LineIntakeTest, RecognisesMessagesInTheirOrder) {
  struct Case {
    QByteArray bytes;
    std::vector<std::string> events;
  };
  // Each case is fed alone with the events cleared, so a dropped line yields no events. Only the
  // checksummed M1 line and M0 lines, with or without a reason, produce any.
  const Case cases[] = {
      {machineLine("M1"), {"M1"}},
      {machineLine("M0 T"), {"M0 T"}},
      {machineLine("M0 Q"), {"M0 Q"}},
      {machineLine("M0"), {std::string("M0 ") + '\0'}},  // a stop without its reason is a stop
      {machineLine("M0 "), {std::string("M0 ") + '\0'}},
      {machineLine("M2"), {}},
      {"M1\r\n", {}},    // no checksum
      {"M17e\r\n", {}},  // lower-case checksum
      {"OK\r\n", {}},    // not an acknowledgement; fails its checksum
      {"O K\r\n", {}},
      {"OOK\r\n", {}},
      {machineLine("U0001"), {}},  // a count report too short for its fields
      {machineLine("X123"), {}},   // unknown
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.toStdString());
    counting.events.clear();
    intake.receive(c.bytes);
    EXPECT_EQ(counting.events, c.events);
  }
}

TEST_F(LineIntakeTest, ALineOverSixtyTwoCharactersIsIgnoredEvenWithItsChecksum) {
  std::string report = countReport({"000001", "000000", "000000", "000000", "000000", "000000", "000000"});
  // Pads the 60-character report with one space, so with the checksum the line is 63 characters.
  report += std::string(63 - 2 - report.size(), ' ');
  intake.receive(machineLine(report));
  EXPECT_TRUE(counting.events.empty());
  EXPECT_EQ(loggedLines().size(), 1);  // logged all the same
}

TEST_F(LineIntakeTest, RepliesSetTheSettingsFieldByFieldWithTheirDefaults) {
  intake.receive(machineLine("L1"));
  EXPECT_TRUE(settingsRecord.machineKeyboardOn());
  // Raw text here carries its own checksum: "L0" sums to 0x7C.
  intake.receive("L07C\r\n");
  EXPECT_FALSE(settingsRecord.machineKeyboardOn());
  EXPECT_EQ(settingsRecord.klavesyCaption(), "Zapnout");

  intake.receive("P32B5\r\n");
  // The value is hex: 0x32 is 50.
  EXPECT_EQ(settingsRecord.number(Setting::dobareverse), 50);
  intake.receive(machineLine("P0A"));
  EXPECT_EQ(settingsRecord.number(Setting::dobareverse), 10);
  intake.receive(machineLine("P3C"));  // 60, held to 50
  EXPECT_EQ(settingsRecord.number(Setting::dobareverse), 50);
  intake.receive(machineLine("P00"));
  // Zero is raised to 1, so the reverse time stays between 1 and 50.
  EXPECT_EQ(settingsRecord.number(Setting::dobareverse), 1);
  intake.receive(machineLine("PZZ"));  // not hex: the default 50
  EXPECT_EQ(settingsRecord.number(Setting::dobareverse), 50);
  intake.receive(machineLine("O3C"));
  EXPECT_EQ(settingsRecord.number(Setting::ucpani), 60);
  intake.receive(machineLine("N78"));
  EXPECT_EQ(settingsRecord.number(Setting::vypnuti), 120);
  // For vypnuti a non-hex value gives 1, not the 50 that dobareverse falls back to.
  intake.receive(machineLine("Nxx"));
  EXPECT_EQ(settingsRecord.number(Setting::vypnuti), 1);

  // Each channel field is decoded on its own. The unreadable X value falls back to 500 while the
  // others are read, 0x012C as 300. The values go to the counting and into the text settings as
  // decimal.
  intake.receive(machineLine("C:U=0064V=00C8W=012CX=XXXXY=01F4Z=0032"));
  EXPECT_EQ(counting.capacities, (ChannelValues{100, 200, 300, 500, 500, 50}));
  EXPECT_EQ(settingsRecord.text(Setting::uz), "100");
  EXPECT_EQ(settingsRecord.text(Setting::xz), "500");
  EXPECT_EQ(settingsRecord.text(Setting::zz), "50");

  // The non-hex Z value falls back to 50. Here 0x0A is 10 and 0x14 is 20.
  intake.receive(machineLine("J:U=02V=02W=05X=0AY=14Z=g2"));
  EXPECT_EQ(counting.coinValues, (ChannelValues{2, 2, 5, 10, 20, 50}));
  EXPECT_EQ(settingsRecord.text(Setting::uh), "2");

  // The unreadable W flag ends up off.
  intake.receive(machineLine("F:U=0V=1W=xX=1Y=1Z=1"));
  EXPECT_FALSE(settingsRecord.flag(Setting::UDU));
  EXPECT_TRUE(settingsRecord.flag(Setting::VDU));
  EXPECT_FALSE(settingsRecord.flag(Setting::wdu));
  EXPECT_TRUE(settingsRecord.flag(Setting::ZDU));

  // The version line has no checksum and is stored as received, without its line end.
  intake.receive("=1=ZOREN protokol\r\n");
  EXPECT_EQ(state.versionLine, "=1=ZOREN protokol");
}

TEST_F(LineIntakeTest, AShortContentBecomesTheHeadOfTheNextLine) {
  // An empty line is kept and joined to the front of the next one, which then fails its checks and
  // is only logged.
  intake.receive("\r\n");
  intake.receive(machineLine(countReport({"000001", "000000", "000000", "000000", "000000", "000000", "000000"})));
  EXPECT_TRUE(counting.events.empty());
  EXPECT_EQ(loggedLines().join("|").left(10), "|U000001  ");  // the logged line holds the CR LF
}

TEST_F(LineIntakeTest, NothingIsAssembledBeforeThePortWasSetUp) {
  // With marker 0 the bytes are dropped rather than buffered, so the M1 after the change is read
  // on its own.
  state.firstRunMarker = QStringLiteral("0");
  intake.receive(machineLine(countReport({"000001", "000000", "000000", "000000", "000000", "000000", "000000"})));
  EXPECT_TRUE(counting.events.empty());
  EXPECT_TRUE(state.lastReceivedLine.isEmpty());
  state.firstRunMarker = QStringLiteral("1");
  intake.receive(machineLine("M1"));
  EXPECT_EQ(counting.events, (std::vector<std::string>{"M1"}));  // nothing was left in the buffer
}

TEST_F(LineIntakeTest, AMachineThatNeverEndsItsLinesCannotGrowTheBuffer) {
  // A run of bytes with no line end is discarded once it grows too long. The M1 that ends that run
  // is lost with it, and the next line is read normally.
  intake.receive(QByteArray(100'000, 'U'));
  intake.receive(machineLine("M1"));  // lost with the garbage before it
  intake.receive(machineLine("M0 T"));
  EXPECT_EQ(counting.events, (std::vector<std::string>{"M0 T"}));
}

TEST_F(LineIntakeTest, CharactersThatArriveDuringAReportAreHandledThereInArrivalOrder) {
  const QByteArray first =
      machineLine(countReport({"000001", "000000", "000000", "000000", "000000", "000000", "000000"}));
  const QByteArray second =
      machineLine(countReport({"000002", "000000", "000000", "000000", "000000", "000000", "000000"}));
  bool delivered = false;
  // Only the first store posts the rest of the second report. Without the guard, the second
  // report's own store would post it again.
  counting.onStore = [&] {
    if (delivered) return;
    delivered = true;
    // The second report is split after 10 bytes. The first part arrives with the first report and
    // the rest comes from the scheduler.
    scheduler.post([&] { intake.receive(second.mid(10)); });
  };
  intake.receive(first + second.left(10));
  // The second report was completed and handled in the pause before the first one's processing.
  EXPECT_EQ(counting.events, (std::vector<std::string>{"store", "store", "process", "process"}));
  ASSERT_EQ(counting.stored.size(), 2u);
  EXPECT_EQ(counting.stored[1][0], 2);
}

}  // namespace
}  // namespace zoren::link
