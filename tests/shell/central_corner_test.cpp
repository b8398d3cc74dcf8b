// The menu bar's corner that tells how the records reach the central database: what it says for
// each state of the sender, and that it follows the sender every second without being asked.
#include "platform/sim/sim_scheduler.h"
#include "shell/central_corner.h"

#include <gtest/gtest.h>

namespace zoren::shell {
namespace {

using State = central::SenderStatus::State;

// 9 December 2026, 8:00 local time: the simulated scheduler's start.
const QDateTime kStart(QDate(2026, 12, 9), QTime(8, 0));

std::int64_t at(const QDateTime& moment) { return moment.toMSecsSinceEpoch(); }

TEST(CentralCorner, SaysHowTheRecordsReachTheServer) {
  struct Case {
    const char* what;
    central::SenderStatus status;
    bool visible;
    QString text;
    bool warning;
  };
  const std::int64_t fiveToEight = at(kStart.addSecs(-300));
  const std::int64_t yesterday = at(QDateTime(QDate(2026, 12, 8), QTime(9, 0)));
  const Case cases[] = {
      {"off", {State::off, 3, fiveToEight, ""}, false, QString(), false},
      {"connected", {State::connected, 0, fiveToEight, ""}, true, QStringLiteral("Centrála: spojeno, 7:55"), false},
      {"connected, none yet",
       {State::connected, 0, std::nullopt, ""},
       true,
       QStringLiteral("Centrála: spojeno"),
       false},
      {"one waiting",
       {State::connected, 1, fiveToEight, ""},
       true,
       QStringLiteral("Centrála: 1 záznam čeká, naposledy 7:55"),
       true},
      {"three waiting",
       {State::away, 3, fiveToEight, "Server neodpověděl."},
       true,
       QStringLiteral("Centrála: 3 záznamy čekají, naposledy 7:55"),
       true},
      {"twelve waiting since yesterday",
       {State::away, 12, yesterday, "x"},
       true,
       QStringLiteral("Centrála: 12 záznamů čeká, naposledy 8.12. 9:00"),
       true},
      {"away, never reached",
       {State::away, 0, std::nullopt, "Server nebyl nalezen."},
       true,
       QStringLiteral("Centrála: nedostupná"),
       true},
      {"just started", {State::away, 0, std::nullopt, ""}, true, QStringLiteral("Centrála: spojuje se"), false},
  };
  platform::SimScheduler scheduler(kStart);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CentralCorner corner(scheduler);
    corner.follow([&] { return c.status; });
    EXPECT_EQ(corner.visible(), c.visible);
    EXPECT_EQ(corner.text(), c.text);
    EXPECT_EQ(corner.warning(), c.warning);
    if (!c.status.lastError.empty()) {
      EXPECT_TRUE(corner.toolTip().endsWith(QString::fromStdString(c.status.lastError)));
    }
  }
}

TEST(CentralCorner, FollowsTheSenderEverySecondUntilItStops) {
  platform::SimScheduler scheduler(kStart);
  CentralCorner corner(scheduler);
  central::SenderStatus status{State::away, 2, std::nullopt, "Server odmítl spojení."};
  int changes = 0;
  const platform::Subscription subscription = corner.subscribe([&] { ++changes; });
  corner.follow([&] { return status; });
  EXPECT_EQ(corner.text(), QStringLiteral("Centrála: 2 záznamy čekají"));

  status = {State::connected, 0, at(kStart.addSecs(1)), ""};
  scheduler.wait(CentralCorner::kRefreshMs);
  EXPECT_EQ(corner.text(), QStringLiteral("Centrála: spojeno, 8:00"));
  EXPECT_FALSE(corner.warning());
  const int changesSoFar = changes;
  scheduler.wait(5 * CentralCorner::kRefreshMs);
  EXPECT_EQ(changes, changesSoFar);  // nothing new, nothing redrawn

  corner.follow({});
  EXPECT_FALSE(corner.visible());
}

}  // namespace
}  // namespace zoren::shell
