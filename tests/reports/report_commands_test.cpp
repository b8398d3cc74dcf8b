// The report commands of the main menu through the whole console: "Výčetka" and "Statistiky" →
// "Součty", with the counting table as the console keeps it.
#include "reports/count_sheet.h"
#include "reports/count_sheet_command.h"
#include "reports/count_sheet_document.h"
#include "tests/reports/counting_table.h"
#include "tests/shell/console_rig.h"

#include <gtest/gtest.h>

namespace zoren::reports::testing {
namespace {

using shell::Console;
using shell::MenuItem;
using shell::testing::ConsoleRig;

void addRow(storage::TTableDataset& table, qint32 piecesU, bool correct = true) {
  counting::CountingRecord record;
  record.correct = correct;
  record.savedOn = QDate(2026, 12, 1);
  record.collectedOn = QDate(2026, 12, 1);
  record.source = QStringLiteral("Automat 1");
  record.pieces = {piecesU, 0, 0, 0, 0, 0};
  record.counts = {piecesU, 0, 0, 0, 0, 0};
  record.capacities = {1000, 1000, 1000, 500, 500, 500};
  record.coinValues = {1, 2, 5, 10, 20, 50};
  counting::appendCountingRecord(table, record);
}

class ReportCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.store.setValue(settings::kSettingsKey, "firma_Text", QStringLiteral("Mincovna Žďár, s. r. o."));
    rig.store.setValue(settings::kSettingsKey, "cislouctu_Text", QStringLiteral("123-456789/0800"));
    console = &rig.start();
    console->setReportPreview(&preview);
    rig.logInWhenAsked(QString(), QStringLiteral("varek"));
    console->FormShow();
    addRow(console->countingTable(), 400);
    addRow(console->countingTable(), 77, false);
    addRow(console->countingTable(), 300);
    counting::Form1& form = console->counting();
    form.setInput(counting::CountingInput::Note, QStringLiteral("poznámka"));
    form.setInput(counting::CountingInput::Banknotes, QStringLiteral("500"));
    form.setInput(counting::CountingInput::Inventory, QStringLiteral("12"));
    form.setCollectionDate(QDate(2026, 11, 30));
    console->counting().counting().correctionMode = true;
    rig.machine.countCoins(static_cast<int>(settings::Channel::U), 130);  // coins since the baseline
    rig.scheduler.wait(300);
  }

  void expectFreshCounting() {
    const counting::CountingInputs& inputs = console->counting().inputs();
    EXPECT_EQ(inputs.note, QString());
    EXPECT_EQ(inputs.banknotes, QStringLiteral("0"));
    EXPECT_EQ(inputs.inventory, QStringLiteral("0"));
    EXPECT_EQ(inputs.collectionDate, rig.scheduler.now().date());
    const counting::CurrentCounting& current = console->counting().counting();
    EXPECT_FALSE(current.correctionMode);
    EXPECT_EQ(current[settings::Channel::U].baselineCount, 130);
    EXPECT_EQ(current.motorStartSnapshots[0].machineCount, 130);
  }

  ConsoleRig rig;
  Console* console = nullptr;
  KeptPreview preview;
};

TEST_F(ReportCommands, VycetkaStoresTheSheetPreviewsItAndStartsAFreshCounting) {
  const std::size_t boxesBefore = rig.dialogs.shown().size();
  rig.dialogs.queueAnswer(platform::DialogAnswer::Yes);
  console->Vetka1Click();

  ASSERT_EQ(rig.dialogs.shown().size(), boxesBefore + 1);
  EXPECT_EQ(rig.dialogs.shown().back().text, kCountSheetQuestion);
  storage::TTableDataset& table = console->countingTable();
  EXPECT_EQ(table.RecordCount(), 4);
  table.Last();
  const CountSheetRecord sheet = readCountSheet(table);
  EXPECT_EQ(sheet.pieces[0], 700);
  EXPECT_EQ(sheet.correctCountings, 2);
  EXPECT_EQ(sheet.worker, QStringLiteral("Administrátor"));
  ASSERT_EQ(preview.shown.size(), 1u);
  EXPECT_EQ(preview.shown[0].title, kCountSheetTitle);
  bool firmaShown = false;
  for (const Item& item : preview.shown[0].pages.at(0).items) {
    if (const auto* text = std::get_if<TextItem>(&item))
      firmaShown |= text->text == QStringLiteral("Mincovna Žďár, s. r. o.");
  }
  EXPECT_TRUE(firmaShown);
  EXPECT_TRUE(console->busyCursor().running());  // asked to stop: it finishes its cycle
  rig.scheduler.wait(2000);
  EXPECT_FALSE(console->busyCursor().running());
  expectFreshCounting();
}

TEST_F(ReportCommands, AnsweringNoWritesNothingButStillStartsAFreshCounting) {
  rig.dialogs.queueAnswer(platform::DialogAnswer::No);
  console->Vetka1Click();
  EXPECT_EQ(console->countingTable().RecordCount(), 3);
  EXPECT_TRUE(preview.shown.empty());
  expectFreshCounting();
}

