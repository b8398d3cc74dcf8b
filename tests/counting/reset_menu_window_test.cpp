// The reset menu on screen: it pops up where its logic says with the items of the logic, a chosen
// item runs (asking first when "Dotazovat se" is checked), and a menu closed without a choice
// closes the logic's menu too.
#include "console_fixture.h"
#include "counting/reset_menu_window.h"

#include <QAction>

namespace zoren::counting::testing {
namespace {

class ResetMenuWindowTest : public ConsoleFixture {
 protected:
  [[nodiscard]] QAction& item(const char* name) {
    auto* action = menu.findChild<QAction*>(QString::fromLatin1(name));
    if (action == nullptr) throw std::runtime_error(std::string("no item ") + name);
    return *action;
  }

  ResetMenuWindow menu{resetMenu};
};

TEST_F(ResetMenuWindowTest, TheMenuPopsUpAtTheResetButtonWithTheLogicsItems) {
  windowValues.askBeforeResets = true;
  EXPECT_FALSE(menu.isVisible());
  resetMenu.resetovacClick();
  ASSERT_TRUE(menu.isVisible());
  EXPECT_EQ(menu.pos(), QPoint(304, 128));

  QStringList captions;
  for (const QAction* action : menu.actions())
    captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
  EXPECT_EQ(captions, (QStringList{"Reset sumy", "Reset všeho", "Reset šachty: 1,- Kč", "Reset šachty: 2,- Kč",
                                   "Reset šachty: 5,- Kč", "Reset šachty: 10,- Kč", "Reset šachty: 20,- Kč",
                                   "Reset šachty: 50,- Kč", "-", "Dotazovat se"}));
  EXPECT_EQ(menu.actions().at(8)->objectName(), QStringLiteral("N1"));
  EXPECT_TRUE(item("Provdtdotaz1").isCheckable());
  EXPECT_TRUE(item("Provdtdotaz1").isChecked());
}

TEST_F(ResetMenuWindowTest, AChosenItemAsksAndSendsItsCommand) {
  windowValues.askBeforeResets = true;
  resetMenu.resetovacClick();
  dialogs.queueAnswer(platform::DialogAnswer::Yes);
  item("Resetachty20K1").trigger();
  EXPECT_FALSE(menu.isVisible());
  EXPECT_FALSE(resetMenu.visible());
  EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Opravdu chcete vyprázdnit šachtu 20?")});
  EXPECT_EQ(sentLines(), QStringList{QStringLiteral("R=Y")});
}

TEST_F(ResetMenuWindowTest, DotazovatSeFollowsTheSettingAtTheNextPopUp) {
  settingsRecord.setFlag(settings::Setting::nulovani, true);
  windowValues.askBeforeResets = true;
  resetMenu.popupAt(QPoint(40, 60));
  EXPECT_EQ(menu.pos(), QPoint(40, 60));
  item("Provdtdotaz1").trigger();
  EXPECT_FALSE(settingsRecord.flag(settings::Setting::nulovani));
  resetMenu.popupAt(QPoint(40, 60));
  EXPECT_FALSE(item("Provdtdotaz1").isChecked());
  // Without the question the item sends at once.
  item("sdfvdsfv1").trigger();
  EXPECT_EQ(sentLines(), QStringList{QStringLiteral("R=S")});
  EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(ResetMenuWindowTest, AMenuClosedWithoutAChoiceClosesTheLogicsMenu) {
  resetMenu.popupAt(QPoint(40, 60));
  menu.hide();
  EXPECT_FALSE(resetMenu.visible());
  EXPECT_TRUE(sentLines().isEmpty());
}

}  // namespace
}  // namespace zoren::counting::testing
