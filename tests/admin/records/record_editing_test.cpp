// Editing through bound controls and the navigator: a value a field cannot hold is refused with a
// message naming the field and the record stays in edit state with nothing posted; the sources
// delete asks, the workers delete does not; closing with changes asks to save them.
#include "admin/records/databaze.h"
#include "admin/records/opravenka.h"
#include "admin/records/zdroje.h"
#include "platform/sim/scripted_dialogs.h"
#include "platform/sim/sim_scheduler.h"
#include "records/progress_panel.h"
#include "tests/records/counting_fixture.h"
#include "tests/support/operator_actions.h"

#include <gtest/gtest.h>

namespace zoren::records {
namespace {

using platform::DialogAnswer;
using storage::DataSetState;

const QLocale kCzech(QLocale::Czech, QLocale::CzechRepublic);

class RecordEditingTest : public ::testing::Test {
 protected:
  RecordEditingTest() {
    testing::addCounting(tables.counting, {true, QDate(2026, 12, 1), "Novák", "Automat 1", 100, 20});
    testing::addCounting(tables.counting, {true, QDate(2026, 12, 2), "Novák", "Automat 2", 200, 0});
    configureWorkersTable(workers, tables.directory());
    configureSourcesTable(sources, tables.directory());
    workers.Open();
    sources.Open();
  }

  // The BANKOVKY of every record as stored on disk.
  std::vector<double> storedBanknotes() {
    storage::TTableDataset reader(tables.registry);
    configureCountingTable(reader, tables.directory());
    reader.Open();
    std::vector<double> values;
    for (reader.First(); !reader.Eof(); reader.Next()) values.push_back(reader.FieldByName("BANKOVKY").AsFloat());
    return values;
  }

