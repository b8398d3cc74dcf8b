// The save confirmation window on screen, reached from the stop prompt's "Chybné počítání": it
// shows the main window's inputs and its own source list, takes the operator's edits into its
// logic, saves as correct with them on "&Ano", saves as wrong on "&Ne" (the default button), and
// cannot be left without an answer.
#include "console_fixture.h"
#include "counting/oprav_window.h"
#include "counting/stopka_window.h"
#include "stored_rows.h"
#include "tests/support/widgets.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace zoren::counting::testing {
namespace {

// Every test drives the real windows over the fixture's logic objects. The confirmation window is
// built over `confirmation` and the prompt over `counting`, so what a test does on screen can be
// checked in the logic's state and in the table read back afterwards.
class OpravWindowTest : public ConsoleFixture {
 protected:
  OpravWindowTest() {
    // The counting is made ready to save before any test runs. The first test expects date
    // 2026-12-01, banknotes "100", inventory "5" and note "hlavní", so this is the state those
    // values come from.
    countingReadyToSave();
    // Two source rows of three columns each. The first test checks a count of 2, 3 columns and
    // "Vrátnice" at row 1, column 1. Picking index 1 is what makes the saved ZDROJ "Automat 2".
    confirmation.setSourceRows([] {
      return QList<QStringList>{{QStringLiteral("Automat 1"), QStringLiteral("Hala"), QStringLiteral("Jofemar")},
                                {QStringLiteral("Automat 2"), QStringLiteral("Vrátnice"), QStringLiteral("Necta")}};
    });
  }

  template <typename Widget>
  Widget& child(const char* name) {
    // Looks widgets up by object name under the confirmation window only, so names shared with the
    // prompt (both have a "BitBtn2") cannot collide.
    return zoren::testing::child<Widget>(window, name);
  }

  // "Chybné počítání" on the shown stop prompt; the operator acts once the window is up.
  void wrongCounting(const std::function<void()>& operatorActs) {
    // The prompt must be shown first, because the click below goes to its button.
    counting.stopPrompt().show();
    bool answered = false;
    // The operator's steps are registered before the click that brings the window up, and they run
    // only once the window is visible. `answered` records that they ran at all.
    whenTrue([this] { return window.isVisible(); },
             [&] {
               operatorActs();
               answered = true;
             });
    prompt.findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click();
    // If the window never appeared, nothing was answered, and the row checks in the calling test
    // would read a save that never happened.
    ASSERT_TRUE(answered);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(prompt.isVisible());
  }

  // Reads the table back through `storedRows`, which closes and reopens the console's table.
  // `at(0)` throws `std::out_of_range` if no row was saved.
  StoredRow savedRow() { return storedRows(table, registry, programDirectory).byRecord.at(0); }

  Toprav window{confirmation};
  Tstopka prompt{counting};
};

TEST_F(OpravWindowTest, TheWindowShowsTheInputsAndTheSourcesBelowTheCountingPanel) {
  wrongCounting([this] {
    EXPECT_EQ(window.windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    // The window sits at the counting panel's left edge, 15 pixels below the panel's top.
    EXPECT_EQ(window.pos(), QPoint(geometry.countingPanelLeft, geometry.countingPanelTop + 15));
    auto& title = child<QLabel>("Label1");
    EXPECT_EQ(title.text(), QStringLiteral("OPRAVA\n ZADÁNÍ"));
    EXPECT_EQ(title.palette().color(QPalette::WindowText), QColor(Qt::red));
    auto& source = child<QComboBox>("DBLookupComboBox1");
    EXPECT_EQ(source.currentText(), QStringLiteral("Automat 1"));
    ASSERT_EQ(source.count(), 2);
    EXPECT_EQ(source.model()->columnCount(), 3);
    EXPECT_EQ(source.model()->index(1, 1).data().toString(), QStringLiteral("Vrátnice"));
    EXPECT_EQ(child<QDateEdit>("DateTimePicker1").date(), QDate(2026, 12, 1));
    EXPECT_EQ(child<QLineEdit>("bankovky").text(), QStringLiteral("100"));
    EXPECT_EQ(child<QLineEdit>("Inventura").text(), QStringLiteral("5"));
    EXPECT_EQ(child<QLineEdit>("Edit_Data").text(), QStringLiteral("hlavní"));
    EXPECT_EQ(child<QLineEdit>("Edit_Data").toolTip(), QStringLiteral("Poznámka k počítání"));
    EXPECT_EQ(child<QPushButton>("BitBtn1").text(), QStringLiteral("&Ano"));
    EXPECT_TRUE(child<QPushButton>("BitBtn2").isDefault());
    // Every operator function must end with a button, or `wrongCounting` would find the window
    // still up.
    child<QPushButton>("BitBtn2").click();
  });
}

TEST_F(OpravWindowTest, AnoSavesACorrectCountingWithWhatTheOperatorChanged) {
  wrongCounting([this] {
    auto& source = child<QComboBox>("DBLookupComboBox1");
    source.setCurrentIndex(1);
    // `setCurrentIndex` does not emit `activated` in Qt, since that signal is for user picks.
    // Emitting it by hand reaches the same handler a real pick would.
    emit source.activated(1);
    auto& banknotes = child<QLineEdit>("bankovky");
    banknotes.clear();
    // Worked example: "25x0" typed into the cleared edit leaves "250".
    QTest::keyClicks(&banknotes, QStringLiteral("25x0"));  // the edit takes digits only
    // The text is typed at the cursor, which sits after the existing "hlavní". The saved note is
    // therefore "hlavní ok".
    QTest::keyClicks(&child<QLineEdit>("Edit_Data"), QStringLiteral(" ok"));
    child<QDateEdit>("DateTimePicker1").setDate(QDate(2026, 12, 5));
    EXPECT_EQ(banknotes.text(), QStringLiteral("250"));
    // The edit must already have reached the logic's inputs, not only the widget, before `&Ano`
    // saves.
    EXPECT_EQ(confirmation.inputs().banknotes, QStringLiteral("250"));
    child<QPushButton>("BitBtn1").click();
  });
  const StoredRow row = savedRow();
  EXPECT_TRUE(flag(row, "SIFRA"));
  EXPECT_EQ(text(row, "ZDROJ"), QStringLiteral("Automat 2"));
  EXPECT_EQ(number(row, "BANKOVKY"), 250);
  EXPECT_EQ(text(row, "POZNAMKA"), QStringLiteral("hlavní ok"));
  EXPECT_EQ(date(row, "DAT_WORKER"), QDate(2026, 12, 5));
}

TEST_F(OpravWindowTest, EscapeDoesNotLeaveAndEnterSavesAWrongCountingWithTheMainWindowsInputs) {
  wrongCounting([this] {
    // This makes the edit read "1009". The saved 100 shows that a wrong save takes the main
    // window's inputs, not the operator's edits.
    QTest::keyClicks(&child<QLineEdit>("bankovky"), QStringLiteral("9"));
    QTest::keyClick(&window, Qt::Key_Escape);
    // Neither Escape nor `close()` may hide the window while it waits for an answer.
    window.close();
    EXPECT_TRUE(window.isVisible());
    // Return triggers the default button, `BitBtn2`, which saves the counting as wrong.
    QTest::keyClick(&child<QLineEdit>("Inventura"), Qt::Key_Return);
  });
  const StoredRow row = savedRow();
  EXPECT_FALSE(flag(row, "SIFRA"));
  EXPECT_EQ(number(row, "BANKOVKY"), 100);
}

}  // namespace
}  // namespace zoren::counting::testing
