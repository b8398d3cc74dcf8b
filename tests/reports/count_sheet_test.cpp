// The count sheet's walk back through the counting table and the record it stores.
#include "platform/sim/scripted_dialogs.h"
#include "reports/count_sheet.h"
#include "reports/count_sheet_document.h"
#include "tests/reports/counting_table.h"

#include <gtest/gtest.h>

namespace zoren::reports::testing {
namespace {

const QDateTime kNow(QDate(2026, 6, 1), QTime(14, 5, 9));

Row counting(qint32 piecesU, qint32 counterU, QDate saved = {2026, 5, 10}) {
  Row row;
  row.pieces[0] = piecesU;
  row.counters[0] = counterU;
  row.saved = saved;
  return row;
}

Row wrong(Row row) {
  row.correct = false;
  return row;
}

Row withPackageU(Row row, qint32 size) {
  row.packageSizes[0] = size;
  return row;
}

Row withCoinU(Row row, qint32 value) {
  row.coinValues[0] = value;
  return row;
}

struct WalkCase {
  const char* name;
  std::vector<Row> rows;
  qint32 piecesU;
  qint32 correctCountings;
  qint32 carryOverU;
  QDate periodStart;
  bool consistent;
  QStringList messages;
};

TEST(CountSheetWalk, TotalsThePeriodSinceThePreviousSheet) {
  const QDate sheetDay(2026, 4, 30);
  const QDate firstDay(2026, 5, 2);
  // clang-format off
  const WalkCase cases[] = {
      {"three countings and a carry-over of 250",
       {counting(70, 0, {2026, 4, 1}), countSheetRow(sheetDay, {250, 0, 0, 0, 0, 0}), counting(400, 1650),
        counting(500, 2150), counting(300, 2450)},
       1450, 3, 450, sheetDay, true, {}},
      {"a wrong counting is skipped",
       {countSheetRow(sheetDay, {}), counting(100, 100), wrong(counting(999, 1099)), counting(200, 1299)},
       300, 2, 299, sheetDay, true, {}},
      {"no sheet before: the walk runs to the first record",
       {counting(100, 100, firstDay), counting(200, 300)},
       300, 2, 300, firstDay, true, {}},
      {"a changed package size stops the walk",
       {withPackageU(counting(100, 100, firstDay), 800), counting(200, 300), counting(300, 600)},
       600, 3, 600, firstDay, false, {kPackageSizeChanged}},
      {"a changed package size and coin value show both messages",
       {countSheetRow(sheetDay, {40, 0, 0, 0, 0, 0}), counting(5, 5, firstDay),
        withCoinU(withPackageU(counting(100, 105), 800), 2), counting(200, 305)},
       300, 2, 305, firstDay, false, {kPackageSizeChanged, kCoinValueChanged}},  // stops before the sheet
      {"a wrong counting with other package sizes does not matter",
       {countSheetRow(sheetDay, {}), wrong(withPackageU(counting(100, 100), 800)), counting(200, 300)},
       200, 1, 300, sheetDay, true, {}},
      {"an empty table gives a sheet of zeros without a period start", {}, 0, 0, 0, QDate(), true, {}},
      {"a sheet right after a sheet holds only the carry-over",
       {counting(400, 1400), countSheetRow(sheetDay, {400, 0, 0, 0, 0, 0})},
       400, 0, 400, sheetDay, true, {}},
  };
  // clang-format on
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.name);
    CountingTable table;
    for (const Row& row : c.rows) table.add(row);
    platform::ScriptedDialogs dialogs;
    const CountSheetRecord sheet = composeCountSheet(table.table, dialogs, kNow, QStringLiteral("Administrátor"));
    EXPECT_EQ(sheet.pieces[0], c.piecesU);
    EXPECT_EQ(sheet.correctCountings, c.correctCountings);
    EXPECT_EQ(sheet.carryOver[0], c.carryOverU);
    EXPECT_EQ(sheet.periodStart, c.periodStart);
    EXPECT_EQ(sheet.consistent, c.consistent);
    EXPECT_EQ(dialogs.texts(), c.messages);
    EXPECT_EQ(sheet.remark, QStringLiteral("2026.06.01-14.05.09") +
                                (c.consistent ? QStringLiteral(" Dobře") : QStringLiteral(" Špatně")));
  }
}

