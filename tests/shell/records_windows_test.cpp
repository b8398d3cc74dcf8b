// The records windows on screen, opened from the main menu in virtual time: a worker added in the
// workers window logs in, a source added in the sources window is offered by the source picker,
// the listing's side panel follows its grid, and the commands are refused while the motor runs.
#include "shell/form1_window.h"
#include "tests/records/counting_fixture.h"
#include "tests/shell/console_rig.h"
#include "tests/support/widgets.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zoren::shell::testing {
namespace {

using zoren::testing::child;

// Each test starts the console through the rig, shows the main window at 1024×768 and logs in
// before it begins; the login answer is queued before FormShow() because the login window is asked
// for during the show.
class RecordsWindowsTest : public ::testing::Test {
 protected:
  RecordsWindowsTest() {
    Console& console = rig.start();
    form = std::make_unique<TForm1>(console, rig.scheduler, false);
    form->resize(1024, 768);
    form->show();
    // An empty name with the password "varek" is the administrator's login, so every records
    // command is offered when a test starts.
    rig.logInWhenAsked(QString(), QStringLiteral("varek"));
    console.FormShow();
  }

  QDialog& window(const char* name) { return child<QDialog>(*form, QString::fromLatin1(name)); }

  // Types `text` into the edit `name` of `dialog` as the operator does, key by key (letters with
  // diacritics too, which QTest's key clicks do not know).
  static void type(QDialog& dialog, const char* name, const QString& text) {
    // Only key presses are sent, each carrying its letter as text with Qt::Key_unknown, so the
    // edit inserts the text itself, diacritics included.
    auto& edit = child<QLineEdit>(dialog, QString::fromLatin1(name));
    for (const QChar letter : text) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(letter));
      QApplication::sendEvent(&edit, &press);
    }
  }

  static void press(QDialog& dialog, const char* name) {
    child<QAbstractButton>(dialog, QString::fromLatin1(name)).click();
  }

  ConsoleRig rig;
  std::unique_ptr<TForm1> form;
};

// The queued action fills the workers window once it is shown, and then closes it; after trigger()
// the window must already be closed.
TEST_F(RecordsWindowsTest, AWorkerAddedInTheWorkersWindowLogsIn) {
  bool shown = false;
  rig.whenTrue([this] { return window("databaze").isVisible(); },
               [this, &shown] {
                 QDialog& databaze = window("databaze");
                 shown = databaze.isModal();
                 // Insert opens a new record before the name and the password are typed, and Post
                 // stores it in the workers table.
                 press(databaze, "Insert");
                 type(databaze, "DBEdit1", QStringLiteral("Dvořák"));
                 type(databaze, "DBEdit2", QStringLiteral("abc"));
                 press(databaze, "Post");
                 databaze.close();
               });
  form->findChild<QAction*>(QStringLiteral("Pracovnci1"))->trigger();
  EXPECT_TRUE(shown);
  EXPECT_FALSE(window("databaze").isVisible());

  // The next login is answered as the new worker, and logging out asks for it. The worker role is
  // then checked by the sources command being hidden.
  rig.logInWhenAsked(QStringLiteral("Dvořák"), QStringLiteral("abc"));
  rig.console().odhlaseniClick();
  EXPECT_EQ(rig.console().role(), Role::Worker);
  EXPECT_EQ(rig.console().delnik(), QStringLiteral("Dvořák"));
  EXPECT_FALSE(form->findChild<QAction*>(QStringLiteral("Zdroje1"))->isVisible());
}

TEST_F(RecordsWindowsTest, ASourceAddedInTheSourcesWindowIsOfferedByThePicker) {
  rig.whenTrue([this] { return window("zdroje").isVisible(); },
               [this] {
                 QDialog& zdroje = window("zdroje");
                 press(zdroje, "Insert");
                 type(zdroje, "DBEdit4", QStringLiteral("Automat 9"));
                 type(zdroje, "DBEdit2", QStringLiteral("Hala C"));
                 press(zdroje, "Post");
                 // One row in the sources grid shows that Post stored the record typed in.
                 EXPECT_EQ(child<QTableView>(zdroje, QStringLiteral("DBGrid1")).model()->rowCount(), 1);
                 zdroje.close();
               });
  form->findChild<QAction*>(QStringLiteral("Zdroje1"))->trigger();
  auto& picker = child<QComboBox>(*form, QStringLiteral("DBLookupComboBox1"));
  // The popup is opened and closed as the operator would do before the offered texts are searched.
  picker.showPopup();
  picker.hidePopup();
  EXPECT_GE(picker.findText(QStringLiteral("Automat 9")), 0);
}