TEST_F(ReportCommands, ATableThatCannotTakeTheSheetIsToldAndKeepsWhatItHeld) {
  storage::TTableDataset& table = console->countingTable();
  table.Close();
  table.setReadOnly(true);
  table.Open();
  rig.dialogs.queueAnswer(platform::DialogAnswer::Yes);
  console->Vetka1Click();
  EXPECT_TRUE(
      rig.dialogs.texts().last().startsWith(QStringLiteral("Výčetku se nepodařilo zapsat do tabulky počítání:")))
      << rig.dialogs.texts().last().toStdString();
  EXPECT_EQ(table.RecordCount(), 3);
  EXPECT_EQ(table.State(), storage::DataSetState::Browse);
  EXPECT_TRUE(preview.shown.empty());
}

TEST_F(ReportCommands, VycetkaWalksTheTableAsStoredWhateverTheFilter) {
  storage::TTableDataset& table = console->countingTable();
  table.OnFilterRecord = [](storage::TDataSet& rows, bool& accept) {
    accept = rows.FieldByName("P1").AsFloat() != 300;
  };
  table.setFiltered(true);
  rig.dialogs.queueAnswer(platform::DialogAnswer::Yes);
  console->Vetka1Click();
  ASSERT_EQ(preview.shown.size(), 1u);
  table.setFiltered(false);
  table.Last();
  EXPECT_EQ(readCountSheet(table).pieces[0], 700);
  table.setFiltered(true);
  EXPECT_TRUE(table.Filtered());
}

TEST_F(ReportCommands, VycetkaIsRefusedWhileTheMotorRuns) {
  console->counting().selectSource(QStringLiteral("Automat 1"));
  console->hotKeyF5();
  ASSERT_TRUE(console->counting().motorRuns());
  const std::size_t boxesBefore = rig.dialogs.shown().size();
  console->Vetka1Click();
  EXPECT_EQ(rig.dialogs.shown().size(), boxesBefore);
  EXPECT_EQ(console->countingTable().RecordCount(), 3);
  EXPECT_FALSE(console->busyCursor().running());
}

TEST_F(ReportCommands, SoutyOrdersTheTableBySourceWhileItsWindowIsOpenEvenWithTheMotorRunning) {
  console->counting().selectSource(QStringLiteral("Automat 1"));
  console->hotKeyF5();
  ASSERT_TRUE(console->counting().motorRuns());
  std::string orderWhileOpen;
  rig.whenTrue([this] { return console->sestavfrm().visible(); },
               [this, &orderWhileOpen] {
                 orderWhileOpen = console->countingTable().IndexName();
                 console->sestavfrm().setOddata(QDate(2026, 11, 1));
                 console->sestavfrm().setPodatum(QDate(2026, 12, 31));
                 console->sestavfrm().Button1Click();
                 console->sestavfrm().Button2Click();
               });
  console->Souty1Click();
  EXPECT_EQ(orderWhileOpen, "ZDROJ");
  EXPECT_EQ(console->countingTable().IndexName(), "");
  ASSERT_EQ(preview.shown.size(), 1u);
  EXPECT_EQ(preview.shown[0].title, kSumReportTitle);
  // The pickers keep the choice for the next opening.
  EXPECT_EQ(console->sestavfrm().oddata(), QDate(2026, 11, 1));
}

TEST(ReportMenus, FollowTheRole) {
  ConsoleRig rig;
  Console& console = rig.start();
  for (const auto& [name, manager] : {std::pair{"Novák", false}, std::pair{"Svoboda", true}}) {
    console.workersTable().Append();
    console.workersTable().FieldByName("JMENO").setAsString(name);
    console.workersTable().FieldByName("HESLO").setAsString("heslo");
    console.workersTable().FieldByName("SPRAVCE").setAsBoolean(manager);
    console.workersTable().Post();
  }
  rig.logInWhenAsked(QStringLiteral("Novák"), QStringLiteral("heslo"));
  console.FormShow();
  EXPECT_FALSE(console.menuVisible(MenuItem::Vetka));
  EXPECT_FALSE(console.menuVisible(MenuItem::Statistiky));

  rig.logInWhenAsked(QStringLiteral("Svoboda"), QStringLiteral("heslo"));
  console.odhlaseniClick();
  EXPECT_TRUE(console.menuVisible(MenuItem::Vetka));
  EXPECT_FALSE(console.menuVisible(MenuItem::Souty));

  rig.logInWhenAsked(QString(), QStringLiteral("varek"));
  console.odhlaseniClick();
  EXPECT_TRUE(console.menuVisible(MenuItem::Vetka));
  EXPECT_TRUE(console.menuVisible(MenuItem::Statistiky));
  EXPECT_TRUE(console.menuVisible(MenuItem::Souty));
}

}  // namespace
}  // namespace zoren::reports::testing
