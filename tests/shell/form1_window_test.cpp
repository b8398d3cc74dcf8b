// The console on screen against the machine stand-in in virtual time: the login window logs in
// through its controls, the main window shows the counting, the hoppers filling and blinking, the
// menus of the role, the progress panel and the busy cursor, and forwards the hot keys, the
// buttons and the close request.
#include "link/link_supervisor.h"
#include "platform/qt/global_hot_keys.h"
#include "shell/form1_window.h"
#include "shell/hopper_panel_window.h"
#include "shell/nt_cursor_window.h"
#include "shell/splash_form_window.h"
#include "tests/shell/console_rig.h"
#include "tests/support/widgets.h"
#include "ui/common_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>

#include <gtest/gtest.h>

#include <set>

namespace zoren::shell::testing {
namespace {

using settings::Channel;

constexpr int kChannelU = 0;
constexpr int kChannelX = 3;

using zoren::testing::child;

// Saves a picture of `window` when ZOREN_SCREENSHOT_DIR names a directory, for a person to look at.
void keepPicture(QWidget& window, const char* name) {
  const QString directory = qEnvironmentVariable("ZOREN_SCREENSHOT_DIR");
  if (!directory.isEmpty()) window.grab().save(QDir(directory).filePath(QString::fromLatin1(name)));
}

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() {
    machine::MachineSettings machineSettings;
    machineSettings.capacities = {100, 100, 100, 50, 50, 50};
    rig.machine.setSettings(machineSettings);
    Console& console = rig.start();
    addRow(console.sourcesTable(), {{"TYP", "Automat 1"}, {"UMISTNENI", "Hala A"}, {"ZNACKA", "AX"}});
    addRow(console.sourcesTable(), {{"TYP", "Automat 2"}, {"UMISTNENI", "Hala B"}});
    addRow(console.workersTable(), {{"JMENO", "Novák"}, {"HESLO", "heslo"}});
    addRow(console.workersTable(), {{"JMENO", "Svoboda"}, {"HESLO", "tajne"}});
    form = std::make_unique<TForm1>(console, rig.scheduler, false);
    form->resize(1024, 768);  // the rig's screen
    form->show();
  }

  static void addRow(storage::TTableDataset& table, std::initializer_list<std::pair<const char*, const char*>> fields) {
    table.Append();
    for (const auto& [field, value] : fields) table.FieldByName(field).setAsString(value);
    table.Post();
  }

  // The first show; the operator logs in through the login window's controls once it is up.
  void startAndLogIn(const QString& worker, const QString& password) {
    rig.whenTrue([this] { return login().isVisible(); },
                 [this, worker, password] {
                   auto& workers = child<QComboBox>(login(), QStringLiteral("DBLookupComboBox1"));
                   if (!worker.isEmpty()) {
                     workers.setCurrentIndex(workers.findText(worker));
                     emit workers.activated(workers.currentIndex());
                   }
                   auto& edit = child<QLineEdit>(login(), QStringLiteral("Edit1"));
                   edit.setText(password);
                   emit edit.textEdited(password);
                   child<QPushButton>(login(), QStringLiteral("BitBtn1")).click();
                 });
    console().FormShow();
  }

  void pickSource(const QString& source) {
    auto& picker = child<QComboBox>(*form, QStringLiteral("DBLookupComboBox1"));
    picker.showPopup();  // the rows are read when the list drops down
    picker.hidePopup();
    const int row = picker.findText(source);
    ASSERT_GE(row, 0);
    picker.setCurrentIndex(row);
    emit picker.activated(row);
  }

  Console& console() { return rig.console(); }
  QDialog& login() { return child<QDialog>(*form, QStringLiteral("vstup")); }
  QLabel& label(const char* name) { return child<QLabel>(*form, QString::fromLatin1(name)); }

