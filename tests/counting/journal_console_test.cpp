// The journal in the whole console: a saved counting and its correction in the corrections
// window are entries naming who and when, with the field values before and after; the workers'
// password never reaches the journal; and a start settles what a kill left pending and begins a
// new journal with the records the tables already hold.
#include "admin/records/navigator.h"
#include "admin/records/opravenka.h"
#include "journal/journal.h"
#include "journal/journal_reader.h"
#include "tests/counting/console_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zoren::counting {
namespace {

using platform::DialogAnswer;

class JournalConsoleTest : public testing::ConsoleFixture {
 protected:
  std::vector<journal::Entry> entries() { return journal::JournalReader(disk, programDirectory).readDone(0, 1000); }

  static std::string field(const journal::Entry& entry, const std::string& name, bool old = false) {
    const auto found = std::ranges::find(entry.fields, name, &journal::FieldValue::name);
    if (found == entry.fields.end()) return "<none>";
    return old ? found->oldText : found->newText;
  }

  void saveAndCorrect() {
    countingReadyToSave();
    ASSERT_TRUE(saver.saveCounting(true));
    records::Opravenka& corrections = console.opravenka();
    corrections.FormActivate();
    corrections.fields().setText(corrections.control("BANKOVKY"), QStringLiteral("250,5"));
    corrections.navigator().click(records::NavigatorButton::Post);
    ASSERT_EQ(table.State(), storage::DataSetState::Browse) << dialogs.texts().join('|').toStdString();
  }
};

TEST_F(JournalConsoleTest, ASavedCountingAndItsCorrectionAreEntriesWithWhoWhenAndTheValuesBeforeAndAfter) {
  saveAndCorrect();
  const auto all = entries();
  ASSERT_EQ(all.size(), 3u);

  const journal::Entry& worker = all[0];
  EXPECT_EQ(worker.table, journal::Table::workers);
  EXPECT_EQ(worker.operation, journal::Operation::append);
  EXPECT_EQ(field(worker, "JMENO"), "Novák");
  EXPECT_EQ(field(worker, "HESLO"), "<none>");

  const journal::Entry& saved = all[1];
  EXPECT_EQ(saved.sequence, 2u);
  EXPECT_EQ(saved.table, journal::Table::countings);
  EXPECT_EQ(saved.operation, journal::Operation::append);
  EXPECT_EQ(saved.record, 1);
  EXPECT_EQ(saved.actor, "Novák");
  EXPECT_GE(saved.timeMs, QDateTime(QDate(2026, 12, 9), QTime(8, 0)).toMSecsSinceEpoch()) << "the console's clock";
  EXPECT_LE(saved.timeMs, scheduler.now().toMSecsSinceEpoch());
  EXPECT_EQ(saved.fields.size(), 42u);
  EXPECT_EQ(field(saved, "ZDROJ"), "Automat 1");
  EXPECT_EQ(field(saved, "POZNAMKA"), "hlavní");
  EXPECT_EQ(field(saved, "DAT_WORKER"), "20261201");
  EXPECT_EQ(field(saved, "SIFRA"), "T");
  EXPECT_EQ(field(saved, "BANKOVKY"), "100.00");

  const journal::Entry& correction = all[2];
  EXPECT_EQ(correction.operation, journal::Operation::edit);
  EXPECT_EQ(correction.record, 1);
  EXPECT_EQ(correction.actor, "Novák");
  EXPECT_EQ(field(correction, "BANKOVKY", true), "100.00");
  EXPECT_EQ(field(correction, "BANKOVKY"), "250.50");
  EXPECT_EQ(field(correction, "ZDROJ", true), field(correction, "ZDROJ"));

  const auto bytes = rig.memory.bytes(journal::journalPath(programDirectory));
  EXPECT_EQ(std::search(bytes.begin(), bytes.end(), std::begin("heslo"), std::end("heslo") - 1), bytes.end())
      << "the password is never written";
}

TEST_F(JournalConsoleTest, AStartSettlesPendingEntriesAndANewJournalBeginsWithTheTablesRecords) {
  saveAndCorrect();
  const auto before = entries();
  rig.stop();
  {
    // What a kill leaves: the correction written in the table, its entry still pending; and a
    // new counting's entry written, the table not.
    journal::Journal killed(disk, programDirectory, [] { return std::int64_t{0}; });
    journal::Entry held = before[2];
    journal::Entry lost = before[1];
    lost.record = 2;
    killed.begin(held);
    killed.begin(lost);
  }
  rig.start();
  auto now = entries();
  ASSERT_EQ(now.size(), 4u);
  EXPECT_EQ(now[3].sequence, 4u) << "the correction held by the table is done; the lost counting dropped";
  EXPECT_TRUE(rig.console().changeJournal().pendingEntries().empty());  // the console started anew

  rig.stop();
  disk.remove(journal::journalPath(programDirectory));
  rig.start();
  now = entries();
  ASSERT_EQ(now.size(), 2u);
  EXPECT_EQ(now[0].table, journal::Table::countings);
  EXPECT_EQ(field(now[0], "BANKOVKY"), "250.50");
  EXPECT_EQ(now[1].table, journal::Table::workers);
  EXPECT_EQ(field(now[1], "HESLO"), "<none>");
}

}  // namespace
}  // namespace zoren::counting
