// The grids' item model: checked by QAbstractItemModelTester while the table moves, rows are read
// at either end, records are deleted and added; the window of rows around the current record; the
// current record following the selected row and refused while a record is edited.
#include "admin/records/dataset_model.h"
#include "tests/records/counting_fixture.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

namespace zoren::records {
namespace {

using testing::Counting;

class DataSetModelTest : public ::testing::Test {
 protected:
  DataSetModelTest() {
    tables.counting.DisableControls();
    for (int i = 0; i < kRecords; ++i) {
      testing::addCounting(tables.counting,
                           Counting{i % 3 != 0, QDate(2026, 1, 1).addDays(i), "Novák", std::to_string(i), i + 0.5, 0});
    }
    tables.counting.EnableControls();
    tables.counting.First();
  }

  std::string sourceAt(int row) const { return model.index(row, 1).data().toString().toStdString(); }
  std::string currentSource() const { return tables.counting.FieldByName("ZDROJ").AsString(); }

  static constexpr int kRecords = 300;
  static constexpr int kBatch = DataSetModel::kBatchRows;
  testing::CountingTables tables;
  DataSetModel model{tables.counting,
                     {{"SIFRA", QString()},
                      {"ZDROJ", QStringLiteral("Zdroj mincí")},
                      {"ZORENSUMA", QStringLiteral("Zoren - SUMA"), Qt::AlignRight},
                      {"DAT_WORKER", QStringLiteral("Datum")}},
                     QLocale(QLocale::Czech, QLocale::CzechRepublic)};
  QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(DataSetModelTest, HoldsAWindowOfRowsAroundTheCurrentRecordAndReadsMoreAtEitherEnd) {
  EXPECT_EQ(model.rowCount(), 1 + kBatch);
  EXPECT_EQ(model.currentRow(), 0);
  EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Zoren - SUMA"));
  EXPECT_EQ(model.index(0, 2).data().toString(), QStringLiteral("0,50"));
  EXPECT_EQ(model.index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignRight);
  EXPECT_EQ(model.index(0, 3).data().toString(), QStringLiteral("1.1.2026"));
  EXPECT_EQ(model.index(0, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
  EXPECT_EQ(model.index(1, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);

  tables.counting.Last();
  EXPECT_EQ(model.rowCount(), kBatch + 1);
  EXPECT_EQ(model.currentRow(), kBatch);
  EXPECT_EQ(sourceAt(kBatch), "299");
  EXPECT_FALSE(model.canFetchMore({}));
  ASSERT_TRUE(model.canFetchEarlier());
  EXPECT_EQ(model.fetchEarlier(), kBatch);
  EXPECT_EQ(model.currentRow(), 2 * kBatch);
  EXPECT_EQ(sourceAt(0), std::to_string(299 - 2 * kBatch));

  tables.counting.First();
  while (model.canFetchMore({})) model.fetchMore({});
  EXPECT_EQ(model.rowCount(), kRecords);
  for (int row = 0; row < kRecords; ++row) ASSERT_EQ(sourceAt(row), std::to_string(row));
}

// Numbers reach the grid as finished texts: plain decimal numbers without group separators, which
// the view shows as they are.
TEST_F(DataSetModelTest, ShowsNumbersWithoutGroupSeparators) {
  tables.counting.Last();
  tables.counting.Edit();
  tables.counting.FieldByName("ZORENSUMA").setAsFloat(34317677);
  tables.counting.Post();
  const QVariant shown = model.index(model.currentRow(), 2).data();
  EXPECT_EQ(shown.typeId(), QMetaType::QString);
  EXPECT_EQ(shown.toString(), QStringLiteral("34317677,00"));
}

TEST_F(DataSetModelTest, TheCurrentRecordFollowsTheSelectionAndTheSelectionTheTable) {
  std::vector<int> told;
  QObject::connect(&model, &DataSetModel::currentRowChanged, [&](int row) { told.push_back(row); });
  ASSERT_TRUE(model.setCurrentRow(5));
  EXPECT_EQ(currentSource(), "5");
  tables.counting.Next();
  EXPECT_EQ(model.currentRow(), 6);
  EXPECT_EQ(told, (std::vector<int>{5, 6}));

  tables.counting.Edit();
  tables.counting.FieldByName("ZDROJ").setAsString("opraveno");
  EXPECT_EQ(sourceAt(6), "opraveno");
  EXPECT_FALSE(model.setCurrentRow(2)) << "the record being edited stays current";
  EXPECT_EQ(tables.counting.State(), storage::DataSetState::Edit);
  tables.counting.Post();

  tables.counting.Delete();
  EXPECT_EQ(currentSource(), "7");
  EXPECT_EQ(sourceAt(model.currentRow()), "7");
  testing::addCounting(tables.counting, Counting{true, QDate(2026, 12, 1), "Novák", "nový", 1, 0});
  EXPECT_EQ(sourceAt(model.currentRow()), "nový");
}

TEST_F(DataSetModelTest, ShowsOnlyTheRowsTheFilterAccepts) {
  tables.counting.OnFilterRecord = [](storage::TDataSet& table, bool& accept) {
    accept = table.FieldByName("SIFRA").AsBoolean();
  };
  tables.counting.setFiltered(true);
  while (model.canFetchMore({})) model.fetchMore({});
  EXPECT_EQ(model.rowCount(), kRecords * 2 / 3);
  EXPECT_EQ(sourceAt(0), "1");
  EXPECT_EQ(sourceAt(1), "2");
  EXPECT_EQ(sourceAt(2), "4");
  tables.counting.Close();
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_EQ(model.currentRow(), -1);
}

}  // namespace
}  // namespace zoren::records
