// The reset menu: when a left click opens it, its captions, its questions and commands, the
// baselines that reset commands move, "Dotazovat se", and the counter check with the sum reset
// after a saved counting.
#include "console_fixture.h"

namespace zoren::counting::testing {
namespace {

using platform::DialogAnswer;

class ResetMenuTest : public ConsoleFixture {
 protected:
  ResetMenuTest() {
    // Baselines are taken from the first report. The second report repeats the same counts, so
    // every channel's count equals its baseline; `baselines()` checks against 100…600 rely on
    // this.
    report({100, 200, 300, 400, 500, 600});
    counting.takeBaselines();
    report({100, 200, 300, 400, 500, 600}, 0);
  }

  // Collects baselines in channel order, so the expected vectors list the six channels in that
  // same order.
  std::vector<qint32> baselines() const {
    std::vector<qint32> result;
    for (const ChannelRecord& record : counting.counting().channels) result.push_back(record.baselineCount);
    return result;
  }
};

TEST_F(ResetMenuTest, ALeftClickOpensTheMenuOnlyBetweenCountings) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    bool opens;
  };
  // clang-format off
  const Case cases[] = {
      {"sum 0, motor stopped, no prompt", [this] { report({100, 200, 300, 400, 500, 600}, 46000); }, true},
      {"another sum", [this] { report({101, 200, 300, 400, 500, 600}, 46000); }, false},
      {"motor running",
       [this] {
         report({100, 200, 300, 400, 500, 600}, 46000);
         counting.selectSource(QStringLiteral("Automat 1"));
         counting.spustClick();
       },
       false},
      {"prompt up",
       [this] {
         report({100, 200, 300, 400, 500, 600}, 46000);
         counting.stopPrompt().show();
       },
       false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    resetMenu.resetovacClick();
    EXPECT_EQ(resetMenu.visible(), c.opens);
    if (c.opens) {
      // A left click places the menu at a fixed point, and the source picker stays usable.
      EXPECT_EQ(resetMenu.position(), QPoint(304, 128));
      EXPECT_TRUE(counting.sourcePickerEnabled());
    }
    // Each case is undone before the next: the menu is dismissed, the prompt closed, and the motor
    // stopped. `spustClick` toggles the motor, which is why it both starts and stops it.
    resetMenu.dismiss();
    counting.closeStopPrompt();
    if (counting.motorRuns()) counting.spustClick();
  }
  // A right click opens it wherever the mouse is, whatever the counting does.
  counting.spustClick();
  resetMenu.popupAt(QPoint(20, 700));
  EXPECT_TRUE(resetMenu.visible());
  EXPECT_EQ(resetMenu.position(), QPoint(20, 700));
}

TEST_F(ResetMenuTest, TheEntriesCarryTheCoinValuesAndTheCurrency) {
  const std::vector<ResetMenuEntry> entries = resetMenu.entries();
  QStringList names, captions;
  for (const ResetMenuEntry& entry : entries) {
    names << entry.name;
    captions << entry.caption;
  }
  EXPECT_EQ(names, (QStringList{"sdfvdsfv1", "sdfvsdfv1", "Resetachty1K1", "Resetachty2K1", "Resetachty5K1",
                                "Resetachty10K1", "Resetachty20K1", "Resetachty50K1", "N1", "Provdtdotaz1"}));
  EXPECT_EQ(captions, (QStringList{"Reset sumy", "Reset všeho", "Reset šachty: 1,- Kč", "Reset šachty: 2,- Kč",
                                   "Reset šachty: 5,- Kč", "Reset šachty: 10,- Kč", "Reset šachty: 20,- Kč",
                                   "Reset šachty: 50,- Kč", "", "Dotazovat se"}));
  // Entry 8 is the separator with the empty caption. Entry 9, "Dotazovat se", is the only
  // checkable entry.
  EXPECT_TRUE(entries[8].separator);
  EXPECT_TRUE(entries[9].checkable);
  EXPECT_TRUE(entries[9].checked);
}

TEST_F(ResetMenuTest, EachItemAsksWhenSetSendsItsCommandAndMovesTheBaselinesOfRestartedChannels) {
  struct Case {
    const char* name;
    std::function<void(ResetMenu&)> click;
    bool ask;
    DialogAnswer answer;
    QString question, command, logText;
    std::vector<qint32> baselines;
  };
  // These are the baselines the constructor took. Sum resets and declined questions must leave
  // them as they are.
  const std::vector<qint32> unchanged{100, 200, 300, 400, 500, 600};
  // clang-format off
  const Case cases[] = {
      {"sum", [](ResetMenu& m) { m.sdfvdsfv1Click(); }, true, DialogAnswer::Yes,
       "Opravdu chcete resetovat sumu ?", "R=S", "Lokalni nabidka - reset sumy (S)", unchanged},
      {"all", [](ResetMenu& m) { m.sdfvsdfv1Click(); }, true, DialogAnswer::Yes,
       "Opravdu chcete vyprázdnit všechny šachty?", "R=G", "Lokalni nabidka - reset vseho (G)", {0, 0, 0, 0, 0, 0}},
      {"20 Kč", [](ResetMenu& m) { m.Resetachty20K1Click(); }, true, DialogAnswer::Yes,
       "Opravdu chcete vyprázdnit šachtu 20?", "R=Y", "Vyprázdneni šachty 20", {100, 200, 300, 400, 0, 600}},
      {"1 Kč without asking", [](ResetMenu& m) { m.Resetachty1K1Click(); }, false, DialogAnswer::Ok, "", "R=U",
       "Vyprázdneni šachty 1", {0, 200, 300, 400, 500, 600}},
      {"declined", [](ResetMenu& m) { m.sdfvsdfv1Click(); }, true, DialogAnswer::No,
       "Opravdu chcete vyprázdnit všechny šachty?", "", "", unchanged},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Baselines are retaken in each case, undoing the zeroing left by the previous case.
    counting.takeBaselines();
    windowValues.askBeforeResets = c.ask;
    // An answer is queued only when a question is expected. The "1 Kč" case's Ok is never used.
    if (c.ask) dialogs.queueAnswer(c.answer);
    // Dialogs pile up across cases, so only those shown after this count are checked.
    const std::size_t shownBefore = dialogs.shown().size();
    resetMenu.popupAt(QPoint(1, 1));
    c.click(resetMenu);
    EXPECT_FALSE(resetMenu.visible());
    if (c.ask) {
      ASSERT_EQ(dialogs.shown().size(), shownBefore + 1);
      EXPECT_EQ(dialogs.shown().back().text, c.question);
      EXPECT_EQ(dialogs.shown().back().buttons, platform::DialogButtons::YesNo);
    } else {
      EXPECT_EQ(dialogs.shown().size(), shownBefore);
    }
    // Each case expects only its own command, so `sentLines` does not return earlier cases' lines
    // again.
    const QStringList sent = sentLines();
    EXPECT_EQ(sent, c.command.isEmpty() ? QStringList{} : QStringList{c.command});
    if (!c.command.isEmpty()) {
      // A log entry is checked only when a command went out; the declined case writes none.
      EXPECT_EQ(logEntries().back(), c.logText);
    }
    EXPECT_EQ(baselines(), c.baselines);
  }
}

TEST_F(ResetMenuTest, AResetCommandMovesTheBaselinesAlsoWhenThePortIsClosed) {
  port.close();
  windowValues.askBeforeResets = false;
  // With the port closed nothing is written. The third channel's baseline still drops to 0.
  resetMenu.Resetachty5K1Click();
  EXPECT_TRUE(port.written().isEmpty());
  EXPECT_EQ(baselines(), (std::vector<qint32>{100, 200, 0, 400, 500, 600}));
  EXPECT_EQ(logEntries().back(), QStringLiteral("Vyprázdneni šachty 5"));
}

TEST_F(ResetMenuTest, DotazovatSeTurnsTheSumResetQuestionOverAndItsCheckMarkFollows) {
  windowValues.askBeforeResets = false;  // the two disagree after an earlier run
  // The first click turns the setting, the menu logic and the window value all off together,
  // whatever the window value was before.
  resetMenu.Provdtdotaz1Click();
  EXPECT_FALSE(settingsRecord.flag(settings::Setting::nulovani));
  EXPECT_FALSE(resetMenu.askBeforeResets());
  EXPECT_FALSE(windowValues.askBeforeResets);
  resetMenu.Provdtdotaz1Click();
  EXPECT_TRUE(settingsRecord.flag(settings::Setting::nulovani));
  // The check mark on the last entry follows the setting back on.
  EXPECT_TRUE(resetMenu.entries().back().checked);
  EXPECT_TRUE(windowValues.askBeforeResets);
}

TEST_F(ResetMenuTest, CountersOverAMillionAreWarnedOnceEachAndTheSumResetFollowsTheSetting) {
  // Exactly 1,000,000 is not warned. 1,000,001 and 2,000,000 are, giving the warnings for 10 and
  // 50.
  report({100, 200, 1'000'000, 1'000'001, 500, 2'000'000});
  struct Case {
    bool nulovani;
    DialogAnswer answer;
    bool reset;
  };
  const Case cases[] = {
      {true, DialogAnswer::Yes, true}, {true, DialogAnswer::No, false}, {false, DialogAnswer::Ok, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nulovani);
    settingsRecord.setFlag(settings::Setting::nulovani, c.nulovani);
    // Setting every baseline to 7 makes a reset visible. After a reset, the X channel's baseline
    // equals its count of 1,000,001; without one it stays 7.
    for (ChannelRecord& record : counting.counting().channels) record.baselineCount = 7;
    // The sum-reset question comes only when `nulovani` is set. With it off the sum is reset
    // without asking, so that case's Ok is never used.
    if (c.nulovani) dialogs.queueAnswer(c.answer);
    const std::size_t shownBefore = dialogs.shown().size();

    checkCountersAndResetSum(counting, settingsRecord, dialogs);

    std::vector<platform::ShownDialog> shown(dialogs.shown().begin() + static_cast<std::ptrdiff_t>(shownBefore),
                                             dialogs.shown().end());
    // Worked example: two warnings, plus the question when `nulovani` is set, gives 3 or 2
    // dialogs.
    ASSERT_EQ(shown.size(), c.nulovani ? 3u : 2u);
    EXPECT_EQ(shown[0].text,
              QStringLiteral("Počítadlo 10 překročilo 1000000 ks.\rProsím příležitostně vynulujte šachtu:10"));
    EXPECT_EQ(shown[0].icon, platform::DialogIcon::Confirmation);
    EXPECT_EQ(shown[0].buttons, platform::DialogButtons::Ok);
    EXPECT_EQ(shown[1].text,
              QStringLiteral("Počítadlo 50 překročilo 1000000 ks.\rProsím příležitostně vynulujte šachtu:50"));
    if (c.nulovani) {
      EXPECT_EQ(shown[2].text, QStringLiteral("Chcete opravdu opravdovsky vynulovat sumu?"));
    }
    EXPECT_EQ(sentLines(), c.reset ? QStringList{QStringLiteral("R=S")} : QStringList{});
    EXPECT_EQ(counting.counting()[Channel::X].baselineCount, c.reset ? 1'000'001 : 7);
    if (c.reset) {
      EXPECT_EQ(logEntries().back(), QStringLiteral("Nulovana suma"));
    }
  }
}

}  // namespace
}  // namespace zoren::counting::testing
