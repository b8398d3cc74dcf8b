// The query window on screen: shown application-modal while the start-up queries go out, its
// progress bar filling the window and following the logic, hidden when the queries are done.
#include "link/cteni_window.h"
#include "link_console.h"

#include <QProgressBar>

#include <gtest/gtest.h>

namespace zoren::link::testing {
namespace {

TEST(CteniWindow, TheProgressFollowsTheQueriesWhileTheWindowHoldsTheApplication) {
  LinkConsole console;
  Tcteni window(console.supervisor.cteni());
  auto* teplo = window.findChild<QProgressBar*>(QStringLiteral("teplo"));
  ASSERT_NE(teplo, nullptr);
  EXPECT_FALSE(window.isVisible());

  bool checked = false;
  console.at(1010, [&] {
    checked = true;
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Kontrolní okno"));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(teplo->minimum(), 0);
    EXPECT_EQ(teplo->maximum(), 100);
    EXPECT_EQ(teplo->value(), 40);
    EXPECT_EQ(teplo->geometry(), window.rect());
  });
  console.supervisor.cteni().showModal();

  EXPECT_TRUE(checked);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(teplo->value(), 0);
}

}  // namespace
}  // namespace zoren::link::testing
