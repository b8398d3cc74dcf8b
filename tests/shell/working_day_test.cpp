// A working day in miniature, the whole console against the machine stand-in in virtual time:
// start-up with the queries and the sum check, login, countings with full hoppers, a counted-out
// stop saved with F8, a blocked track recovered with the wizard and saved as wrong, resets,
// logout and the end with the weekday backup. What the operator sees, what went over the line,
// what the transfer log holds and what the counting table holds are checked as the day goes on.
#include "link/link_supervisor.h"
#include "tests/shell/console_rig.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace zoren::shell::testing {
namespace {

using settings::Channel;
using settings::Setting;

constexpr int U = 0;
constexpr int X = 3;

void addSource(storage::TTableDataset& sources, const char* typ, const char* place) {
  sources.Append();
  sources.FieldByName("TYP").setAsString(typ);
  sources.FieldByName("UMISTNENI").setAsString(place);
  sources.Post();
}

void addWorker(storage::TTableDataset& workers, const char* name, const char* password) {
  workers.Append();
  workers.FieldByName("JMENO").setAsString(name);
  workers.FieldByName("HESLO").setAsString(password);
  workers.Post();
}

struct SavedRow {
  std::string source;
  bool correct;
  double sum;
  double piecesU;
  double piecesX;
  std::string remark;
};

std::vector<SavedRow> savedRows(storage::TTableDataset& table) {
  std::vector<SavedRow> rows;
  for (table.First(); !table.Eof(); table.Next()) {
    rows.push_back({table.FieldByName("ZDROJ").AsString(), table.FieldByName("SIFRA").AsBoolean(),
                    table.FieldByName("ZORENSUMA").AsFloat(), table.FieldByName("P1").AsFloat(),
                    table.FieldByName("P4").AsFloat(), table.FieldByName("POZNAMKA").AsString()});
  }
  return rows;
}

TEST(WorkingDay, FromStartUpToTheEndWithEveryKindOfStop) {
  ConsoleRig rig;
  QDir(rig.dir.path()).mkdir("zaloha");
  rig.store.setValue(settings::kSettingsKey, "zalohovani_Checked", "True");
  rig.store.setValue(settings::kSettingsKey, "adresar_Text", rig.dir.filePath("zaloha"));

  // The machine was left with coins counted and its sum not reset.
  machine::MachineSettings machineSettings;
  machineSettings.capacities = {100, 100, 100, 50, 50, 50};
  rig.machine.setSettings(machineSettings);
  rig.machine.setCount(U, 30);

  Console& console = rig.start();
  addSource(console.sourcesTable(), "Automat 1", "Hala A");
  addSource(console.sourcesTable(), "Automat 2", "Hala B");
  addWorker(console.workersTable(), "Novák", "heslo");
  EXPECT_EQ(console.sources().size(), 2);

  // ---- start-up: queries, the sum check, login
  rig.dialogs.queueAnswer(platform::DialogAnswer::Yes);  // the sum is to be reset
  rig.logInWhenAsked("Novák", "heslo");
  console.FormShow();
  ASSERT_EQ(rig.dialogs.texts(), QStringList{QStringLiteral("Program ZOREN není ztotožněn se sumou => resetovat?")});
  EXPECT_EQ(rig.commandsSinceLastLook(),
            (std::vector<std::string>{"P?", "C?", "VER", "J?", "Q?", "F?", "N?", "O?", "L?", "R=S"}));
  EXPECT_EQ(console.delnik(), QStringLiteral("Novák"));
  EXPECT_TRUE(console.mainWindowVisible());
  EXPECT_FALSE(console.menuVisible(MenuItem::Spojeni));
  EXPECT_EQ(console.settingsRecord().text(Setting::xz), "50");  // read back from the machine
  counting::Form1& counting = console.counting();
  EXPECT_EQ(counting.hopper(Channel::X).capacity, "50 ks");
  rig.scheduler.wait(200);
  EXPECT_EQ(counting.sumicka(), "0");
  EXPECT_TRUE(counting.spustEnabled());

  // ---- first counting: X fills its hopper, the operator empties it and goes on
  counting.selectSource("Automat 1");
  rig.machine.feed().setRate(U, 4);
  rig.machine.feed().setRate(X, 10);
  console.hotKeyF5();
  rig.scheduler.wait(7000);
  EXPECT_FALSE(rig.machine.motorRunning());
  EXPECT_FALSE(counting.spustDown());
  EXPECT_TRUE(counting.stopPrompt().visible());
  EXPECT_EQ(counting.stopPrompt().cosedeje(), QStringLiteral("PLNÝ ZÁSOBNÍK"));
  EXPECT_EQ(counting.stopPrompt().akce(), QStringLiteral("ODEBRAT:2 ks\r"));
  EXPECT_TRUE(counting.blinking());
  const QString sumAtFullHopper = counting.sumicka();
  EXPECT_EQ(sumAtFullHopper.toInt(), static_cast<int>(rig.machine.moneyTotal() - rig.machine.sumBase()));

  // Logging out is refused while the counting is not saved.
  console.odhlaseniClick();  // the prompt is up: nothing at all
  EXPECT_EQ(rig.dialogs.shown().size(), 1u);

  counting.continueClick();
  rig.scheduler.wait(100);
  EXPECT_TRUE(rig.machine.motorRunning());
  rig.machine.feed().setRate(X, 0);
  rig.machine.feed().setRate(U, 0);
  rig.scheduler.wait(3500);  // the switch-off delay: the coins are counted out
  EXPECT_TRUE(counting.stopPrompt().visible());
  EXPECT_EQ(counting.stopPrompt().cosedeje(), QStringLiteral("MINCE DOPOČÍTÁNY"));
  EXPECT_EQ(counting.stopPrompt().top(), 768 - 120 - 20);
  const int firstSum = counting.sumicka().toInt();
  EXPECT_GT(firstSum, 0);

  rig.dialogs.queueAnswer(platform::DialogAnswer::Yes);  // reset the sum after saving
  console.hotKeyF8();
  EXPECT_FALSE(counting.stopPrompt().visible());
  EXPECT_EQ(rig.dialogs.texts().last(), QStringLiteral("Chcete opravdu opravdovsky vynulovat sumu?"));
  rig.scheduler.wait(200);
  EXPECT_EQ(counting.sumicka(), "0");
  EXPECT_TRUE(counting.inputs().source.isEmpty());
  {
    const auto rows = savedRows(console.countingTable());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].source, "Automat 1");
    EXPECT_TRUE(rows[0].correct);
    EXPECT_EQ(rows[0].sum, firstSum);
    EXPECT_EQ(rows[0].piecesU, rig.machine.count(U) - 30);  // 30 were counted before the day began
    EXPECT_EQ(rows[0].piecesX, rig.machine.count(X));
  }

  // ---- second counting: a blocked track, recovered with the wizard, saved as wrong
  rig.commandsSinceLastLook();
  counting.selectSource("Automat 2");
  rig.machine.feed().setRate(U, 5);
  console.hotKeyF5();
  rig.scheduler.wait(2000);
  const std::uint32_t countBeforeJam =
      rig.machine.count(U) - static_cast<std::uint32_t>(counting.counting()[Channel::U].baselineCount);
  rig.machine.blockTrack();
  counting::Blokovani& wizard = console.jamWizard();
  rig.whenTrue([&] { return wizard.visible(); },
               [&] {
                 wizard.NextBtnClick();  // page 2: the reset step with nothing marked yet
                 wizard.bbuClick();
                 wizard.NextBtnClick();  // the reset of the marked hopper, then page 3
                 wizard.konecnikClick();
               });
  rig.scheduler.wait(6000);
  EXPECT_FALSE(wizard.visible());
  EXPECT_TRUE(rig.machine.motorRunning());
  EXPECT_EQ(rig.commandsSinceLastLook(),
            (std::vector<std::string>{"M=1", "", " R=U", "M=1"}));  // the wizard's two reset lines
  EXPECT_TRUE(counting.sumickaRed());
  rig.machine.feed().setRate(U, 0);
  rig.scheduler.wait(3500);
  ASSERT_TRUE(counting.stopPrompt().visible());
  const int secondSum = counting.sumicka().toInt();
  // The corrected channel counts from its snapshot before the blockage: the hopper's content then
  // is poured back and counted again by the restarted counter.
  const counting::ChannelRecord& snapshot = counting.counting().snapshot(Channel::U);
  EXPECT_GT(countBeforeJam, 0u);
  EXPECT_EQ(secondSum, snapshot.machineCount - snapshot.baselineCount - snapshot.hopperFill +
                           static_cast<int>(rig.machine.count(U)));
  counting.setInput(counting::CountingInput::Note, QStringLiteral("Mince zaseknuté"));
  rig.whenTrue([&] { return console.saveConfirmation().visible(); },
               [&] { console.saveConfirmation().BitBtn2Click(); });
  rig.dialogs.queueAnswer(platform::DialogAnswer::Yes);
  counting.wrongCountingClick();
  rig.scheduler.wait(200);
  EXPECT_FALSE(counting.sumickaRed());
  {
    const auto rows = savedRows(console.countingTable());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].source, "Automat 2");
    EXPECT_FALSE(rows[1].correct);
    EXPECT_EQ(rows[1].sum, secondSum);
    EXPECT_EQ(QString::fromStdString(rows[1].remark),
              QStringLiteral("Mince zaseknuté Blokace třídící dráhy. Dráha:1\rMince zaseknuté"));
  }

  // ---- a reset from the menu between countings
  rig.commandsSinceLastLook();
  rig.dialogs.queueAnswer(platform::DialogAnswer::Yes);
  console.resetMenu().resetovacClick();
  ASSERT_TRUE(console.resetMenu().visible());
  console.resetMenu().Resetachty1K1Click();
  EXPECT_EQ(rig.dialogs.texts().last(), QStringLiteral("Opravdu chcete vyprázdnit šachtu 1?"));
  rig.scheduler.wait(100);
  EXPECT_EQ(rig.commandsSinceLastLook(), std::vector<std::string>{"R=U"});
  EXPECT_EQ(counting.counting()[Channel::U].baselineCount, 0);

  // ---- logout, login as administrator, and the end with the weekday backup
  bool hiddenDuringLogin = false;
  rig.whenTrue([&] { return console.vstup().visible(); }, [&] { hiddenDuringLogin = !console.mainWindowVisible(); });
  rig.logInWhenAsked("", "varek");
  console.odhlaseniClick();
  EXPECT_TRUE(hiddenDuringLogin);
  EXPECT_TRUE(console.mainWindowVisible());
  EXPECT_EQ(console.delnik(), QStringLiteral("Administrátor"));
  EXPECT_TRUE(console.menuVisible(MenuItem::Spojeni));

  bool quit = false;
  console.onQuit([&] { quit = true; });
  rig.dialogs.queueAnswer(platform::DialogAnswer::Yes);
  console.Konec1Click();
  EXPECT_TRUE(quit);
  EXPECT_EQ(rig.dialogs.texts().last(), QStringLiteral("Chcete opravdu ukončit aplikaci?"));
  EXPECT_TRUE(QFileInfo::exists(rig.dir.filePath(QStringLiteral("zaloha/PONDěLí.DBF"))));
  for (const char* table : {"MAKAC.DBF", "ZDROJ.DBF", "ZOREDATA.DBF"}) {
    EXPECT_FALSE(QFileInfo(rig.dir.filePath(table)).isWritable() && geteuid() != 0) << table;
    EXPECT_FALSE(QFile::permissions(rig.dir.filePath(table)) & QFileDevice::WriteOwner) << table;
  }

  // ---- the transfer log tells the day
  const QStringList log = rig.logLines();
  ASSERT_FALSE(log.isEmpty());
  EXPECT_EQ(log.first(), QStringLiteral("Program spušťen dne 7.prosinec 2026 v 07:30"));
  // The log opens after the link check of the first show, so the start-up queries are not in it.
  EXPECT_FALSE(log.contains(QStringLiteral("Dotaz na C")));
  EXPECT_TRUE(log.filter(QStringLiteral(" se přihlásil Novák")).size() == 1);
  EXPECT_TRUE(log.contains(QStringLiteral("Motor spustit ! Prikaz tlacitka")));
  EXPECT_TRUE(log.contains(QStringLiteral("Nulovana suma")));
  EXPECT_TRUE(log.contains(QStringLiteral("Reset sachet z blokace")));
  EXPECT_TRUE(log.contains(QStringLiteral("Vyprázdneni šachty 1")));
  EXPECT_TRUE(log.filter(QStringLiteral("Novák se odhlásil: 07.12.2026")).size() == 1);
  EXPECT_TRUE(log.filter(QStringLiteral(" se přihlásil ADMINISTRÁTOR")).size() == 1);
  EXPECT_TRUE(log.last().startsWith(QStringLiteral("Program ukončen dne ")));
  EXPECT_GT(log.filter(QRegularExpression(QStringLiteral("^M0 X.."))).size(), 0);
}

}  // namespace
}  // namespace zoren::shell::testing
