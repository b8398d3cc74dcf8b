/*
 * Exercises QtScheduler timers and posted tasks, QtDialogs message boxes and the handling of an
 * uncaught exception, all on a real Qt event loop. ask and error block while their box is up, so
 * each test first posts a task that finds the active modal QMessageBox and answers it, which lets
 * the blocking call return. answerBoxWith keeps posting itself again until a box is up.
 */
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_scheduler.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zoren::platform {
namespace {

// The handler waits 60 ms inside its own tick. deepest staying at 1 shows the timer is not entered
// again meanwhile, and at least three ticks of the other timer show it keeps firing during the
// wait.
TEST(QtScheduler, ATimerHandlerThatWaitsIsNotReenteredWhileOthersRun) {
  QtScheduler scheduler;
  int depth = 0;
  int deepest = 0;
  int ticks = 0;
  int otherTicks = 0;
  auto other = scheduler.createTimer(5, [&] { ++otherTicks; });
  auto timer = scheduler.createTimer(5, [&] {
    ++ticks;
    deepest = std::max(deepest, ++depth);
    scheduler.wait(60);
    --depth;
  });
  other->setEnabled(true);
  timer->setEnabled(true);
  scheduler.wait(150);
  timer->setEnabled(false);
  other->setEnabled(false);
  EXPECT_GE(ticks, 1);
  EXPECT_EQ(deepest, 1);
  EXPECT_GE(otherTicks, 3);
}

TEST(QtScheduler, PostedTasksRunOnTheEventLoop) {
  QtScheduler scheduler;
  bool ran = false;
  scheduler.post([&] { ran = true; });
  EXPECT_FALSE(ran);
  scheduler.processEvents();
  EXPECT_TRUE(ran);
}

// Clicks the button captioned `caption` of the message box once it is up, and records its text.
void answerBoxWith(QtScheduler& scheduler, const QString& caption, QString& text) {
  scheduler.post(
      [&scheduler, caption, &text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // No modal box is up yet, so the task posts itself again to retry. scheduler and text are
        // captured by reference and must outlive the answer.
        if (box == nullptr) return answerBoxWith(scheduler, caption, text);
        text = box->text();
        for (QAbstractButton* button : box->buttons()) {
          if (button->text() == caption) button->click();
        }
      },
      10);
}

TEST(QtDialogs, QuestionsHaveCzechButtonsAndTheirAnswers) {
  QtScheduler scheduler;
  QtDialogs dialogs;
  QString text;
  answerBoxWith(scheduler, QStringLiteral("Ano"), text);
  EXPECT_TRUE(dialogs.ask(DialogIcon::Confirmation, QStringLiteral("Opravdu chcete resetovat sumu ?")));
  answerBoxWith(scheduler, QStringLiteral("Ne"), text);
  // A CR in the message is shown as a line break, which the recorded text confirms.
  EXPECT_FALSE(dialogs.ask(DialogIcon::Information, QStringLiteral("První řádek\rdruhý řádek")));
  EXPECT_EQ(text, QStringLiteral("První řádek\ndruhý řádek"));
  answerBoxWith(scheduler, QStringLiteral("OK"), text);
  EXPECT_EQ(dialogs.error(QStringLiteral("Kanál je uzavřen.")), DialogAnswer::Ok);
}

// A message box in the console's own frame: no window manager gives it minimise or maximise; its
// only caption button closes it, which answers as its escape button ("Ne", or the only "OK").
TEST(QtDialogs, MessageBoxesHaveOnlyACloseButtonThatAnswersNo) {
  QtScheduler scheduler;
  QtDialogs dialogs;
  bool frameless = false;
  bool closeButton = false;
  QString caption;
  scheduler.post(
      [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        frameless = box->windowFlags().testFlag(Qt::FramelessWindowHint);
        if (auto* title = box->findChild<QLabel*>(QStringLiteral("DialogFrameTitle"))) caption = title->text();
        auto* close = box->findChild<QToolButton*>(QStringLiteral("DialogFrameClose"));
        closeButton = close != nullptr;
        if (closeButton) {
          close->click();
        } else {
          // Without the close button the box is rejected, so ask still returns and the check on
          // closeButton reports the failure.
          box->reject();
        }
      },
      10);
  EXPECT_FALSE(dialogs.ask(DialogIcon::Confirmation, QStringLiteral("Chcete opravdu ukončit aplikaci?")));
  EXPECT_TRUE(frameless);
  EXPECT_TRUE(closeButton);
  EXPECT_EQ(caption, QStringLiteral("Potvrzení"));
}

TEST(GuardedApplication, AnErrorThatNoHandlerCatchesIsShownAndTheLoopGoesOn) {
  QtScheduler scheduler;
  QString shown;
  answerBoxWith(scheduler, QStringLiteral("OK"), shown);
  // The exception escapes a posted task. The box that shows its message is answered with OK, and a
  // task posted afterwards still runs.
  scheduler.post([] { throw std::runtime_error("Index file damaged : ZDROJ.NDX"); });
  scheduler.wait(100);
  EXPECT_EQ(shown, QStringLiteral("Index file damaged : ZDROJ.NDX"));
  bool ranAfter = false;
  scheduler.post([&] { ranAfter = true; });
  scheduler.wait(20);
  EXPECT_TRUE(ranAfter);
}

}  // namespace
}  // namespace zoren::platform