  ConsoleRig rig;
  std::unique_ptr<TForm1> form;
};

TEST_F(MainWindowTest, AWorkerCountsCoinsAndTheWindowShowsTheSumsTheHoppersAndTheBlinkingFullOne) {
  startAndLogIn(QStringLiteral("Novák"), QStringLiteral("heslo"));
  ASSERT_FALSE(login().isVisible());
  EXPECT_EQ(label("delnik").text(), QStringLiteral("Novák"));
  EXPECT_EQ(child<QDateEdit>(*form, QStringLiteral("DateTimePicker1")).date(), QDate(2026, 12, 7));

  pickSource(QStringLiteral("Automat 2"));
  EXPECT_EQ(console().counting().inputs().source, QStringLiteral("Automat 2"));
  auto& banknotes = child<QLineEdit>(*form, QStringLiteral("bankovky"));
  banknotes.setText(QStringLiteral("500"));
  emit banknotes.textEdited(QStringLiteral("500"));
  EXPECT_EQ(console().counting().inputs().banknotes, QStringLiteral("500"));

  rig.machine.feed().setRate(kChannelU, 5);
  rig.machine.feed().setRate(kChannelX, 10);
  emit form->shortcut(platform::HotKey::F5).activated();
  rig.scheduler.wait(2000);
  auto& spust = child<QPushButton>(*form, QStringLiteral("spust"));
  EXPECT_TRUE(spust.isChecked());
  EXPECT_EQ(spust.text(), QStringLiteral("ZASTAVIT F5"));
  EXPECT_NE(label("sumicka").text(), QStringLiteral("0"));
  EXPECT_EQ(label("sumicka").text(), console().counting().sumicka());
  EXPECT_EQ(label("kacky").text(), QStringLiteral("Kč"));
  EXPECT_EQ(label("Soucetvpytli").text(), console().counting().soucetvpytli());
  EXPECT_EQ(label("rychlost").text(), console().counting().rychlost());

  // Z at the left, U at the right; every panel where the layout puts it.
  for (int number = 1; number <= 6; ++number) {
    const Channel channel = channelOfPanel(number);
    const QString letters(4, QChar::fromLatin1(static_cast<char>(settings::letterOf(channel) + ('a' - 'A'))));
    auto& panel = child<QFrame>(*form, QStringLiteral("Panel%1").arg(number));
    EXPECT_EQ(panel.geometry(), console().layout().hopperPanels.at(static_cast<std::size_t>(number - 1)));
    const counting::HopperDisplay& shown = console().counting().hopper(channel);
    EXPECT_EQ(child<QLabel>(panel, letters + "vaha").text(), shown.value);
    EXPECT_EQ(child<QLabel>(panel, letters + "kos").text(), shown.capacity);
    const auto& fill = child<FillBar>(panel, letters + "plnost");
    EXPECT_EQ(fill.position(), shown.fillPosition);
    EXPECT_EQ(fill.caption(), shown.fillCaption);
  }
  EXPECT_EQ(child<QLabel>(*form, QStringLiteral("zzzzvaha")).text(), QStringLiteral("50"));
  EXPECT_EQ(child<QLabel>(*form, QStringLiteral("uuuukos")).text(), QStringLiteral("100 ks"));
  EXPECT_GT(child<FillBar>(*form, QStringLiteral("xxxxplnost")).position(), 0);
  EXPECT_GT(child<FillBar>(*form, QStringLiteral("uuuuplnost")).position(), 0);
  keepPicture(*form, "main_window_counting.png");

  // X's hopper (50 pieces) fills: the motor stops, the prompt comes up and its panel blinks.
  rig.scheduler.wait(5000);
  ASSERT_TRUE(console().counting().blinking());
  EXPECT_FALSE(spust.isChecked());
  auto& panelX = child<QFrame>(*form, QStringLiteral("Panel3"));
  auto& valueX = child<QLabel>(panelX, QStringLiteral("xxxxvaha"));
  std::set<QFrame::Shadow> bevels;
  std::set<QRgb> valueColours;
  for (int tick = 0; tick < 6; ++tick) {
    rig.scheduler.wait(250);
    bevels.insert(panelX.frameShadow());
    valueColours.insert(valueX.palette().color(QPalette::WindowText).rgb());
  }
  EXPECT_EQ(bevels, (std::set<QFrame::Shadow>{QFrame::Raised, QFrame::Sunken}));
  EXPECT_EQ(valueColours.size(), 2u);
  EXPECT_EQ(child<QFrame>(*form, QStringLiteral("Panel6")).frameShadow(), QFrame::Raised);
  keepPicture(*form, "main_window_full_hopper.png");

  // An unsaved counting refuses the close.
  rig.dialogs.queueAnswer(platform::DialogAnswer::Ok);
  EXPECT_FALSE(form->close());
  EXPECT_EQ(rig.dialogs.texts().last(), QStringLiteral("Počítání není uloženo.\rProsím, uložte je."));
}

TEST_F(MainWindowTest, TheLoginWindowLiesAcrossTheBottomOfTheScreenLeadsTheFocusAndRefusesAWrongPassword) {
  rig.whenTrue([this] { return login().isVisible(); },
               [this] {
                 const QRect screen = QGuiApplication::primaryScreen()->geometry();
                 EXPECT_EQ(login().frameGeometry().left(), 10);
                 EXPECT_EQ(login().frameGeometry().width(), screen.width() - 20);
                 EXPECT_EQ(login().frameGeometry().bottom() + 1, screen.height() - 20);
                 EXPECT_EQ(login().windowModality(), Qt::ApplicationModal);
                 // No frame: no window manager can give it caption buttons.
                 EXPECT_TRUE(login().windowFlags().testFlag(Qt::FramelessWindowHint));
                 // The worker list has the focus on show; picking a worker moves it to the password.
                 auto& workers = child<QComboBox>(login(), QStringLiteral("DBLookupComboBox1"));
                 auto& edit = child<QLineEdit>(login(), QStringLiteral("Edit1"));
                 EXPECT_EQ(login().focusWidget(), &workers);
                 EXPECT_EQ(workers.count(), 2);
                 EXPECT_EQ(workers.currentIndex(), -1);
                 EXPECT_EQ(child<QLineEdit>(login(), QStringLiteral("Edit1")).echoMode(), QLineEdit::Password);
                 EXPECT_EQ(child<QPushButton>(login(), QStringLiteral("BitBtn2")).text(),
                           QStringLiteral("Ukončit\nprogram\nbez zálohování"));
                 keepPicture(login(), "login_window.png");
                 workers.setCurrentIndex(1);
                 emit workers.activated(1);
                 EXPECT_EQ(login().focusWidget(), &edit);
                 edit.setText(QStringLiteral("heslo"));  // Novák's, not Svoboda's
                 emit edit.textEdited(edit.text());
                 rig.dialogs.queueAnswer(platform::DialogAnswer::Ok);
                 auto& enter = child<QPushButton>(login(), QStringLiteral("BitBtn1"));
                 enter.setFocus();  // as a click with the mouse gives it
                 enter.click();
                 EXPECT_TRUE(login().isVisible());
                 EXPECT_TRUE(edit.text().isEmpty());
                 // A refused password puts the focus back on the password.
                 EXPECT_EQ(login().focusWidget(), &edit);
                 edit.setText(QStringLiteral("varek"));  // the administrator's password
                 emit edit.textEdited(edit.text());
                 child<QPushButton>(login(), QStringLiteral("BitBtn1")).click();
               });
  console().FormShow();
  EXPECT_EQ(rig.dialogs.texts(), QStringList{QStringLiteral("Heslo nesouhlasí.")});
  EXPECT_FALSE(login().isVisible());
  EXPECT_EQ(label("delnik").text(), QStringLiteral("Administrátor"));
}

TEST_F(MainWindowTest, TheMenusFollowTheRoleAndTheLinkAndTheCommandsReachTheConsole) {
  auto& nastaveni = child<QMenu>(*form, QStringLiteral("Zoren1"));
  auto& spojeni = child<QAction>(*form, QStringLiteral("spojeni"));
  auto& konec = child<QAction>(*form, QStringLiteral("Konec1"));
  auto& statistiky = child<QMenu>(*form, QStringLiteral("Statistiky1"));
  auto& vetka = child<QAction>(*form, QStringLiteral("Vetka1"));
  startAndLogIn(QString(), QStringLiteral("varek"));
  EXPECT_TRUE(nastaveni.menuAction()->isVisible());
  EXPECT_TRUE(statistiky.menuAction()->isVisible());
  EXPECT_TRUE(child<QAction>(*form, QStringLiteral("Souty1")).isVisible());
  EXPECT_TRUE(vetka.isVisible());
  EXPECT_TRUE(spojeni.isVisible());
  EXPECT_EQ(spojeni.text(), console().link().spojeniCaption());
  EXPECT_EQ(child<QAction>(*form, QStringLiteral("Komunikace1")).text(), QStringLiteral("Komunikace"));

  spojeni.trigger();  // closes the open port
  EXPECT_EQ(spojeni.text(), QStringLiteral("SPOJIT"));
  EXPECT_FALSE(rig.port.isOpen());
  child<QAction>(*form, QStringLiteral("Komunikace1")).trigger();
  EXPECT_TRUE(child<QDialog>(*form, QStringLiteral("Komunikace")).isVisible());

  // A logout and a worker's login: the administrator's menus go.
  rig.whenTrue([this] { return login().isVisible(); },
               [this] {
                 EXPECT_FALSE(form->isVisible());
                 console().vstup().pickWorker(QStringLiteral("Svoboda"));
                 console().vstup().setPassword(QStringLiteral("tajne"));
                 console().vstup().BitBtn1Click();
               });
  child<QPushButton>(*form, QStringLiteral("odhlaseni")).click();
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(nastaveni.menuAction()->isVisible());
  EXPECT_FALSE(statistiky.menuAction()->isVisible());
  EXPECT_FALSE(vetka.isVisible());  // Svoboda is no manager
  EXPECT_FALSE(spojeni.isVisible());
  EXPECT_TRUE(konec.isVisible());

  // "Konec se zálohováním" with a saved counting ends the program after the question.
  bool ended = false;
  QObject::connect(form.get(), &TForm1::programEnded, [&ended] { ended = true; });
  rig.dialogs.queueAnswer(platform::DialogAnswer::Yes);
  konec.trigger();
  EXPECT_EQ(rig.dialogs.texts().last(), QStringLiteral("Chcete opravdu ukončit aplikaci?"));
  EXPECT_TRUE(ended);
  EXPECT_TRUE(form->close());  // after the end a close is no longer asked about
}

TEST_F(MainWindowTest, VycetkaFromTheMenuStoresTheSheetAndOpensItsPrintPreview) {
  startAndLogIn(QString(), QStringLiteral("varek"));
  QString previewTitle;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&previewTitle] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* preview = qobject_cast<QPrintPreviewDialog*>(window);
      if (preview == nullptr || !preview->isVisible()) continue;
      previewTitle = preview->windowTitle();
      EXPECT_NE(preview->findChild<QAction*>(QStringLiteral("ulozitPdf")), nullptr);
      preview->close();
    }
  });
  closer.start(20);
  rig.dialogs.queueAnswer(platform::DialogAnswer::Yes);
  child<QAction>(*form, QStringLiteral("Vetka1")).trigger();
  EXPECT_EQ(previewTitle, QStringLiteral("Předávací protokol mincí"));
  EXPECT_EQ(console().countingTable().RecordCount(), 1);
}

