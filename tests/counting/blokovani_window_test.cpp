// The jam recovery wizard on screen, opened by a blocked track: its pages, texts and buttons
// follow the logic page by page, the hopper boxes stand Z … U from left to right with the coin
// values, a click on a box marks its channel, "Dokončit - spustit motor" starts the motor, and
// "Zavřít" or Escape closes it on any page.
#include "console_fixture.h"
#include "counting/blokovani_window.h"
#include "tests/support/widgets.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

namespace zoren::counting::testing {
namespace {

using settings::slotOf;

class BlokovaniWindowTest : public ConsoleFixture {
 protected:
  BlokovaniWindowTest() { counting.selectSource(QStringLiteral("Automat 1")); }

  template <typename Widget>
  Widget& child(const char* name) {
    return zoren::testing::child<Widget>(window, name);
  }

  [[nodiscard]] QString shownPage() { return child<QStackedWidget>("PageManager").currentWidget()->objectName(); }

  // Ctrl+Alt+B; the operator works the wizard once it is up. Returns when the wizard is closed.
  void blockTrack(const std::function<void()>& operatorActs) {
    bool acted = false;
    whenTrue([this] { return window.isVisible(); },
             [&] {
               operatorActs();
               acted = true;
             });
    counting.hotKeyCtrlAltB();
    scheduler.wait(1000);
    ASSERT_TRUE(acted);
    EXPECT_FALSE(window.isVisible());
  }

  // "&Další >" into the reset step, with a line from the machine arriving during its second.
  void nextWithTheMachineOn() {
    scheduler.post([this] { EXPECT_FALSE(child<QPushButton>("NextBtn").isEnabled()); }, 100);
    scheduler.post([this] { link.silenceCounter = 0; }, 300);
    child<QPushButton>("NextBtn").click();
  }

  Tblokovani window{wizard};
};

TEST_F(BlokovaniWindowTest, ThePagesFollowTheWizardAndFinishStartsTheMotor) {
  counting.counting().correctionFlags[slotOf(Channel::V)] = true;  // corrected at an earlier blockage
  blockTrack([this] {
    EXPECT_EQ(window.windowTitle(), QStringLiteral("blokovani"));
    EXPECT_EQ(window.windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_EQ(shownPage(), QStringLiteral("Uvod"));
    auto& next = child<QPushButton>("NextBtn");
    auto& konecnik = child<QPushButton>("konecnik");
    EXPECT_EQ(next.text(), QStringLiteral("&Další >"));
    EXPECT_TRUE(next.isDefault());
    EXPECT_EQ(child<QPushButton>("CloseBtn").text(), QStringLiteral("Zavřít"));
    EXPECT_FALSE(konecnik.isVisible());
    QStringList texts;
    for (const QLabel* label : window.findChild<QWidget*>(QStringLiteral("Uvod"))->findChildren<QLabel*>()) {
      texts << label->text();
    }
    EXPECT_EQ(
        texts,
        (QStringList{
            QStringLiteral("Jsem pomocník pro odstranění problému se zablokovanou třídící dráhou,\nkterý Vám pomůže "
                           "odstranit vzniklý problém a správně dopočítat mince k danému zdroji."),
            QStringLiteral("Blokace dráhy !"),
            QStringLiteral(
                "Postup:\n1. vypněte počítačku\n2. všimněte si, která čidla na dráze jsou nebo mohla být "
                "blokována mincemi - budou vynulována\n3. vysuňte zásobníky s mincemi, aby do nich nedopadaly "
                "zablokované mince z dráhy\n4. vyberte zablokované mince z třídící dráhy a vhoďte je zpátky do "
                "násypky\n5. odstraňte příčinu zablokování, např. poškozenou minci, nečistotu\n6. zkontrolujte, "
                "zda mince nepřepadly mimo zásobníky\n7. zasuňte zásobníky\n8. zapněte počítačku\n9. pokračujte "
                "- tlačítko další ")}));

    nextWithTheMachineOn();
    EXPECT_EQ(shownPage(), QStringLiteral("Nulovani"));
    EXPECT_TRUE(next.isEnabled());
    const char* const leftToRight[] = {"bbz", "bby", "bbx", "bbw", "bbv", "bbu"};
    const char* const captions[] = {"50Kč", "20Kč", "10Kč", "5Kč", "2Kč", "1Kč"};
    int lastLeft = -1;
    for (std::size_t box = 0; box < 6; ++box) {
      auto& check = child<QCheckBox>(leftToRight[box]);
      EXPECT_EQ(check.text(), QString::fromUtf8(captions[box]));
      EXPECT_GT(check.x(), lastLeft);
      lastLeft = check.x();
    }
    EXPECT_TRUE(child<QCheckBox>("bbv").isChecked());
    EXPECT_FALSE(child<QCheckBox>("bbv").isEnabled());
    child<QCheckBox>("bbu").click();
    child<QCheckBox>("bbz").click();
    child<QCheckBox>("bbz").click();
    child<QCheckBox>("bbz").click();
    EXPECT_TRUE(counting.counting().corrected(Channel::U));
    EXPECT_TRUE(counting.counting().corrected(Channel::Z));
    EXPECT_TRUE(child<QCheckBox>("bbz").isChecked());

    nextWithTheMachineOn();
    EXPECT_EQ(shownPage(), QStringLiteral("aaa"));
    EXPECT_TRUE(konecnik.isVisible());
    EXPECT_EQ(konecnik.text(), QStringLiteral("Dokončit - spustit motor"));
    sentLines();
    konecnik.click();
  });
  EXPECT_TRUE(counting.motorRuns());
  EXPECT_EQ(sentLines(), QStringList{QStringLiteral("M=1")});
}

TEST_F(BlokovaniWindowTest, AMachineThatIsOffSendsTheWizardBackToItsFirstPageAndEscapeClosesIt) {
  blockTrack([this] {
    child<QPushButton>("NextBtn").click();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Počítačka je vypnuta.\rZapněte ji, prosím.")});
    EXPECT_EQ(shownPage(), QStringLiteral("Uvod"));
    EXPECT_TRUE(child<QPushButton>("NextBtn").isEnabled());
    QTest::keyClick(&window, Qt::Key_Escape);
  });
  EXPECT_FALSE(wizard.visible());
  EXPECT_FALSE(counting.motorRuns());
  EXPECT_TRUE(counting.counting().correctionMode);
}

TEST_F(BlokovaniWindowTest, ZavritClosesTheWizardOnItsSecondPage) {
  blockTrack([this] {
    nextWithTheMachineOn();
    child<QPushButton>("CloseBtn").click();
  });
  EXPECT_FALSE(wizard.visible());
  EXPECT_FALSE(counting.motorRuns());
}

}  // namespace
}  // namespace zoren::counting::testing
