// The window "Součty počítání" as logic: its controls' rules and "Náhled".
#include "platform/sim/scripted_dialogs.h"
#include "platform/sim/sim_scheduler.h"
#include "reports/sestavfrm.h"
#include "tests/reports/counting_table.h"

#include <gtest/gtest.h>

namespace zoren::reports::testing {
namespace {

struct SestavfrmRig {
  CountingTable table;
  platform::SimScheduler scheduler{QDateTime(QDate(2026, 6, 15), QTime(9, 0))};
  platform::ScriptedDialogs dialogs{&scheduler};
  KeptPreview preview;
  Sestavfrm window{table.table, scheduler, dialogs, QDate(2026, 6, 1), QLocale(QLocale::Czech)};

  SestavfrmRig() { window.setPreview(&preview); }
};

TEST(Sestavfrm, StartsWithTheMonthBeforeTheProgramStartAndThreeColumns) {
  SestavfrmRig rig;
  EXPECT_EQ(rig.window.oddata(), QDate(2026, 5, 2));
  EXPECT_EQ(rig.window.podatum(), QDate(2026, 6, 1));
  EXPECT_FALSE(rig.window.detail());
  EXPECT_FALSE(rig.window.strankovat());
  EXPECT_TRUE(rig.window.sloupce());
  EXPECT_EQ(rig.window.koliksl(), 3);
  EXPECT_EQ(rig.window.sloupectext(), QStringLiteral("sloupců"));
}

TEST(Sestavfrm, ColumnsAndPagePerSourceExcludeEachOther) {
  SestavfrmRig rig;
  const std::pair<int, const char*> words[] = {{2, "sloupců"}, {1, "sloupce"}, {1, "sloupce"}};
  for (const auto& [columns, word] : words) {
    rig.window.kolikslDown();
    EXPECT_EQ(rig.window.koliksl(), columns);
    EXPECT_EQ(rig.window.sloupectext(), QString::fromUtf8(word));
  }
  for (int step = 0; step < 4; ++step) rig.window.kolikslUp();
  EXPECT_EQ(rig.window.koliksl(), 3);
  EXPECT_EQ(rig.window.options().columns, 3);

  rig.window.setStrankovat(true);
  EXPECT_FALSE(rig.window.sloupce());
  EXPECT_TRUE(rig.window.options().pagePerSource);
  EXPECT_EQ(rig.window.options().columns, 1);
  rig.window.setSloupce(true);
  EXPECT_FALSE(rig.window.strankovat());
  EXPECT_FALSE(rig.window.options().pagePerSource);
  rig.window.setSloupce(false);
  EXPECT_FALSE(rig.window.strankovat());
  EXPECT_EQ(rig.window.options().columns, 1);
}

TEST(Sestavfrm, NahledPreviewsTheReportOfTheChosenInterval) {
  SestavfrmRig rig;
  Row row;
  row.collected = QDate(2026, 5, 20);
  row.sum = 500;
  rig.table.add(row);
  rig.table.table.setIndexName("ZDROJ");
  rig.window.setOddata(QDate(2026, 5, 20));
  rig.window.setPodatum(QDate(2026, 5, 20));
  rig.window.Button1Click();
  ASSERT_EQ(rig.preview.shown.size(), 1u);
  EXPECT_EQ(rig.preview.shown[0].title, kSumReportTitle);
  EXPECT_TRUE(rig.dialogs.texts().isEmpty());
}

TEST(Sestavfrm, AnEmptyTableIsToldAndNotPreviewed) {
  SestavfrmRig rig;
  rig.window.Button1Click();
  EXPECT_TRUE(rig.preview.shown.empty());
  EXPECT_EQ(rig.dialogs.texts(), QStringList{kEmptyCountingTable});
}

}  // namespace
}  // namespace zoren::reports::testing
