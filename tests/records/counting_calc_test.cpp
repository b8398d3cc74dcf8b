// The counting table's calculated fields: the figures, rounding and checked arithmetic, and the
// fields of records read through the dataset.
#include "common/checked_int.h"
#include "records/counting_calc.h"
#include "records/tables.h"
#include "storage/testing/file_doubles.h"

#include <gtest/gtest.h>

namespace zoren::records {
namespace {

TEST(CountingFigures, SumsValuesAndAverage) {
  const auto figures = computeFigures({10, 0, 4, 0, 0, 2}, {1, 2, 5, 10, 20, 50}, 200);
  EXPECT_EQ(figures.celkem, 16);
  EXPECT_EQ(figures.suma, 130);
  EXPECT_DOUBLE_EQ(figures.hodnota, 8.125);
  EXPECT_DOUBLE_EQ(figures.plusbank, 330);

  const auto none = computeFigures({0, 0, 0, 0, 0, 0}, {1, 2, 5, 10, 20, 50}, 0);
  EXPECT_EQ(none.celkem, 0);
  EXPECT_EQ(none.hodnota, 0) << "no division by zero";
}

TEST(CountingFigures, StoredAmountsRoundHalfToEven) {
  struct Case {
    double stored;
    std::int32_t whole;
  };
  for (const Case c : {Case{2.5, 2}, Case{3.5, 4}, Case{-2.5, -2}, Case{2.49, 2}, Case{2.51, 3}}) {
    EXPECT_EQ(wholeNumber(c.stored), c.whole) << c.stored;
  }
}

TEST(CountingFigures, ResultsBeyondThirtyTwoBitsRaiseOverflow) {
  EXPECT_THROW(wholeNumber(3e9), IntegerOverflow);
  EXPECT_THROW(computeFigures({2147483647, 1, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 0), IntegerOverflow);
  EXPECT_THROW(computeFigures({100000, 0, 0, 0, 0, 0}, {50000, 0, 0, 0, 0, 0}, 0), IntegerOverflow);
}

TEST(CountingFigures, EveryRecordReadGetsItsCalculatedFields) {
  storage::MemoryFileSystem fs;
  storage::FixedClock clock{storage::CivilDate{2026, 12, 9}};
  storage::TTableRegistry registry(fs, clock);
  storage::TTableDataset counting(registry);
  configureCountingTable(counting, "/prog/");
  counting.Open();
  const double pieces[] = {10, 0, 4, 0, 0, 2};
  const double values[] = {1, 2, 5, 10, 20, 50};
  counting.Append();
  for (int i = 0; i < 6; ++i) {
    counting.FieldByName("P" + std::to_string(i + 1)).setAsFloat(pieces[i]);
    counting.FieldByName("H" + std::to_string(i + 1)).setAsFloat(values[i]);
  }
  counting.FieldByName("BANKOVKY").setAsFloat(200);
  counting.Post();
  counting.Append();
  counting.FieldByName("P1").setAsFloat(2.5);
  counting.FieldByName("H1").setAsFloat(1);
  counting.Post();

  counting.First();
  EXPECT_EQ(counting.FieldByName("celkem").AsInteger(), 16);
  EXPECT_EQ(counting.FieldByName("suma").AsInteger(), 130);
  EXPECT_DOUBLE_EQ(counting.FieldByName("hodnota").AsFloat(), 8.125);
  EXPECT_DOUBLE_EQ(counting.FieldByName("plusbank").AsFloat(), 330);
  counting.Next();
  EXPECT_EQ(counting.FieldByName("celkem").AsInteger(), 2) << "empty P2..P6 read as 0";
  EXPECT_EQ(counting.FieldByName("suma").AsInteger(), 2);
}

}  // namespace
}  // namespace zoren::records
