// The save confirmation window after "Chybné počítání": its own copies of the inputs, "&Ano"
// saving the corrected inputs as correct, "&Ne" saving the main window's inputs as wrong.
#include "console_fixture.h"
#include "stored_rows.h"

namespace zoren::counting::testing {
namespace {

class OpravTest : public ConsoleFixture {
 protected:
  OpravTest() { countingReadyToSave(); }

  // "Chybné počítání" on the stop prompt, with the operator's edits and answer once the window is up.
  void wrongCounting(const std::function<void()>& operatorActs) {
    counting.stopPrompt().show();
    bool answered = false;
    whenTrue([this] { return confirmation.visible(); },
             [&] {
               operatorActs();
               answered = true;
             });
    counting.wrongCountingClick();
    ASSERT_TRUE(answered);
  }

  StoredRow savedRow() { return storedRows(table, registry, programDirectory).byRecord.at(0); }
};

TEST_F(OpravTest, TheWindowShowsTheMainWindowsInputsBelowTheCountingPanel) {
  wrongCounting([this] {
    // The counting panel of a 1024 × 768 screen starts at (132, 8).
    EXPECT_EQ(confirmation.left(), 132);
    EXPECT_EQ(confirmation.top(), 23);
    EXPECT_EQ(confirmation.inputs().source, QStringLiteral("Automat 1"));
    EXPECT_EQ(confirmation.inputs().banknotes, QStringLiteral("100"));
    EXPECT_EQ(confirmation.inputs().inventory, QStringLiteral("5"));
    EXPECT_EQ(confirmation.inputs().note, QStringLiteral("hlavní"));
    EXPECT_EQ(confirmation.inputs().collectionDate, QDate(2026, 12, 1));
    confirmation.BitBtn2Click();
  });
  EXPECT_FALSE(confirmation.visible());
  EXPECT_FALSE(counting.stopPrompt().visible());
}

TEST_F(OpravTest, NeSavesAWrongCountingWithTheMainWindowsInputs) {
  wrongCounting([this] {
    confirmation.setInput(CountingInput::Banknotes, QStringLiteral("999"));
    confirmation.selectSource(QStringLiteral("Automat 2"));
    confirmation.BitBtn2Click();
  });
  const StoredRow row = savedRow();
  EXPECT_FALSE(flag(row, "SIFRA"));
  EXPECT_EQ(number(row, "BANKOVKY"), 100);
  EXPECT_EQ(text(row, "ZDROJ"), QStringLiteral("Automat 1"));
}

TEST_F(OpravTest, AnoSavesACorrectCountingWithTheCorrectedInputs) {
  QString sourceShownDuringSave;
  table.AfterPost = [this, &sourceShownDuringSave](storage::TDataSet&) {
    sourceShownDuringSave = counting.inputs().source;
  };
  wrongCounting([this] {
    confirmation.selectSource(QStringLiteral("Automat 2"));
    confirmation.setInput(CountingInput::Banknotes, QString());
    confirmation.setInput(CountingInput::Inventory, QStringLiteral("7,5"));
    confirmation.setInput(CountingInput::Note, QStringLiteral("opraveno"));
    confirmation.setCollectionDate(QDate(2026, 11, 30));
    confirmation.BitBtn1Click();
  });
  const StoredRow row = savedRow();
  EXPECT_TRUE(flag(row, "SIFRA"));
  EXPECT_EQ(text(row, "ZDROJ"), QStringLiteral("Automat 2"));
  EXPECT_EQ(number(row, "BANKOVKY"), 0);
  EXPECT_EQ(number(row, "INVENTURA"), 7.5);
  EXPECT_EQ(text(row, "POZNAMKA"), QStringLiteral("opraveno"));
  EXPECT_EQ(date(row, "DAT_WORKER"), QDate(2026, 11, 30));
  EXPECT_EQ(sourceShownDuringSave, QStringLiteral("Automat 2"));
  EXPECT_FALSE(counting.sourceSelected());
}

}  // namespace
}  // namespace zoren::counting::testing
