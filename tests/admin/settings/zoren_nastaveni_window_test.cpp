// The settings window on screen, offscreen, against its logic and the machine stand-in in virtual
// time: the controls found by their names edit the settings, the machine's replies show in them,
// and "NASTAV" shows the progress panel.
#include "admin/settings/zoren_nastaveni_window.h"
#include "tests/admin/settings/nastaveni_rig.h"
#include "tests/support/widgets.h"
#include "ui/common_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QSysInfo>
#include <QTabWidget>
#include <QTcpServer>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zoren::settings::testing {
namespace {

using zoren::testing::child;

void type(QLineEdit& edit, const QString& text) {
  edit.setText(text);
  emit edit.textEdited(text);
}

TEST(TzorennastaveniWindow, EditingTheControlsChangesTheSettingsAndTheMachinesRepliesShowInThem) {
  NastaveniRig rig;
  Tzorennastaveni window(rig.nastaveni);
  EXPECT_FALSE(window.isVisible());
  bool checked = false;
  rig.openWindow([&] {
    checked = true;
    ASSERT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isModal());
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Nastavení zorenu"));
    // The console's own frame without caption buttons: none that a window manager could add.
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(child<QLabel>(window, "DialogFrameTitle").text(), QStringLiteral("Nastavení zorenu"));
    EXPECT_EQ(window.findChild<QToolButton*>(QStringLiteral("DialogFrameClose")), nullptr);
    // Minimised all the same (a window manager's key), it comes straight back.
    window.showMinimized();
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());

    // The channel columns U … Z from left to right, showing the record.
    const char* coinValues[] = {"uh", "vh", "wh", "xh", "yh", "zh"};
    for (int column = 1; column < 6; ++column) {
      EXPECT_LT(child<QLineEdit>(window, coinValues[column - 1]).x(), child<QLineEdit>(window, coinValues[column]).x());
    }
    EXPECT_EQ(child<QLineEdit>(window, "xh").text(), QStringLiteral("10"));
    EXPECT_FALSE(child<QCheckBox>(window, "ZDU").isChecked());
    EXPECT_EQ(child<QLabel>(window, "verze").text(), QStringLiteral("=V=1.0"));
    EXPECT_FALSE(child<QPushButton>(window, "nastavzoren").isEnabled());
    EXPECT_FALSE(child<QWidget>(window, "Panel1").isVisible());
    EXPECT_EQ(child<QLineEdit>(window, "Edit1").echoMode(), QLineEdit::Password);
    EXPECT_EQ(child<QLineEdit>(window, "Edit2").echoMode(), QLineEdit::Password);
    EXPECT_EQ(child<QLineEdit>(window, "Edit1")
                  .style()
                  ->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &child<QLineEdit>(window, "Edit1")),
              '*');

    // Edits change the settings at once; what the edits accept.
    auto& uz = child<QLineEdit>(window, "uz");
    type(uz, QStringLiteral("900"));
    EXPECT_EQ(rig.settings.text(Setting::uz), QStringLiteral("900"));
    int position = 0;
    QString letters = QStringLiteral("9a");
    EXPECT_EQ(uz.validator()->validate(letters, position), QValidator::Invalid);
    QString fraction = QStringLiteral("2,5");
    EXPECT_EQ(child<QLineEdit>(window, "uh").validator()->validate(fraction, position), QValidator::Acceptable);
    QString negative = QStringLiteral("-2");
    EXPECT_EQ(child<QLineEdit>(window, "uh").validator()->validate(negative, position), QValidator::Invalid);
    type(child<QLineEdit>(window, "Edit2"), QStringLiteral("jine heslo"));
    EXPECT_EQ(child<QLabel>(window, "Label16").text(), QStringLiteral("Heslo neověřeno"));
    type(child<QLineEdit>(window, "Edit2"), QStringLiteral("varek"));

    child<QCheckBox>(window, "ZDU").click();
    EXPECT_TRUE(rig.settings.flag(Setting::ZDU));
    auto& ucpani = child<QSpinBox>(window, "ucpani");
    EXPECT_EQ(ucpani.minimum(), 1);
    EXPECT_EQ(ucpani.maximum(), 255);
    EXPECT_EQ(ucpani.findChild<QLineEdit*>()->maxLength(), 3);
    // Typing past the maximum holds the value at the maximum; the last digit is not dropped.
    for (const char* typed : {"300", "256", "999"}) {
      SCOPED_TRACE(typed);
      ucpani.selectAll();
      QTest::keyClicks(&ucpani, QString::fromLatin1(typed));
      EXPECT_EQ(ucpani.value(), 255);
      EXPECT_EQ(rig.settings.number(Setting::ucpani), 255);
    }
    ucpani.selectAll();
    QTest::keyClicks(&ucpani, QStringLiteral("60"));
    EXPECT_EQ(rig.settings.number(Setting::ucpani), 60);
    EXPECT_EQ(child<QSpinBox>(window, "dobareverse").maximum(), 50);
    EXPECT_TRUE(child<QSpinBox>(window, "dobareverse").findChild<QLineEdit*>()->isReadOnly());
    EXPECT_FALSE(ucpani.findChild<QLineEdit*>()->isReadOnly());

