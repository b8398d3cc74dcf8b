// The settings transfer against the machine stand-in in virtual time: which lines go out at which
// tick, what the end of the transfer does (channel records, read-back, marks, baselines), and
// what the machine then holds.
#include "settings/settings_persistence.h"
#include "tests/admin/settings/nastaveni_rig.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>

namespace zoren::settings::testing {
namespace {

// Index of channel U in the machine's per-channel arrays: capacities[0] is U's 900 below, and W
// sits at index 2, where coinValues[W] holds the 6 typed into wh.
constexpr int U = 0;
constexpr int W = 2;

// The command lines written to the port in each 100 ms after "NASTAV": the lines of tick k
// (k × 100 ms) are under k. Ticks that wrote nothing are missing.
using Timeline = std::map<int, QStringList>;

// Samples the port once per 100 ms tick, 50 ms after it, so lines written at tick k land in sample
// k and never straddle two samples. Each sample also records the progress panel's visibility, its
// value and whether NASTAV is enabled. The scheduled actions capture `this`, so the object must
// live until they have all run; the tests keep it in an optional outside the window callback.
class TransferTimeline {
 public:
  // Starts watching now; call just before "NASTAV".
  explicit TransferTimeline(NastaveniRig& rig) : rig_(rig), seen_(rig.simPort.written().size()) {
    // Eleven samples, at 50 ms through 1050 ms, cover ticks 0 to 10; a line written after 1050 ms
    // appears in no sample.
    for (int tick = 0; tick <= 10; ++tick) {
      rig.after(tick * 100 + 50, [this, tick] {
        const QByteArray fresh = rig_.simPort.written().mid(seen_);
        seen_ = rig_.simPort.written().size();
        // Every line ends with \r\n, so the split leaves one empty element after the last line,
        // and a sample with no new bytes yields only that element. Dropping it leaves an empty
        // list that is not stored, so silent ticks are absent from the map.
        QStringList lines = QString::fromLatin1(fresh).split(QStringLiteral("\r\n"));
        lines.removeLast();
        if (!lines.isEmpty()) lines_[tick] = lines;
        panelShown_[tick] = rig_.nastaveni.transfer().panelVisible();
        progress_[tick] = rig_.nastaveni.transfer().progress();
        nastavEnabled_[tick] = rig_.nastaveni.nastavzorenEnabled();
      });
    }
  }

  [[nodiscard]] const Timeline& lines() const { return lines_; }
  // at() throws for a tick outside 0 to 10, and for any tick whose sample has not run yet.
  [[nodiscard]] bool panelShown(int tick) const { return panelShown_.at(tick); }
  [[nodiscard]] int progress(int tick) const { return progress_.at(tick); }
  [[nodiscard]] bool nastavEnabled(int tick) const { return nastavEnabled_.at(tick); }