TEST_F(RecordsWindowsTest, TheListingsSidePanelFollowsItsGrid) {
  storage::TTableDataset& counting = rig.console().countingTable();
  // Two records: the first is correct with sum 150, the second is wrong with sum 70, so the grid
  // has rows 0 and 1.
  records::testing::addCounting(counting, {true, QDate(2026, 12, 1), "Novák", "Automat 1", 150, 20});
  records::testing::addCounting(counting, {false, QDate(2026, 12, 2), "Novák", "Automat 2", 70, 0});
  form->findChild<QAction*>(QStringLiteral("Vpis1"))->trigger();
  QDialog& vypis = window("Vypis");
  ASSERT_TRUE(vypis.isVisible());
  EXPECT_FALSE(vypis.isModal());
  auto& grid = child<QTableView>(vypis, QStringLiteral("DBGrid1"));
  EXPECT_EQ(grid.currentIndex().row(), 1) << "the listing opens on the last record";
  // Column 3 shows the sum with a decimal comma and two places: 150 becomes "150,00".
  EXPECT_EQ(grid.model()->index(0, 3).data().toString(), QStringLiteral("150,00"));
  // Moving the grid to row 0 moves the dataset's cursor too, which the ZDROJ field of "Automat 1"
  // proves.
  grid.setCurrentIndex(grid.model()->index(0, 2));
  EXPECT_EQ(counting.FieldByName("ZDROJ").AsString(), "Automat 1");
  EXPECT_TRUE(vypis.findChildren<QLabel*>().size() > 10);
  const auto labels = vypis.findChildren<QLabel*>();
  EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                          [](QLabel* label) { return label->text() == QStringLiteral("Automat 1"); }));
  // From row 0, Next moves both the grid and the dataset to row 1, the last record.
  press(vypis, "Next");
  EXPECT_EQ(grid.currentIndex().row(), 1);
  press(vypis, "SpeedButton3");
  EXPECT_FALSE(vypis.isVisible());
}

// With the motor running, none of the records commands may open its window. Any window that does
// open is recorded by `opened` and closed at once, so a refusal leaves `opened` false.
TEST_F(RecordsWindowsTest, TheRecordsCommandsAreRefusedWhileTheMotorRuns) {
  storage::TTableDataset& sources = rig.console().sourcesTable();
  sources.Append();
  sources.FieldByName("TYP").setAsString("Automat 1");
  sources.Post();
  rig.console().counting().selectSource(QStringLiteral("Automat 1"));
  rig.console().hotKeyF5();
  // Half a second of virtual time lets the F5 start reach the machine before motorRuns() is asked.
  rig.scheduler.wait(500);
  ASSERT_TRUE(rig.console().counting().motorRuns());
  bool opened = false;
  for (const char* name : {"zdroje", "databaze", "Opravenka"}) {
    rig.whenTrue([this, name] { return window(name).isVisible(); },
                 [this, name, &opened] {
                   opened = true;
                   window(name).close();
                 });
  }
  for (const char* command : {"Zdroje1", "Pracovnci1", "Zoren2", "Vpis1"}) {
    form->findChild<QAction*>(QString::fromLatin1(command))->trigger();
  }
  rig.scheduler.wait(100);
  EXPECT_FALSE(opened);
  // The listing is not modal and has no queued closer, so its refusal is checked by its
  // visibility.
  EXPECT_FALSE(window("Vypis").isVisible());
  // F5 again stops the running motor before the fixture ends.
  rig.console().hotKeyF5();
}

}  // namespace
}  // namespace zoren::shell::testing