    auto& klavesy = child<QPushButton>(window, "klavesy");
    EXPECT_EQ(klavesy.text(), QStringLiteral("Vypnout"));
    klavesy.click();
    EXPECT_EQ(klavesy.text(), QStringLiteral("Zapnout"));
    EXPECT_TRUE(klavesy.isChecked());
    EXPECT_FALSE(rig.settings.machineKeyboardOn());

    // "NASTAV": the progress panel while the lines go out.
    auto& nastav = child<QPushButton>(window, "nastavzoren");
    ASSERT_TRUE(nastav.isEnabled());
    nastav.click();
    EXPECT_FALSE(nastav.isEnabled());
    rig.scheduler.wait(450);
    EXPECT_TRUE(child<QWidget>(window, "Panel1").isVisible());
    EXPECT_EQ(child<QLabel>(window, "cosedeje").text(), QStringLiteral("PŘÍKAZ ODESLÁN"));
    EXPECT_EQ(child<QProgressBar>(window, "ProgressBar1").value(), 40);
    rig.scheduler.wait(4000);
    EXPECT_FALSE(child<QWidget>(window, "Panel1").isVisible());

    // Settings changed behind the window (the machine's own, read back) show in their controls.
    rig.machine.setSettings([] {
      machine::MachineSettings changed;
      changed.jamTime = 70;
      return changed;
    }());
    rig.supervisor.CheckLink();
    EXPECT_EQ(ucpani.value(), 70);
    EXPECT_EQ(uz.text(), QStringLiteral("1000"));
    EXPECT_TRUE(nastav.isEnabled());

    // Leaving a capacity edit holds every capacity at 50 or more.
    type(child<QLineEdit>(window, "vz"), QStringLiteral("20"));
    emit child<QLineEdit>(window, "vz").editingFinished();
    EXPECT_EQ(child<QLineEdit>(window, "vz").text(), QStringLiteral("50"));

    rig.dialogs.queueAnswer(platform::DialogAnswer::Yes);
    child<QPushButton>(window, "BitBtn1").click();
  });
  EXPECT_TRUE(checked);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(rig.dialogs.texts(), QStringList{QStringLiteral("Provedenné změny nejsou uloženy.\rNECHCETE je uložit?")});
}

// A port on this computer where nothing listens: bound once to learn a free one, then let go.
int portWithNothingListening() {
  QTcpServer probe;
  if (!probe.listen(QHostAddress::LocalHost)) throw std::runtime_error("no free port");
  return probe.serverPort();
}

TEST(TzorennastaveniWindow, TheCentralPageKeepsItsSettingsAndTellsWhyTheServerCannotBeReached) {
  NastaveniRig rig;
  Tzorennastaveni window(rig.nastaveni);
  rig.openWindow([&] {
    auto& pages = child<QTabWidget>(window, "stranky");
    ASSERT_EQ(pages.count(), 2);
    EXPECT_EQ(pages.tabText(1), QStringLiteral("Centrála"));
    pages.setCurrentIndex(1);
    EXPECT_FALSE(child<QCheckBox>(window, "centrala").isChecked());
    EXPECT_EQ(child<QLineEdit>(window, "serverheslo").echoMode(), QLineEdit::Password);
    EXPECT_EQ(child<QLineEdit>(window, "konzole").placeholderText(), QSysInfo::machineHostName());

    child<QCheckBox>(window, "centrala").click();
    const QString server =
        QStringLiteral("host=127.0.0.1 port=%1 dbname=zoren user=zoren").arg(portWithNothingListening());
    type(child<QLineEdit>(window, "server"), server);
    type(child<QLineEdit>(window, "serverheslo"), QStringLiteral("tajné"));
    type(child<QLineEdit>(window, "konzole"), QStringLiteral("Pokladna 2"));
    EXPECT_TRUE(rig.settings.flag(Setting::centrala));
    EXPECT_EQ(rig.settings.text(Setting::server), server);
    EXPECT_EQ(rig.settings.text(Setting::konzole), QStringLiteral("Pokladna 2"));

    child<QPushButton>(window, "vyzkouset").click();
    const QString told = child<QLabel>(window, "vysledek").text();
    EXPECT_TRUE(told.startsWith(QStringLiteral("Server odmítl spojení"))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("tajné")));
    // A change of the page's settings makes the old result stale.
    type(child<QLineEdit>(window, "konzole"), QStringLiteral("Pokladna 3"));
    EXPECT_TRUE(child<QLabel>(window, "vysledek").text().isEmpty());
    window.reject();
  });
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(rig.dialogs.texts().isEmpty());
}

TEST(TzorennastaveniWindow, EscapeAndTheCloseRequestRunTheClosingSteps) {
  NastaveniRig rig;
  Tzorennastaveni window(rig.nastaveni);
  rig.openWindow([&] {
    type(child<QLineEdit>(window, "Edit2"), QStringLiteral("jine heslo"));
    window.close();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(rig.dialogs.texts(), QStringList{QStringLiteral("Administrátorské heslo\r je špatně ověřeno.")});
    type(child<QLineEdit>(window, "Edit2"), QStringLiteral("varek"));
    window.reject();
  });
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace zoren::settings::testing
