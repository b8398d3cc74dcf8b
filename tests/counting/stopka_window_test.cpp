// The stop prompt and the no-source window on screen: the prompt shows the composed texts in
// their fonts and colour where its logic places it, and its buttons continue, save or lead to the
// save confirmation; the no-source window comes up with the motor started without a source.
#include "console_fixture.h"
#include "counting/stop_window.h"
#include "counting/stopka_window.h"
#include "tests/support/widgets.h"

#include <QFontInfo>
#include <QLabel>
#include <QPushButton>

namespace zoren::counting::testing {
namespace {

using zoren::testing::child;

class StopkaWindowTest : public ConsoleFixture {
 protected:
  StopkaWindowTest() { settingsRecord.setFlag(settings::Setting::nulovani, false); }

  // The machine stops with hoppers U (fill 3 of 1000) and Z (fill 460 of 500) full, and the
  // deferred stop brings the prompt up.
  void twoFullHoppers() {
    counting.selectSource(QStringLiteral("Automat 1"));
    report({3, 0, 0, 0, 0, 460});
    counting.motorReportedStopped('U');
    counting.motorReportedStopped('Z');
    report({3, 0, 0, 0, 0, 460});
    scheduler.wait(1000);
  }

  Tstopka window{counting};
  Tstop noSource{counting};
};

TEST_F(StopkaWindowTest, TheComposedPromptShowsWhereItsLogicPlacesItInItsFontsAndColour) {
  EXPECT_FALSE(window.isVisible());
  twoFullHoppers();
  ASSERT_TRUE(window.isVisible());
  // 10 pixels inside the counting panel of a 1024 × 768 screen, which starts at (132, 8) and is 760 wide.
  EXPECT_EQ(window.geometry(), QRect(142, 18, 740, 200));
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(window.windowModality(), Qt::NonModal);

  auto& cosedeje = child<QLabel>(window, "cosedeje");
  auto& duvod = child<QLabel>(window, "duvod");
  auto& akce = child<QLabel>(window, "akce");
  EXPECT_EQ(cosedeje.text(), QStringLiteral("PLNÝ ZÁSOBNÍK"));
  EXPECT_EQ(duvod.text(), QStringLiteral("Vyprázdnit zásobník:1;50; Kč.\nOdeber a vrať zpátky\ndo zásobníku 1:\n"
                                         "Pošli přes třídící dráhu:"));
  EXPECT_EQ(akce.text(), QStringLiteral("ODEBRAT:3 ks\nPOSLAT:40 ks\n"));
  EXPECT_EQ(akce.palette().color(QPalette::WindowText), QColor(Qt::blue));
  EXPECT_EQ(cosedeje.font().pixelSize(), 21);
  EXPECT_EQ(akce.font().pixelSize(), 27);
  EXPECT_TRUE(cosedeje.font().bold() && duvod.font().bold() && akce.font().bold());
  // Every line of the reason and the actions fits in the height the logic gives.
  EXPECT_LE(akce.geometry().top() + QFontMetrics(akce.font()).lineSpacing() * 2, window.height());

  EXPECT_EQ(child<QPushButton>(window, "BitBtn2").text(), QStringLiteral("Chybné počítání"));
  EXPECT_EQ(child<QPushButton>(window, "LMDButton1").text(), QStringLiteral("Pokračovat\n- spustit motor\nF5"));
  EXPECT_EQ(child<QPushButton>(window, "LMDButton2").text(), QStringLiteral("Mince jsou\nspočítány\nF8"));
}

TEST_F(StopkaWindowTest, EachStopGetsTheHeightAndPlaceOfItsOwnComposition) {
  twoFullHoppers();
  window.close();
  struct Stop {
    char reason;
    QRect shown;
  };
  // At the bottom of the 768 pixels high screen, or at the top of the counting panel.
  for (const Stop stop : {Stop{'T', QRect(142, 628, 740, 120)}, Stop{'U', QRect(142, 18, 740, 160)}}) {
    counting.motorReportedStopped(stop.reason);
    report({3, 0, 0, 0, 0, 460});
    scheduler.wait(1000);
    ASSERT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry(), stop.shown) << stop.reason;
    window.close();
  }
}

// Every headline fits between the side columns, the longest one too.
TEST_F(StopkaWindowTest, TheLongestHeadlineFitsBetweenTheSideColumns) {
  counting.selectSource(QStringLiteral("Automat 1"));
  counting.motorReportedStopped('E');
  report({3, 0, 0, 0, 0, 460});
  scheduler.wait(1000);
  ASSERT_TRUE(window.isVisible());
  auto& cosedeje = child<QLabel>(window, "cosedeje");
  EXPECT_EQ(cosedeje.text(), QStringLiteral("VZPŘÍČENÍ MINCÍ V NÁSYPCE"));
  EXPECT_LE(QFontMetrics(cosedeje.font()).horizontalAdvance(cosedeje.text()), cosedeje.width());
}

// Over the main window the prompt is a part of it, so that no click on the main window can put it
// behind; it stands where its logic places it on the screen.
TEST_F(StopkaWindowTest, OverTheMainWindowThePromptIsPartOfIt) {
  QWidget mainWindow;
  mainWindow.setGeometry(0, 0, 1024, 768);
  mainWindow.show();
  Tstopka over{counting, &mainWindow};
  twoFullHoppers();
  ASSERT_TRUE(over.isVisible());
  EXPECT_FALSE(over.isWindow());
  EXPECT_EQ(over.mapToGlobal(QPoint(0, 0)), QPoint(counting.stopPrompt().left(), counting.stopPrompt().top()));
}

TEST_F(StopkaWindowTest, ContinueClosesThePromptAndStartsTheMotor) {
  counting.selectSource(QStringLiteral("Automat 1"));
  twoFullHoppers();
  sentLines();
  child<QPushButton>(window, "LMDButton1").click();
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(counting.stopPrompt().visible());
  EXPECT_TRUE(counting.motorRuns());
  EXPECT_EQ(sentLines(), QStringList{QStringLiteral("M=1")});
}

TEST_F(StopkaWindowTest, CoinsCountedSavesTheCountingAndClosesThePrompt) {
  counting.selectSource(QStringLiteral("Automat 1"));
  twoFullHoppers();
  child<QPushButton>(window, "LMDButton2").click();
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(counting.inputs().source.isEmpty());  // the save cleared the source picker
  EXPECT_TRUE(sentLines().contains(QStringLiteral("R=S")));
}

TEST_F(StopkaWindowTest, ClosingThePromptWindowRunsThePromptsCloseHandling) {
  twoFullHoppers();
  ASSERT_TRUE(counting.blinking());
  window.close();
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(counting.stopPrompt().visible());
  EXPECT_FALSE(counting.blinking());
}

TEST_F(StopkaWindowTest, TheNoSourceWindowComesWithAMotorStartedWithoutASourceAndOkClosesIt) {
  EXPECT_FALSE(noSource.isVisible());
  counting.motorReportedRunning();
  ASSERT_TRUE(noSource.isVisible());
  EXPECT_EQ(noSource.windowTitle(), QStringLiteral("Stop"));
  EXPECT_TRUE(noSource.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(child<QLabel>(noSource, "Label1").text(), QStringLiteral("Není určen zdroj"));
  child<QPushButton>(noSource, "BitBtn1").click();
  EXPECT_FALSE(noSource.isVisible());
  EXPECT_FALSE(counting.noSourceWindowVisible());
}

}  // namespace
}  // namespace zoren::counting::testing