 private:
  NastaveniRig& rig_;
  qsizetype seen_;
  Timeline lines_;
  std::map<int, bool> panelShown_;
  std::map<int, int> progress_;
  std::map<int, bool> nastavEnabled_;
};

const QStringList kQueries = {"P?", "C?", "VER", "J?", "Q?", "F?", "N?", "O?", "L?"};

// Every setting group is changed, so all eight marks are set and each group's lines go out at
// their own tick: the reverse-time pair at tick 1, channels U to Z at ticks 2 to 7, the jam-time
// pair at tick 8, and nothing at tick 0.
TEST(SettingsTransfer, EveryMarkSetSendsEachLineAtItsTickThenReadsBackAndTakesTheBaselines) {
  NastaveniRig rig;
  rig.machine.setCount(U, 30);
  rig.machine.setCount(W, 7);
  rig.scheduler.wait(200);  // a count report brings the counts
  // No baseline has been taken yet, so the later 30 and 7 can only come from the end of the
  // transfer.
  ASSERT_EQ(rig.counting.counting()[Channel::U].baselineCount, 0);

  // Declared outside the callback so the samples can still be checked after the window has closed.
  std::optional<TransferTimeline> timeline;
  rig.openWindow([&] {
    ZorenNastaveni& window = rig.nastaveni;
    window.editChanged(Setting::uz, "900");
    window.checkBoxClicked(Setting::VDU, false);
    window.editChanged(Setting::wh, "6");
    window.editChanged(Setting::xz, "400");
    window.editChanged(Setting::yz, "450");
    window.checkBoxClicked(Setting::ZDU, true);
    window.spinEditChanged(Setting::ucpani, 60);
    window.spinEditChanged(Setting::dobareverse, 20);
    // Each of the eight edits above sets its own mark; the streamed index names the mark that
    // failed.
    for (int mark = 1; mark <= 8; ++mark) EXPECT_TRUE(window.transfer().mark(mark)) << mark;
    EXPECT_TRUE(window.nastavzorenEnabled());
    rig.logSinceLastLook();
    timeline.emplace(rig);
    window.nastavzorenClick();
    // 4000 ms leaves room for the ten-tick transfer and the read-back that follows it before the
    // close.
    rig.after(4000, [&] { window.FormCloseQuery(); });
  });

  // The values are hex: reverse time 20 is P=14, U's capacity 900 is C=0384 with coin value 1 as
  // J=01, untouched capacities of 1000 are C=03E8, V's cleared detection gives F=0, and jam time
  // 60 is O=3C.
  EXPECT_EQ(timeline->lines(), (Timeline{
                                   {1, {"P=14", "Q=96"}},
                                   {2, {"K=U R=1 R=S C=0384 F=1 J=01"}},
                                   {3, {"K=V R=1 R=S C=03E8 F=0 J=02"}},
                                   {4, {"K=W R=1 R=S C=03E8 F=1 J=06"}},
                                   {5, {"K=X R=1 R=S C=0190 F=1 J=0A"}},
                                   {6, {"K=Y R=1 R=S C=01C2 F=1 J=14"}},
                                   {7, {"K=Z R=1 R=S C=01F4 F=1 J=32"}},
                                   {8, {"N=C8 O=3C"}},
                               }));
  // Through tick 9 the panel is shown and NASTAV is disabled, while progress climbs 10 per tick,
  // from 0 at tick 0 to 90 at tick 9; by tick 10 the panel is gone.
  for (int tick = 0; tick <= 9; ++tick) {
    SCOPED_TRACE(tick);
    EXPECT_TRUE(timeline->panelShown(tick));
    EXPECT_EQ(timeline->progress(tick), tick * 10);
    EXPECT_FALSE(timeline->nastavEnabled(tick));
  }
  EXPECT_FALSE(timeline->panelShown(10));
  EXPECT_EQ(rig.nastaveni.transfer().cosedeje(), QStringLiteral("PŘÍKAZ ODESLÁN"));

  // The read-back followed at once: the nine queries, then the baselines.
  const QStringList logged = rig.logSinceLastLook();
  // Only the entries for the reverse pair, the six channels, the jam-time pair and the queries are
  // kept: 2 + 6 + 1 + 9 = 18, with the first query's entry at index 9.
  const QStringList sentTexts = logged.filter(QRegularExpression(QStringLiteral("^(Doba|Nastavuji|Posláno|Dotaz)")));
  ASSERT_EQ(sentTexts.size(), 2 + 6 + 1 + 9);
  EXPECT_EQ(sentTexts.mid(0, 2), QStringList({"Doba zpetneho chodu", "Doba zpetneho chodu"}));
  EXPECT_EQ(sentTexts[2], QStringLiteral("Nastavuji U: Hodnota=1; Zásobník=900; (K=U R=1 R=S C=0384 F=1 J=01)"));
  EXPECT_EQ(sentTexts[8], QStringLiteral("Posláno nastavení: Vypnutí=200; Ucpání=60N=C8 O=3C"));
  EXPECT_EQ(sentTexts[9], QStringLiteral("Dotaz na dobu zpětného chodu"));
  // The baselines are the machine's counts of 30 and 7, taken at the end; the counting window has
  // also taken X's capacity and W's coin value.
  EXPECT_EQ(rig.counting.counting()[Channel::U].baselineCount, 30);
  EXPECT_EQ(rig.counting.counting()[Channel::W].baselineCount, 7);
  EXPECT_EQ(rig.counting.counting()[Channel::X].hopperCapacity, 400);
  EXPECT_EQ(rig.counting.counting()[Channel::W].coinValue, 6);

  // The machine took everything, so the read-back changed nothing and "NASTAV" stays disabled.
  const machine::MachineSettings& taken = rig.machine.settings();
  // By index U to Z: U 900, V and W untouched at 1000, X 400, Y 450, and Z's 500 unchanged.
  EXPECT_EQ(taken.capacities, (std::array<int, 6>{900, 1000, 1000, 400, 450, 500}));
  // Only V lost detection; clicking ZDU to true left Z's flag as it was, even though Z's line was
  // still sent.
  EXPECT_EQ(taken.detect, (std::array<bool, 6>{true, false, true, true, true, true}));
  EXPECT_EQ(taken.coinValues[W], 6);
  EXPECT_EQ(taken.jamTime, 60);
  EXPECT_EQ(taken.reverseTime, 20);
  EXPECT_FALSE(rig.nastaveni.nastavzorenEnabled());
  // Every mark is cleared after a transfer whose read-back matched, up to the count the transfer
  // class declares.
  for (int mark = 1; mark <= SettingsTransfer::kMarkCount; ++mark) EXPECT_FALSE(rig.nastaveni.transfer().mark(mark));
  EXPECT_FALSE(rig.nastaveni.visible());
}

// One parameter row: the change made in the window, the single tick that must carry lines, those
// lines, and the leading log entries.
struct SingleChange {
  const char* name;
  std::function<void(ZorenNastaveni&)> change;
  int tick;
  QStringList lines;
  QStringList logTexts;
};

class OneChange : public ::testing::TestWithParam<SingleChange> {};

// The expected timeline has one entry, so a line at any other tick fails the case.
TEST_P(OneChange, SendsExactlyItsLinesAtItsTick) {
  const SingleChange& param = GetParam();
  NastaveniRig rig;
  std::optional<TransferTimeline> timeline;
  rig.openWindow([&] {
    param.change(rig.nastaveni);
    rig.logSinceLastLook();
    timeline.emplace(rig);
    rig.nastaveni.nastavzorenClick();
    rig.after(4000, [&] { rig.nastaveni.FormCloseQuery(); });
  });
  const Timeline expected{{param.tick, param.lines}};
  EXPECT_EQ(timeline->lines(), expected);
  // Only the log's leading entries are compared; whatever follows them is not checked.
  EXPECT_EQ(rig.logSinceLastLook().mid(0, param.logTexts.size()), param.logTexts);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    SettingsTransfer, OneChange,
    ::testing::Values(
        SingleChange{"OnlyTheJamTime", [](ZorenNastaveni& w) { w.spinEditChanged(Setting::ucpani, 60); }, 8,
                     {"N=C8 O=3C"},
                     {QStringLiteral("Posláno nastavení: Vypnutí=200; Ucpání=60N=C8 O=3C")}},
        SingleChange{"OnlyZDUClicked", [](ZorenNastaveni& w) { w.checkBoxClicked(Setting::ZDU, true); }, 7,
                     {"K=Z R=1 R=S C=01F4 F=1 J=32"},
                     {QStringLiteral("Nastavuji Z: Hodnota=50; Zásobník=500; (K=Z R=1 R=S C=01F4 F=1 J=32)")}},
        SingleChange{"OnlyTheReverseTime", [](ZorenNastaveni& w) { w.spinEditChanged(Setting::dobareverse, 20); }, 1,
                     {"P=14", "Q=96"},
                     {"Doba zpetneho chodu", "Doba zpetneho chodu"}},
        SingleChange{"OnlyTheReverseCurrentLimit",
                     [](ZorenNastaveni& w) { w.spinEditChanged(Setting::limitreverse, 255); }, 1,
                     {"P=0A", "Q=FF"},
                     {"Doba zpetneho chodu", "Doba zpetneho chodu"}}),
    [](const auto& param) { return std::string(param.param.name); });
// clang-format on

TEST(SettingsTransfer, AChangeThatLeavesTheValueAsItWasMarksNothing) {
  // Each value given equals what the window already holds (capacity 1000, jam time 50, U detection
  // on), so no mark is set, NASTAV stays disabled and the close shows no dialog.
  NastaveniRig rig;
  rig.openWindow([&] {
    rig.nastaveni.editChanged(Setting::uz, "1000");
    rig.nastaveni.spinEditChanged(Setting::ucpani, 50);
    rig.nastaveni.checkBoxClicked(Setting::UDU, true);
    EXPECT_FALSE(rig.nastaveni.nastavzorenEnabled());
    for (int mark = 1; mark <= 8; ++mark) EXPECT_FALSE(rig.nastaveni.transfer().mark(mark)) << mark;
    rig.nastaveni.FormCloseQuery();
  });
  EXPECT_TRUE(rig.dialogs.shown().empty());
}

// The keyboard button sends its command at once on each press and release, L=0 going down and L=1
// coming up, while the caption flips between Vypnout and Zapnout. It sets no mark, so NASTAV stays
// disabled.
TEST(SettingsTransfer, KlavesyActsAtOnceWithoutAMark) {
  NastaveniRig rig;
  rig.openWindow([&] {
    ZorenNastaveni& window = rig.nastaveni;
    EXPECT_EQ(window.klavesyCaption(), QStringLiteral("Vypnout"));
    rig.logSinceLastLook();
    window.klavesyClick(true);
    EXPECT_EQ(window.klavesyCaption(), QStringLiteral("Zapnout"));
    window.klavesyClick(false);
    EXPECT_EQ(window.klavesyCaption(), QStringLiteral("Vypnout"));
    EXPECT_FALSE(window.klavesyDown());
    EXPECT_FALSE(window.nastavzorenEnabled());
    window.Button1Click();
    // Button1Click sends # to start the reverse; the wait advances the virtual clock before the
    // close.
    rig.scheduler.wait(100);
    window.FormCloseQuery();
  });
  EXPECT_EQ(rig.commandsSinceLastLook(), (std::vector<std::string>{"L=0", "L=1", "#"}));
  EXPECT_EQ(rig.logSinceLastLook().mid(0, 3), QStringList({QStringLiteral("Poslán příkaz: Vypnout klávesnici"),
                                                           QStringLiteral("Poslán příkaz: Zapnout klávesnici"),
                                                           QStringLiteral("Poslán příkaz: Spusť reverse")}));
  // Exactly one reverse run, from the single #.
  EXPECT_EQ(rig.machine.reverseRuns(), 1);
  // The close saved the button as released: caption Vypnout and Down False.
  EXPECT_EQ(rig.store.value(kSettingsKey, "klavesy_Caption"), QStringLiteral("Vypnout"));
  EXPECT_EQ(rig.store.value(kSettingsKey, "klavesy_Down"), QStringLiteral("False"));
}

// With the port closed nothing reaches the machine, yet the transfer still logs each command,
// opens the read-back query window and takes baselines from the counts the counting window already
// holds.
TEST(SettingsTransfer, WithThePortClosedTheCommandsAreOnlyLoggedAndTheReadBackAndBaselinesStillCome) {
  NastaveniRig rig;
  rig.supervisor.closePort();
  // Set directly on the counting window, because no count report can arrive with the port closed;
  // this 77 must come back as U's baseline.
  rig.counting.counting()[Channel::U].machineCount = 77;
  bool queryWindowShown = false;
  rig.openWindow([&] {
    rig.nastaveni.spinEditChanged(Setting::ucpani, 60);
    rig.logSinceLastLook();
    rig.nastaveni.nastavzorenClick();
    // Sampled at 1100 ms, after tick 10, while the read-back's query window is up.
    rig.after(1100, [&] { queryWindowShown = rig.supervisor.cteni().visible(); });
    rig.after(4000, [&] {
      // No reply came, so the change is still pending and NASTAV is enabled, which makes the close
      // ask its question.
      EXPECT_TRUE(rig.nastaveni.nastavzorenEnabled());
      rig.dialogs.queueAnswer(platform::DialogAnswer::Yes);  // closing with the change not taken
      rig.nastaveni.FormCloseQuery();
    });
  });
  EXPECT_TRUE(queryWindowShown);
  EXPECT_TRUE(rig.commandsSinceLastLook().empty());
  const QStringList logged = rig.logSinceLastLook();
  ASSERT_FALSE(logged.isEmpty());
  EXPECT_EQ(logged.first(), QStringLiteral("Posláno nastavení: Vypnutí=200; Ucpání=60N=C8 O=3C"));
  EXPECT_TRUE(logged.contains(QStringLiteral("Dotaz na L")));
  EXPECT_EQ(rig.counting.counting()[Channel::U].baselineCount, 77);
  // The machine was heard at start, but nothing answered the read-back.
  ASSERT_FALSE(rig.dialogs.texts().isEmpty());
  EXPECT_EQ(rig.dialogs.texts().first(), QStringLiteral("Stroj neodpověděl; nastavení nemusí být převzato."));
}

// A machine that stops answering after the lines went out (its count reports still come): the
// read-back brings no reply, the operator is told, and "NASTAV" sends the same changes again once
// the machine answers.
TEST(SettingsTransfer, AReadBackThatNoReplyAnswersIsReportedAndNastavStaysEnabled) {
  NastaveniRig rig;
  rig.openWindow([&] {
    rig.nastaveni.spinEditChanged(Setting::ucpani, 60);
    rig.nastaveni.nastavzorenClick();
    // From 900 ms, after the tick-8 jam-time pair went out at 800 ms, the machine has taken the
    // lines but the read-back goes unanswered.
    rig.after(900, [&] { rig.machine.setIgnoreQueries(true); });
    rig.after(4000, [&] {
      // By 4000 ms exactly one dialog, the warning, has appeared, and the panel is hidden.
      ASSERT_EQ(rig.dialogs.texts(), QStringList{QStringLiteral("Stroj neodpověděl; nastavení nemusí být převzato.")});
      EXPECT_EQ(rig.dialogs.shown()[0].icon, platform::DialogIcon::Warning);
      EXPECT_TRUE(rig.nastaveni.nastavzorenEnabled());
      EXPECT_FALSE(rig.nastaveni.transfer().panelVisible());
      rig.machine.setIgnoreQueries(false);
      rig.commandsSinceLastLook();
      // Resent after the machine answers again: the first line is the same jam-time pair, and this
      // read-back succeeds, so no second warning appears and NASTAV ends disabled.
      rig.nastaveni.nastavzorenClick();
    });
    rig.after(8000, [&] { rig.nastaveni.FormCloseQuery(); });
  });
  const std::vector<std::string> sent = rig.commandsSinceLastLook();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front(), "N=C8 O=3C");
  EXPECT_EQ(rig.dialogs.texts().size(), 1);
  EXPECT_FALSE(rig.nastaveni.nastavzorenEnabled());
  EXPECT_FALSE(rig.nastaveni.visible());
}

TEST(SettingsTransfer, AReadBackThatDiffersEnablesNastavAgainAndASecondOneOnlyReadsBack) {
  NastaveniRig rig;
  rig.openWindow([&] {
    // The machine keeps 1000; the read-back writes that value back into the record, clears the
    // marks and enables NASTAV again.
    rig.nastaveni.editChanged(Setting::uz, "70000");  // more than the machine's register holds
    rig.nastaveni.nastavzorenClick();
    rig.after(4000, [&] {
      EXPECT_EQ(rig.settings.text(Setting::uz), "1000");  // what the machine kept
      EXPECT_TRUE(rig.nastaveni.nastavzorenEnabled());
      for (int mark = 1; mark <= 8; ++mark) EXPECT_FALSE(rig.nastaveni.transfer().mark(mark)) << mark;
      rig.commandsSinceLastLook();
      rig.nastaveni.nastavzorenClick();
    });
    rig.after(8000, [&] { rig.nastaveni.FormCloseQuery(); });
  });
  // With no marks set, the second NASTAV sends no setting lines, only the nine read-back queries
  // in this order.
  EXPECT_EQ(rig.commandsSinceLastLook(),
            (std::vector<std::string>{"P?", "C?", "VER", "J?", "Q?", "F?", "N?", "O?", "L?"}));
  EXPECT_FALSE(rig.nastaveni.nastavzorenEnabled());
}

// A coin value of 2,5 fails only U's tick, with an error dialog; V's tick still sends 3 as J=03,
// and both the machine and the counting window keep U at 1.
TEST(SettingsTransfer, ACoinValueThatIsNoWholeNumberFailsOnlyItsOwnTick) {
  NastaveniRig rig;
  rig.dialogs.queueAnswer(platform::DialogAnswer::Yes);  // closing with the read-back's change unsent
  rig.openWindow([&] {
    rig.nastaveni.editChanged(Setting::uh, "2,5");
    rig.nastaveni.editChanged(Setting::vh, "3");
    rig.nastaveni.nastavzorenClick();
    rig.after(4000, [&] { rig.nastaveni.FormCloseQuery(); });
  });
  ASSERT_GE(rig.dialogs.shown().size(), 1u);
  EXPECT_EQ(rig.dialogs.shown()[0].icon, platform::DialogIcon::Error);
  EXPECT_EQ(rig.dialogs.shown()[0].text,
            QStringLiteral("Hodnotu mince „2,5“ kanálu U nelze poslat do počítačky: není to celé číslo."));
  const std::vector<std::string> sent = rig.commandsSinceLastLook();
  ASSERT_GE(sent.size(), 1u);
  EXPECT_EQ(sent[0], "K=V R=1 R=S C=03E8 F=1 J=03");
  EXPECT_EQ(rig.machine.settings().coinValues[U], 1);
  EXPECT_EQ(rig.machine.settings().coinValues[1], 3);
  EXPECT_EQ(rig.counting.counting()[Channel::U].coinValue, 1);
}

// The close at 150 ms falls between tick 1 and tick 2 and returns true; the record keeps 900 and
// the transfer runs on after the window is gone.
TEST(SettingsTransfer, ClosingTheWindowDuringATransferSendsTheEditsAndShowsThemWhenItEnds) {
  NastaveniRig rig;
  rig.openWindow([&] {
    rig.nastaveni.editChanged(Setting::uz, "900");
    rig.nastaveni.nastavzorenClick();
    rig.after(150, [&] { EXPECT_TRUE(rig.nastaveni.FormCloseQuery()); });
  });
  EXPECT_EQ(rig.settings.text(Setting::uz), "900");
  // The wait moves the clock past tick 2 at 200 ms, where U's line goes out; it is the only
  // command since the constructor.
  rig.scheduler.wait(100);
  EXPECT_EQ(rig.commandsSinceLastLook(), std::vector<std::string>{"K=U R=1 R=S C=0384 F=1 J=01"});
  // 3500 ms more lets the transfer and its read-back finish, after which the hopper display shows
  // the capacity with its unit.
  rig.scheduler.wait(3500);
  EXPECT_FALSE(rig.nastaveni.transfer().running());
  EXPECT_EQ(rig.machine.settings().capacities[U], 900);
  EXPECT_EQ(rig.counting.hopper(Channel::U).capacity, QStringLiteral("900 ks"));
  EXPECT_EQ(rig.settings.text(Setting::uz), "900");
}

}  // namespace
}  // namespace zoren::settings::testing