TEST(CountSheetWalk, StoresEveryFieldAndASecondSheetReplacesTheFirst) {
  CountingTable table;
  table.add(countSheetRow({2026, 4, 30}, {250, 0, 0, 0, 0, 0}));
  Row last = counting(400, 2450);
  last.pieces = {400, 10, 0, 0, 0, 3};
  last.counters = {2450, 1010, 0, 499, 0, 1003};
  table.add(last);
  platform::ScriptedDialogs dialogs;

  storeCountSheet(table.table, composeCountSheet(table.table, dialogs, kNow, QStringLiteral("Novák")));
  ASSERT_EQ(table.table.RecordCount(), 3);
  const CountSheetRecord stored = readCountSheet(table.table);
  EXPECT_EQ(table.table.RecNo(), 3);  // the sheet is the current record
  EXPECT_FALSE(table.table.FieldByName("SIFRA").AsBoolean());
  EXPECT_EQ(table.table.FieldByName("ZDROJ").AsString(), "DENOMINATIONAL BREAK");
  EXPECT_EQ(stored.savedOn, kNow.date());
  EXPECT_EQ(stored.periodStart, QDate(2026, 4, 30));
  EXPECT_EQ(stored.worker, QStringLiteral("Novák"));
  EXPECT_EQ(stored.pieces, (ChannelNumbers{650, 10, 0, 0, 0, 3}));
  EXPECT_EQ(stored.coinValues, (ChannelNumbers{1, 2, 5, 10, 20, 50}));
  EXPECT_EQ(stored.packageSizes, (ChannelNumbers{1000, 1000, 1000, 500, 500, 500}));
  EXPECT_EQ(stored.carryOver, (ChannelNumbers{450, 10, 0, 499, 0, 3}));
  EXPECT_EQ(stored.correctCountings, 1);
  EXPECT_EQ(stored.remark, QStringLiteral("2026.06.01-14.05.09 Dobře"));

  // Made again at once: the same record is edited, and its totals are the carry-over alone.
  const QDateTime later = kNow.addSecs(60);
  storeCountSheet(table.table, composeCountSheet(table.table, dialogs, later, QStringLiteral("Novák")));
  EXPECT_EQ(table.table.RecordCount(), 3);
  const CountSheetRecord again = readCountSheet(table.table);
  EXPECT_EQ(again.pieces, (ChannelNumbers{450, 10, 0, 499, 0, 3}));
  EXPECT_EQ(again.correctCountings, 0);
  EXPECT_EQ(again.periodStart, kNow.date());
  EXPECT_EQ(again.carryOver, stored.carryOver);
  EXPECT_EQ(again.remark, QStringLiteral("2026.06.01-14.06.09 Dobře"));
}

TEST(CountSheetRows, ShowThePeriodAndTheFullPackages) {
  CountSheetRecord sheet;
  sheet.pieces = {1450, 2300, 0, 499, 17, 501};
  sheet.coinValues = {1, 2, 5, 10, 20, 50};
  sheet.packageSizes = {1000, 1000, 0, 500, 500, 500};  // W without a package size
  const auto rows = countSheetRows(sheet, QStringLiteral("Kč"));
  EXPECT_EQ(rows[0].mince, QStringLiteral("1 Kč"));
  EXPECT_EQ(rows[0].pocetMinciHodnota, QStringLiteral("1450 / 1450 Kč"));
  EXPECT_EQ(rows[0].vBaleni, QStringLiteral("1000 ks"));
  EXPECT_EQ(rows[0].pocet, QStringLiteral("1000"));
  EXPECT_EQ(rows[0].hodnota, QStringLiteral("1000 Kč"));
  EXPECT_EQ(rows[0].pocBaleni, QStringLiteral("1"));
  EXPECT_EQ(rows[1].hodnota, QStringLiteral("4000 Kč"));
  EXPECT_EQ(rows[2].vBaleni, QStringLiteral("0 ks"));
  EXPECT_EQ(rows[2].pocet, QStringLiteral("0"));
  EXPECT_EQ(rows[2].pocBaleni, QStringLiteral("0"));
  EXPECT_EQ(rows[3].pocet, QStringLiteral("0"));
  EXPECT_EQ(rows[5].pocet, QStringLiteral("500"));
  EXPECT_EQ(rows[5].hodnota, QStringLiteral("25000 Kč"));
  const CountSheetRow& total = rows[6];
  EXPECT_EQ(total.mince, QStringLiteral("Celkem:"));
  EXPECT_EQ(total.pocetMinciHodnota, QStringLiteral("36430 Kč"));  // 1450 + 4600 + 4990 + 340 + 25050
  EXPECT_EQ(total.vBaleni, QString());
  EXPECT_EQ(total.pocet, QStringLiteral("3500"));
  EXPECT_EQ(total.hodnota, QStringLiteral("30000 Kč"));
  EXPECT_EQ(total.pocBaleni, QStringLiteral("4"));
}

}  // namespace
}  // namespace zoren::reports::testing