  testing::CountingTables tables;
  storage::TTableDataset workers{tables.registry};
  storage::TTableDataset sources{tables.registry};
  platform::SimScheduler scheduler{QDateTime(QDate(2026, 12, 9), QTime(10, 0))};
  platform::ScriptedDialogs dialogs{&scheduler};
  ProgressPanel panel;
  // A locale with the decimal point: the operator's decimal comma is taken all the same.
  Opravenka opravenka{OpravenkaServices{tables.counting, tables.copy, panel, scheduler, dialogs, QLocale::c(), {}}};
};

TEST_F(RecordEditingTest, AValueTheFieldCannotHoldIsRefusedNamingTheFieldAndTheRecordStaysInEditState) {
  opravenka.FormActivate();
  BoundFields& fields = opravenka.fields();
  const int banknotes = opravenka.control("BANKOVKY");
  const int poridil = opravenka.control("PORIDIL");
  EXPECT_EQ(fields.text(banknotes), QStringLiteral("0"));
  EXPECT_EQ(fields.maxLength(poridil), 20);

  struct Refused {
    int control;
    const char* text;
    const char* fault;
  };
  for (const Refused& bad :
       {Refused{banknotes, "12x", "Pole BANKOVKY: „12x“ není číslo."},
        Refused{banknotes, "99999999999999999", "Pole BANKOVKY: číslo 99999999999999999 se do pole nevejde."},
        Refused{poridil, "Jan Nepomuk Novák Nejdelší", "Pole PORIDIL: text je delší než 20 znaků."}}) {
    fields.setText(bad.control, QString::fromUtf8(bad.text));
    EXPECT_TRUE(fields.refused(bad.control));
    opravenka.navigator().click(NavigatorButton::Post);
    ASSERT_FALSE(dialogs.texts().isEmpty());
    EXPECT_TRUE(dialogs.texts().back().startsWith(QString::fromUtf8(bad.fault)))
        << dialogs.texts().back().toStdString();
    EXPECT_EQ(tables.counting.State(), DataSetState::Edit);
    EXPECT_FALSE(opravenka.navigator().enabled(NavigatorButton::Prior)) << "no leaving the record meanwhile";
    EXPECT_EQ(storedBanknotes(), (std::vector<double>{20, 0}));
    fields.setText(bad.control, bad.control == banknotes ? QStringLiteral("12.5") : QStringLiteral("Jan"));
  }
  fields.setText(banknotes, QStringLiteral("12,75"));
  opravenka.navigator().click(NavigatorButton::Post);
  EXPECT_EQ(tables.counting.State(), DataSetState::Browse);
  EXPECT_EQ(storedBanknotes(), (std::vector<double>{20, 12.75}));
  EXPECT_EQ(tables.counting.FieldByName("PORIDIL").AsString(), "Jan");
}

TEST_F(RecordEditingTest, NumbersAreShownWithoutGroupSeparatorsInTheOperatorsLocale) {
  testing::addCounting(tables.counting, {true, QDate(2026, 12, 3), "Novák", "Automat 3", 34317677, 1241345.61});
  Opravenka czech{OpravenkaServices{tables.counting, tables.copy, panel, scheduler, dialogs, kCzech, {}}};
  czech.FormActivate();
  EXPECT_EQ(czech.fields().text(czech.control("BANKOVKY")), QStringLiteral("1241345,61"));
  czech.fields().setText(czech.control("BANKOVKY"), QStringLiteral("2500000,5"));
  czech.navigator().click(NavigatorButton::Post);
  EXPECT_EQ(storedBanknotes(), (std::vector<double>{20, 0, 2500000.5}));
  EXPECT_EQ(czech.fields().text(czech.control("BANKOVKY")), QStringLiteral("2500000,50"));
}

TEST_F(RecordEditingTest, TheWindowOpensOnTheLastRecordAndClosingWithChangesAsksToSaveThem) {
  bool closedWithRefusedValue = true;
  bool closedAfterNo = false;
  const QDateTime shownAt = scheduler.now();
  zoren::testing::whenTrue(
      scheduler, [this] { return opravenka.visible(); },
      [&] {
        EXPECT_EQ(opravenka.dodata(), shownAt.addDays(-365));
        EXPECT_EQ(tables.counting.FieldByName("ZDROJ").AsString(), "Automat 2");
        opravenka.fields().setText(opravenka.control("BANKOVKY"), QStringLiteral("abc"));
        dialogs.queueAnswer(DialogAnswer::Yes);
        closedWithRefusedValue = opravenka.close();
        dialogs.queueAnswer(DialogAnswer::No);
        closedAfterNo = opravenka.close();
      });
  opravenka.showModal();
  EXPECT_FALSE(closedWithRefusedValue);
  EXPECT_TRUE(closedAfterNo);
  EXPECT_EQ(tables.counting.State(), DataSetState::Browse);
  EXPECT_EQ(storedBanknotes(), (std::vector<double>{20, 0}));
}

TEST_F(RecordEditingTest, ASourceIsDeletedAfterTheQuestionAWorkerAtOnce) {
  Zdroje zdroje(sources, scheduler, dialogs, kCzech);
  Databaze databaze(workers, scheduler, dialogs, kCzech);
  for (RecordEditor* editor : std::initializer_list<RecordEditor*>{&zdroje, &databaze}) {
    editor->navigator().click(NavigatorButton::Insert);
    editor->fields().setText(0, QStringLiteral("Nový"));
    editor->navigator().click(NavigatorButton::Post);
  }
  EXPECT_EQ(sources.FieldByName("TYP").AsString(), "Nový");
  EXPECT_EQ(workers.FieldByName("JMENO").AsString(), "Nový");
  EXPECT_EQ(databaze.navigator().hint(NavigatorButton::Prior), QStringLiteral("Vzad"));

  dialogs.queueAnswer(DialogAnswer::No);
  zdroje.navigator().click(NavigatorButton::Delete);
  EXPECT_FALSE(sources.IsEmpty());
  dialogs.queueAnswer(DialogAnswer::Yes);
  zdroje.navigator().click(NavigatorButton::Delete);
  EXPECT_TRUE(sources.IsEmpty());
  EXPECT_EQ(dialogs.texts(), (QStringList{kDeleteRecordQuestion, kDeleteRecordQuestion}));

  databaze.navigator().click(NavigatorButton::Delete);
  EXPECT_TRUE(workers.IsEmpty());
  EXPECT_EQ(dialogs.texts().size(), 2);
}

TEST_F(RecordEditingTest, NavigatorButtonsFollowThePlaceAndTheState) {
  using B = NavigatorButton;
  Navigator& navigator = opravenka.navigator();
  tables.counting.First();
  EXPECT_FALSE(navigator.enabled(B::First));
  EXPECT_FALSE(navigator.enabled(B::Prior));
  EXPECT_TRUE(navigator.enabled(B::Next));
  EXPECT_TRUE(navigator.enabled(B::Edit));
  EXPECT_FALSE(navigator.enabled(B::Post));
  navigator.click(B::Last);
  EXPECT_FALSE(navigator.enabled(B::Next));
  navigator.click(B::Edit);
  for (B button : {B::First, B::Prior, B::Next, B::Last, B::Insert, B::Delete, B::Edit, B::Refresh}) {
    EXPECT_FALSE(navigator.enabled(button));
  }
  EXPECT_TRUE(navigator.enabled(B::Post));
  navigator.click(B::Cancel);
  EXPECT_EQ(tables.counting.State(), DataSetState::Browse);
}

}  // namespace
}  // namespace zoren::records
