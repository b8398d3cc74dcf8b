// Opening the link at start: the query window's ten ticks with their nine queries, replies
// decoded whenever they arrive, the message for a machine never heard, and the sum check.
#include "link_console.h"

#include <gtest/gtest.h>

namespace zoren::link::testing {
namespace {

using platform::DialogAnswer;
using settings::Setting;

const QStringList kQueries = {"P?", "C?", "VER", "J?", "Q?", "F?", "N?", "O?", "L?"};

// What the window showed and what had gone over the line just after each 250 ms tick.
struct Probe {
  bool visible;
  int teplo;
  QStringList written;
};

class QueryTiming : public ::testing::TestWithParam<bool> {};

TEST_P(QueryTiming, TenTicksNineQueriesWhetherTheMachineAnswersAtOnceOrNever) {
  LinkConsole console;
  if (GetParam()) {
    machine::MachineSettings machineSettings;
    machineSettings.reverseTime = 25;
    console.attachMachine().setSettings(machineSettings);
  }
  std::vector<Probe> probes;
  for (int tick = 0; tick <= 10; ++tick) {
    console.at(tick * 250 + 5, [&] {
      probes.push_back(
          {console.supervisor.cteni().visible(), console.supervisor.cteni().teplo(), console.writtenLines()});
    });
  }
  console.supervisor.OpenLink();
  EXPECT_EQ(console.scheduler.elapsedMs(), 2500);
  EXPECT_FALSE(console.supervisor.cteni().cekaniEnabled());
  console.scheduler.wait(10);

  ASSERT_EQ(probes.size(), 11u);
  for (int tick = 0; tick <= 9; ++tick) {
    SCOPED_TRACE(tick);
    EXPECT_TRUE(probes[static_cast<std::size_t>(tick)].visible);
    EXPECT_EQ(probes[static_cast<std::size_t>(tick)].teplo, tick * 10);
    EXPECT_EQ(probes[static_cast<std::size_t>(tick)].written, kQueries.first(tick));
  }
  EXPECT_FALSE(probes[10].visible);
  EXPECT_EQ(probes[10].teplo, 0);
  EXPECT_EQ(probes[10].written, kQueries);

  const QStringList logged = console.loggedLines();
  EXPECT_TRUE(logged.contains(QStringLiteral("Dotaz na mezní proud")));
  EXPECT_TRUE(logged.contains(QStringLiteral("Dotaz na L")));
  if (GetParam()) {
    EXPECT_TRUE(console.dialogs.shown().empty());
    EXPECT_EQ(console.settings.number(Setting::dobareverse), 25);  // the machine's reverse time
  } else {
    EXPECT_EQ(console.dialogs.texts(), QStringList{kNeverHeard});
    EXPECT_EQ(console.dialogs.shown()[0].icon, platform::DialogIcon::Error);
    EXPECT_TRUE(console.port.isOpen());
  }
}

INSTANTIATE_TEST_SUITE_P(Machine, QueryTiming, ::testing::Values(true, false),
                         [](const auto& param) { return param.param ? "AnswersAtOnce" : "NeverAnswers"; });

TEST(CheckLink, RepliesAreDecodedWheneverTheyArriveAlsoAfterTheWindowClosed) {
  LinkConsole console;
  console.simPort.deliver(machineLine("L0"), 600);    // keyboard off, while the window is up
  console.simPort.deliver(machineLine("P05"), 4000);  // reverse time 5, long after it closed
  console.supervisor.OpenLink();
  EXPECT_FALSE(console.settings.machineKeyboardOn());
  EXPECT_TRUE(console.dialogs.shown().empty());  // the machine was heard
  EXPECT_NE(console.settings.number(Setting::dobareverse), 5);

  console.scheduler.wait(2000);
  EXPECT_EQ(console.settings.number(Setting::dobareverse), 5);
}

// The machine stand-in holds counts worth 1250 Kč (250 × 1 Kč + 20 × 50 Kč) and the sum base
// given; the console reads them during the queries and compares.
struct SumCase {
  const char* name;
  std::uint32_t sumBase;
  std::optional<DialogAnswer> answer;  // the question is asked when set
  bool resetSent;
};

class SumCheck : public ::testing::TestWithParam<SumCase> {};

TEST_P(SumCheck, AsksOnlyWhenTheMachineHoldsMoreThanItsBase) {
  const SumCase& c = GetParam();
  LinkConsole console;
  machine::Machine& machine = console.attachMachine();
  machine.setCount(0, 250);
  machine.setCount(5, 20);
  machine.setSumBase(c.sumBase);
  if (c.answer) console.dialogs.queueAnswer(*c.answer);

  console.supervisor.OpenLink();
  console.scheduler.wait(50);

  if (c.answer) {
    ASSERT_EQ(console.dialogs.texts(), QStringList{kSumQuestion});
    EXPECT_EQ(console.dialogs.shown()[0].icon, platform::DialogIcon::Information);
  } else {
    EXPECT_TRUE(console.dialogs.shown().empty());
  }
  EXPECT_EQ(console.writtenLines().contains(QStringLiteral("R=S")), c.resetSent);
  EXPECT_EQ(console.loggedLines().contains(QStringLiteral("Program ZOREN není ztotožněn se sumou. Je resetován")),
            c.resetSent);
  EXPECT_EQ(machine.sumBase(), c.resetSent ? 1250u : c.sumBase);
  if (c.resetSent) {
    console.scheduler.wait(200);  // the next count report
    EXPECT_EQ(console.counting.sumicka(), QStringLiteral("0"));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SumCheck,
                         ::testing::Values(SumCase{"SumsAgree", 1250, std::nullopt, false},
                                           SumCase{"BaseAboveTheTotal", 1300, std::nullopt, false},
                                           SumCase{"ResetConfirmed", 1000, DialogAnswer::Yes, true},
                                           SumCase{"ResetDeclined", 1000, DialogAnswer::No, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(CheckLink, AnOverflowingSumAbandonsTheCheckWithAMessageAndTheStartGoesOn) {
  LinkConsole console;
  console.simPort.deliver("O K\r\n", 100);
  console.counting.counting()[settings::Channel::U].channelSum = 2'000'000'000;
  console.counting.counting()[settings::Channel::V].channelSum = 2'000'000'000;

  console.supervisor.OpenLink();

  EXPECT_EQ(console.dialogs.texts(),
            QStringList{QStringLiteral("Kontrola sumy nebyla provedena:\rPřetečení celočíselného výpočtu.")});
  EXPECT_FALSE(console.writtenLines().contains(QStringLiteral("R=S")));
  EXPECT_TRUE(console.port.isOpen());
  EXPECT_TRUE(console.counting.spustEnabled());
}

TEST(OpenLink, APortThatCannotOpenIsReportedAndTheStartGoesOnWithoutTheLink) {
  LinkConsole console;
  console.simPort.setOpenFailure(QStringLiteral("No such file or directory"));
  console.supervisor.OpenLink();

  ASSERT_EQ(console.dialogs.texts(), QStringList{kCannotOpenAtStart});
  EXPECT_EQ(console.dialogs.shown()[0].icon, platform::DialogIcon::Information);
  EXPECT_FALSE(console.port.isOpen());
  EXPECT_FALSE(console.counting.spustEnabled());
  EXPECT_FALSE(console.loggedLines().contains(QStringLiteral("Dotaz na C")));  // no queries
  EXPECT_EQ(console.scheduler.elapsedMs(), 0);
  EXPECT_EQ(console.supervisor.spojeniCaption(), QStringLiteral("Odpojit"));

  // A later opening that succeeds enables the start button.
  console.simPort.setOpenFailure(std::nullopt);
  console.supervisor.spojeniClick();
  EXPECT_TRUE(console.counting.spustEnabled());
}

TEST(OpenLink, UsesTheStoredPortSettingsAndKeepsThePortsOwnWhereNothingIsStored) {
  LinkConsole console;
  console.store.setValue(kPortSettingsKey, QStringLiteral("Port"), QStringLiteral("COM4"));
  console.store.setValue(kPortSettingsKey, QStringLiteral("BaudRate"), QStringLiteral("19200"));
  console.supervisor.OpenLink();
  const platform::SerialSettings used = console.port.settings();
  EXPECT_EQ(used.port, QStringLiteral("COM4"));
  EXPECT_EQ(used.baudRate, 19200);
  EXPECT_EQ(used.dataBits, 8);
  EXPECT_EQ(used.parity, platform::Parity::None);
  EXPECT_EQ(used.flowControl, platform::FlowControl::None);
}

}  // namespace
}  // namespace zoren::link::testing
