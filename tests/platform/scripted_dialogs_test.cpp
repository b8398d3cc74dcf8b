/*
 * Checks ScriptedDialogs. Only ask uses the queued answers, and it takes them in order. Every box
 * shown is recorded with its icon, text and answer. A question with no answer queued throws
 * std::logic_error. Given a scheduler, a box held open lets timers run meanwhile.
 */
#include "platform/sim/scripted_dialogs.h"
#include "platform/sim/sim_scheduler.h"

#include <gtest/gtest.h>

namespace zoren::platform {
namespace {

TEST(ScriptedDialogs, AnswersQuestionsInOrderAndRecordsEveryBox) {
  ScriptedDialogs dialogs;
  dialogs.queueAnswer(DialogAnswer::No);
  dialogs.queueAnswer(DialogAnswer::Yes);
  EXPECT_EQ(dialogs.inform("first"), DialogAnswer::Ok);  // does not take the queued No
  EXPECT_FALSE(dialogs.ask(DialogIcon::Confirmation, "second?"));
  EXPECT_TRUE(dialogs.ask(DialogIcon::Information, "third?"));
  EXPECT_EQ(dialogs.texts(), (QStringList{"first", "second?", "third?"}));
  EXPECT_EQ(dialogs.shown()[0].icon, DialogIcon::Information);
  EXPECT_EQ(dialogs.shown()[1].answer, DialogAnswer::No);
}

TEST(ScriptedDialogs, AnUnexpectedQuestionFailsTheTest) {
  ScriptedDialogs dialogs;
  EXPECT_THROW(dialogs.ask(DialogIcon::Confirmation, "reset?"), std::logic_error);
}

TEST(ScriptedDialogs, ABoxHeldOpenLetsEventsRun) {
  SimScheduler scheduler;
  ScriptedDialogs dialogs(&scheduler);
  int ticks = 0;
  auto timer = scheduler.createTimer(500, [&] { ++ticks; });
  timer->setEnabled(true);
  // Held open for 2500 ms, the box lets the 500 ms timer fire five times before error returns.
  dialogs.queueAnswer(DialogAnswer::Ok, 2500);
  dialogs.error("silent");
  EXPECT_EQ(ticks, 5);
}

}  // namespace
}  // namespace zoren::platform