TEST_F(MainWindowTest, TheAdministratorOpensTheSettingsWindowFromTheMenuAndTheReverseButtonFollowsItsOption) {
  startAndLogIn(QString(), QStringLiteral("varek"));
  auto& zoren3 = child<QAction>(*form, QStringLiteral("Zoren3"));
  auto& window = child<QDialog>(*form, QStringLiteral("zorennastaveni"));
  auto& reverse = child<QPushButton>(*form, QStringLiteral("reverse"));
  EXPECT_TRUE(zoren3.isVisible());
  EXPECT_EQ(zoren3.text(), QStringLiteral("Zoren"));
  EXPECT_FALSE(reverse.isVisible());

  // Refused while the motor runs.
  console().counting().showMotorState(true);
  zoren3.trigger();
  EXPECT_FALSE(window.isVisible());
  console().counting().showMotorState(false);

  bool reverseShownAtOnce = false;
  rig.whenTrue([&] { return window.isVisible(); },
               [&] {
                 child<QCheckBox>(window, QStringLiteral("tlacitkorevers")).click();
                 reverseShownAtOnce = reverse.isVisible();
                 child<QPushButton>(window, QStringLiteral("BitBtn1")).click();
               });
  zoren3.trigger();
  EXPECT_TRUE(reverseShownAtOnce);
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(reverse.isVisible());

  // A worker does not see the command.
  rig.whenTrue([this] { return login().isVisible(); },
               [this] {
                 console().vstup().pickWorker(QStringLiteral("Svoboda"));
                 console().vstup().setPassword(QStringLiteral("tajne"));
                 console().vstup().BitBtn1Click();
               });
  child<QPushButton>(*form, QStringLiteral("odhlaseni")).click();
  EXPECT_FALSE(zoren3.isVisible());
}

