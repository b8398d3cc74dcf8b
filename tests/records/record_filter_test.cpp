// The listing's record filter, rule by rule, as a table of cases over one record.
#include "records/record_filter.h"

#include <gtest/gtest.h>

namespace zoren::records {
namespace {

const QDate kDay(2026, 11, 20);
const QDateTime kMorning(kDay, QTime(8, 30));

RecordFilterChoice basic() {
  RecordFilterChoice choice;
  choice.correctness = Correctness::All;
  choice.workers = {
      {QStringLiteral("Administrátor"), true}, {QStringLiteral("Novák"), true}, {QStringLiteral("Černá"), false}};
  choice.sources = {{QStringLiteral("Automat 1"), true}, {QStringLiteral("Automat 2"), false}};
  return choice;
}

FilteredRecord counting(bool sifra, QDate collected, const char* poridil, const char* zdroj) {
  return {sifra, collected, QString::fromUtf8(poridil), QString::fromUtf8(zdroj)};
}

struct FilterCase {
  const char* name;
  std::function<void(RecordFilterChoice&)> choose;
  FilteredRecord record;
  bool accepted;
};

class RecordFilterCases : public ::testing::TestWithParam<FilterCase> {};

TEST_P(RecordFilterCases, Decide) {
  RecordFilterChoice choice = basic();
  GetParam().choose(choice);
  EXPECT_EQ(acceptsRecord(choice, GetParam().record), GetParam().accepted) << GetParam().name;
}

const auto correct = [](RecordFilterChoice& c) { c.correctness = Correctness::Correct; };
const auto wrong = [](RecordFilterChoice& c) { c.correctness = Correctness::Wrong; };
const auto workers = [](RecordFilterChoice& c) { c.workersTicked = true; };
const auto sources = [](RecordFilterChoice& c) { c.sourcesTicked = true; };
const auto fromMorning = [](RecordFilterChoice& c) {
  c.fromTicked = true;
  c.from = kMorning;
};
const auto toMorning = [](RecordFilterChoice& c) {
  c.toTicked = true;
  c.to = kMorning;
};
const auto fromMidnight = [](RecordFilterChoice& c) {
  c.fromTicked = true;
  c.from = QDateTime(kDay, QTime(0, 0));
};
const auto toMidnight = [](RecordFilterChoice& c) {
  c.toTicked = true;
  c.to = QDateTime(kDay, QTime(0, 0));
};
const auto untickedDates = [](RecordFilterChoice& c) { c.from = c.to = QDateTime(kDay.addDays(100), QTime(12, 0)); };
const char* const kSheet = "DENOMINATIONAL BREAK";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rules, RecordFilterCases,
    ::testing::Values(
        FilterCase{"all accepts a wrong counting", [](RecordFilterChoice&) {}, counting(false, kDay, "Novák", "x"), true},
        FilterCase{"Správné rejects a wrong counting", correct, counting(false, kDay, "Novák", "x"), false},
        FilterCase{"Správné accepts a correct one", correct, counting(true, kDay, "Novák", "x"), true},
        FilterCase{"Chybné rejects a correct counting", wrong, counting(true, kDay, "Novák", "x"), false},
        FilterCase{"Chybné accepts a wrong one", wrong, counting(false, kDay, "Novák", "x"), true},
        FilterCase{"a time after midnight rejects the from-day", fromMorning, counting(true, kDay, "", ""), false},
        FilterCase{"and accepts the day after", fromMorning, counting(true, kDay.addDays(1), "", ""), true},
        FilterCase{"a time after midnight accepts the to-day", toMorning, counting(true, kDay, "", ""), true},
        FilterCase{"and rejects the day after", toMorning, counting(true, kDay.addDays(1), "", ""), false},
        FilterCase{"a from-value at midnight rejects its day", fromMidnight, counting(true, kDay, "", ""), false},
        FilterCase{"a to-value at midnight rejects its day", toMidnight, counting(true, kDay, "", ""), false},
        FilterCase{"a to-value at midnight accepts the day before", toMidnight,
                   counting(true, kDay.addDays(-1), "", ""), true},
        FilterCase{"unticked dates filter nothing", untickedDates, counting(true, kDay.addDays(200), "", ""), true},
        FilterCase{"an empty date lies before every from-value", fromMorning, counting(true, QDate(), "", ""), false},
        FilterCase{"an empty date passes a to-value", toMorning, counting(true, QDate(), "", ""), true},
        FilterCase{"a ticked worker passes", workers, counting(true, kDay, "Novák", ""), true},
        FilterCase{"worker names ignore letter case", workers, counting(true, kDay, "NOVÁK", ""), true},
        FilterCase{"an unticked worker is rejected", workers, counting(true, kDay, "Černá", ""), false},
        FilterCase{"a worker added after start is rejected", workers, counting(true, kDay, "Dvořák", ""), false},
        FilterCase{"the administrator passes while ticked", workers, counting(true, kDay, "Administrátor", ""), true},
        FilterCase{"the administrator is rejected when unticked",
                   [](RecordFilterChoice& c) {
                     c.workersTicked = true;
                     c.workers[0].ticked = false;
                   },
                   counting(true, kDay, "Administrátor", ""), false},
        FilterCase{"workers unticked lets every name pass", [](RecordFilterChoice&) {},
                   counting(true, kDay, "Dvořák", ""), true},
        FilterCase{"a ticked source passes", sources, counting(true, kDay, "", "automat 1"), true},
        FilterCase{"an unticked source is rejected", sources, counting(true, kDay, "", "Automat 2"), false},
        FilterCase{"Správné hides a count sheet", correct, counting(false, kDay, "Novák", kSheet), false},
        FilterCase{"Chybné shows a count sheet", wrong, counting(false, kDay, "Novák", kSheet), true},
        FilterCase{"a ticked source list always hides a count sheet",
                   [](RecordFilterChoice& c) {
                     c.correctness = Correctness::All;
                     c.sourcesTicked = true;
                   },
                   counting(false, kDay, "Novák", kSheet), false}),
    [](const ::testing::TestParamInfo<FilterCase>& testCase) { return "case" + std::to_string(testCase.index); });
// clang-format on

}  // namespace
}  // namespace zoren::records