TEST_F(MainWindowTest, TheProgressPanelAndTheBusyCursorFollowTheirLogic) {
  auto& panel = child<QFrame>(*form, QStringLiteral("Panel7"));
  EXPECT_TRUE(panel.isHidden());
  console().progressPanel().show(QStringLiteral("Zálohuje se databáze"));
  console().progressPanel().setPosition(40);
  EXPECT_FALSE(panel.isHidden());
  EXPECT_EQ(child<QLabel>(panel, QStringLiteral("Label2")).text(), QStringLiteral("Zálohuje se databáze"));
  EXPECT_EQ(child<QProgressBar>(panel, QStringLiteral("ProgressBar1")).value(), 40);
  EXPECT_TRUE(console().layout().countingPanel.contains(panel.geometry()));
  console().progressPanel().hide();
  EXPECT_TRUE(panel.isHidden());

  const auto& cursor = child<TNTCursor>(*form, QStringLiteral("NTCursor"));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  console().busyCursor().start(true);
  rig.scheduler.wait(150);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->pixmap().toImage(), cursor.frameCursor(1).pixmap().toImage());
  rig.scheduler.wait(150);
  EXPECT_EQ(QGuiApplication::overrideCursor()->pixmap().toImage(), cursor.frameCursor(2).pixmap().toImage());
  EXPECT_NE(cursor.frameCursor(1).pixmap().toImage(), cursor.frameCursor(2).pixmap().toImage());
  console().busyCursor().start(false);
  rig.scheduler.wait(150 * 11);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);  // the cycle ended and the override went
}

TEST(HotKeysOnScreen, WithoutGlobalGrabsTheApplicationShortcutsStayAndTheSplashGoesWithTheActiveMainWindow) {
  int presses = 0;
  platform::GlobalHotKeys keys([&presses](platform::HotKey) { ++presses; });
  EXPECT_FALSE(keys.grab(platform::HotKey::F5));  // the offscreen platform has no global grabs

  ConsoleRig rig;
  TForm1 form(rig.start(), rig.scheduler, true);
  for (const auto key : {platform::HotKey::F5, platform::HotKey::F8, platform::HotKey::CtrlAltB}) {
    EXPECT_TRUE(form.shortcut(key).isEnabled());
    EXPECT_EQ(form.shortcut(key).context(), Qt::ApplicationShortcut);
  }
  EXPECT_EQ(form.shortcut(platform::HotKey::CtrlAltB).key(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_B));

  TSplashForm splash;
  splash.show();
  keepPicture(splash, "splash.png");
  splash.hideWhenActive(form);
  QEvent activation(QEvent::WindowActivate);
  QCoreApplication::sendEvent(&form, &activation);
  EXPECT_FALSE(splash.isVisible());
  EXPECT_EQ(presses, 0);
}

}  // namespace
}  // namespace zoren::shell::testing
