// Saving a counting: the record with every field, the remark of a corrected counting, the inputs
// afterwards, and a table that cannot take the record.
#include "console_fixture.h"
#include "stored_rows.h"

#include <QProcess>

namespace zoren::counting::testing {
namespace {

using platform::DialogAnswer;

class CountingSaverTest : public ConsoleFixture {
 protected:
  CountingSaverTest() {
    report({100, 200, 300, 40, 50, 60});
    counting.takeBaselines();
    // Pieces since the baselines: 25, 10, 4, 3, 2, 1.
    report({125, 210, 304, 43, 52, 61}, 0);
    counting.selectSource(QStringLiteral("Automat 1"));
    counting.setCollectionDate(QDate(2026, 12, 1));
    counting.setInput(CountingInput::Banknotes, QStringLiteral("250"));
    counting.setInput(CountingInput::Inventory, QStringLiteral("12,5"));
    counting.setInput(CountingInput::Note, QStringLiteral("Pátek"));
  }

  StoredRows stored() { return storedRows(table, registry, programDirectory); }
};

TEST_F(CountingSaverTest, ACorrectCountingStoresEveryFieldAndStartsTheNextCounting) {
  const QString sum = counting.sumicka();
  dialogs.queueAnswer(DialogAnswer::Yes);  // reset the sum

  EXPECT_TRUE(saver.saveCounting(true));

  const StoredRows rows = stored();
  ASSERT_EQ(rows.byRecord.size(), 1u);
  EXPECT_EQ(rows.byIndex, rows.byRecord);
  const StoredRow& row = rows.byRecord[0];
  EXPECT_TRUE(flag(row, "SIFRA"));
  EXPECT_EQ(date(row, "DAT_PC"), QDate(2026, 12, 9));
  EXPECT_EQ(date(row, "DAT_WORKER"), QDate(2026, 12, 1));
  EXPECT_EQ(text(row, "PORIDIL"), QStringLiteral("Novák"));
  EXPECT_EQ(text(row, "ZDROJ"), QStringLiteral("Automat 1"));
  EXPECT_EQ(number(row, "ZORENSUMA"), sum.toDouble());
  EXPECT_EQ(number(row, "BANKOVKY"), 250);
  EXPECT_EQ(text(row, "POZNAMKA"), QStringLiteral("Pátek"));
  EXPECT_EQ(number(row, "INVENTURA"), 12.5);
  const char* const pieces[] = {"P1", "P2", "P3", "P4", "P5", "P6"};
  const char* const counts[] = {"CIDLOU", "CIDLOV", "CIDLOW", "CIDLOX", "CIDLOY", "CIDLOZ"};
  const char* const capacities[] = {"UDAVKA", "VDAVKA", "WDAVKA", "XDAVKA", "YDAVKA", "ZDAVKA"};
  const char* const values[] = {"H1", "H2", "H3", "H4", "H5", "H6"};
  const double expectedPieces[] = {25, 10, 4, 3, 2, 1};
  const double expectedCounts[] = {125, 210, 304, 43, 52, 61};
  const double expectedCapacities[] = {1000, 1000, 1000, 500, 500, 500};
  const double expectedValues[] = {1, 2, 5, 10, 20, 50};
  for (std::size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(number(row, pieces[i]), expectedPieces[i]);
    EXPECT_EQ(number(row, counts[i]), expectedCounts[i]);
    EXPECT_EQ(number(row, capacities[i]), expectedCapacities[i]);
    EXPECT_EQ(number(row, values[i]), expectedValues[i]);
  }
  EXPECT_FALSE(storage::hasValue(row.at("REZERVACH")));
  EXPECT_FALSE(storage::hasValue(row.at("REZERVALOG")));
  EXPECT_FALSE(storage::hasValue(row.at("REZERVAFL1")));

  // The inputs are cleared for the next source and the sum is reset.
  EXPECT_FALSE(counting.sourceSelected());
  EXPECT_EQ(counting.inputs().note, QString());
  EXPECT_EQ(counting.inputs().banknotes, QStringLiteral("0"));
  EXPECT_EQ(counting.inputs().inventory, QStringLiteral("0"));
  EXPECT_EQ(counting.inputs().collectionDate, QDate(2026, 12, 9));
  EXPECT_EQ(focusRequests, 1);
  // The snapshots are retaken before the sum reset moves the baselines.
  EXPECT_EQ(counting.counting().snapshot(Channel::U).machineCount, 125);
  EXPECT_EQ(counting.counting().snapshot(Channel::U).baselineCount, 100);
  EXPECT_EQ(counting.counting()[Channel::U].baselineCount, 125);
  EXPECT_EQ(sentLines(), QStringList{QStringLiteral("R=S")});
  EXPECT_EQ(logEntries(), QStringList{QStringLiteral("Nulovana suma")});
}

TEST_F(CountingSaverTest, ACorrectedChannelCountsFromItsSnapshotAndTheRemarkTellsOfTheBlockage) {
  // Motor started with U at 110 (baseline 100, 110 in the hopper); the track blocked at 125 and
  // channel U was reset and its whole hopper (125) poured back and counted again.
  CurrentCounting& state = counting.counting();
  state.motorStartSnapshots[0].machineCount = 110;
  state.motorStartSnapshots[0].baselineCount = 100;
  state.motorStartSnapshots[0].hopperFill = 110;
  state.correctionMode = true;
  state.correctionFlags[0] = true;
  report({125, 210, 304, 43, 52, 61});
  EXPECT_TRUE(counting.sumickaRed());
  // U: 110 − 100 + 125 − 110 = 25 pieces; the others as counted: 25 + 20 + 20 + 30 + 40 + 50.
  EXPECT_EQ(counting.sumicka(), QStringLiteral("185"));
  settingsRecord.setFlag(settings::Setting::nulovani, false);

  EXPECT_TRUE(saver.saveCounting(false));

  const StoredRow row = stored().byRecord.at(0);
  EXPECT_FALSE(flag(row, "SIFRA"));
  EXPECT_EQ(number(row, "P1"), 25);
  EXPECT_EQ(number(row, "P2"), 10);
  EXPECT_EQ(number(row, "ZORENSUMA"), 185);
  EXPECT_EQ(text(row, "POZNAMKA"), QStringLiteral("Pátek Blokace třídící dráhy. Dráha:1\rPátek"));
  EXPECT_FALSE(state.correctionMode);
  EXPECT_EQ(state.correctionFlags, (PerChannel<bool>{}));
  report({125, 210, 304, 43, 52, 61}, 285);
  EXPECT_FALSE(counting.sumickaRed());
}

TEST(CountingRemarkTest, TheNoteAloneOrTheBlockageRemarkCutToTheFieldsLength) {
  const QString longNote(90, QLatin1Char('n'));
  struct Case {
    QString note;
    bool correctionMode;
    PerChannel<bool> flags;
    QString remark;
  };
  const Case cases[] = {
      {QStringLiteral("Pozn"), false, {true}, QStringLiteral("Pozn")},
      {QString(120, QLatin1Char('x')), false, {}, QString(100, QLatin1Char('x'))},
      {QStringLiteral("Pozn"),
       true,
       {true, false, false, false, false, true},
       QStringLiteral("Pozn Blokace třídící dráhy. Dráha:1 Dráha:50\rPozn")},
      {QString(), true, {}, QStringLiteral(" Blokace třídící dráhy.\r")},
      {longNote, true, {true}, (longNote + QStringLiteral(" Blokace třídící dráhy.")).left(100)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note.toStdString());
    CurrentCounting state;
    const int values[] = {1, 2, 5, 10, 20, 50};
    for (std::size_t i = 0; i < 6; ++i) state.channels[i].coinValue = values[i];
    state.correctionMode = c.correctionMode;
    state.correctionFlags = c.flags;
    EXPECT_EQ(countingRemark(c.note, state), c.remark);
  }
}

TEST_F(CountingSaverTest, EmptyBanknotesAndInventorySaveZeroAndOtherNumbersAsTyped) {
  settingsRecord.setFlag(settings::Setting::nulovani, false);
  struct Case {
    QString banknotes, inventory;
    double storedBanknotes, storedInventory;
  };
  const Case cases[] = {{"", "", 0, 0}, {" 7 ", "3.25", 7, 3.25}, {"-40", "-1", -40, -1}, {"0", "1500,75", 0, 1500.75}};
  qint32 coins = 0;
  for (const Case& c : cases) {
    report({125 + ++coins, 210, 304, 43, 52, 61});  // each a counting of its own
    counting.selectSource(QStringLiteral("Automat 1"));
    counting.setInput(CountingInput::Banknotes, c.banknotes);
    counting.setInput(CountingInput::Inventory, c.inventory);
    ASSERT_TRUE(saver.saveCounting(true));
  }
  const std::vector<StoredRow> rows = stored().byRecord;
  ASSERT_EQ(rows.size(), std::size(cases));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(number(rows[i], "BANKOVKY"), cases[i].storedBanknotes);
    EXPECT_EQ(number(rows[i], "INVENTURA"), cases[i].storedInventory);
  }
}

TEST_F(CountingSaverTest, InputsThatAreNotNumbersSaveNothingAndSayWhich) {
  struct Case {
    QString banknotes, inventory, message;
  };
  const Case cases[] = {
      {"-", "0", QStringLiteral("Bankovky nejsou celé číslo: „-“.\rPočítání nebylo uloženo.")},
      {"10", "-", QStringLiteral("Inventura není číslo: „-“.\rPočítání nebylo uloženo.")},
  };
  for (const Case& c : cases) {
    counting.setInput(CountingInput::Banknotes, c.banknotes);
    counting.setInput(CountingInput::Inventory, c.inventory);
    const CountingInputs before = counting.inputs();
    EXPECT_FALSE(saver.saveCounting(true));
    EXPECT_EQ(dialogs.texts().last(), c.message);
    EXPECT_EQ(counting.inputs().source, before.source);
    EXPECT_EQ(counting.inputs().banknotes, before.banknotes);
  }
  EXPECT_EQ(table.State(), storage::DataSetState::Browse);
  EXPECT_TRUE(stored().byRecord.empty());
  EXPECT_TRUE(sentLines().isEmpty());
}

TEST_F(CountingSaverTest, WithoutASourceNothingIsSavedResetOrSaid) {
  counting.selectSource(QString());
  EXPECT_FALSE(saver.saveCounting(true));
  EXPECT_TRUE(dialogs.shown().empty());
  EXPECT_TRUE(sentLines().isEmpty());
  EXPECT_EQ(counting.inputs().note, QStringLiteral("Pátek"));
  EXPECT_TRUE(stored().byRecord.empty());
}

// A disk that fills up at every point of writing the record: each failed save leaves the table
// and its index as they were and the counting on the screen; once there is room the same
// counting saves as one record.
TEST_F(CountingSaverTest, AFullDiskAtAnyByteLeavesNothingHalfWrittenAndTheCountingUnsaved) {
  settingsRecord.setFlag(settings::Setting::nulovani, false);
  ASSERT_TRUE(saver.saveCounting(true));  // one record already there
  report({130, 210, 304, 43, 52, 61});    // more coins: the next counting
  counting.selectSource(QStringLiteral("Automat 2"));
  counting.setInput(CountingInput::Note, QStringLiteral("Druhé"));
  sentLines();
  const QString sum = counting.sumicka();

  int failures = 0;
  for (std::uint64_t budget = 0;; ++budget) {
    disk.failWritesAfter(budget);
    const bool saved = saver.saveCounting(true);
    disk.allowWrites();
    if (saved) break;
    ++failures;
    SCOPED_TRACE(budget);
    const QString message = dialogs.texts().last();
    ASSERT_TRUE(message.startsWith(QStringLiteral("Počítání se nepodařilo zapsat do tabulky")));
    ASSERT_FALSE(message.contains(QStringLiteral("Nelze ověřit")));
    // Without room to build the index again the table stays closed, and the operator is told.
    ASSERT_EQ(message.contains(QStringLiteral("nepodařilo znovu otevřít")), !table.Active());
    ASSERT_EQ(counting.inputs().source, QStringLiteral("Automat 2"));
    ASSERT_EQ(counting.sumicka(), sum);
    ASSERT_TRUE(sentLines().isEmpty());
    const StoredRows rows = stored();
    ASSERT_EQ(rows.byRecord.size(), 1u);
    ASSERT_EQ(rows.byIndex, rows.byRecord);
  }
  EXPECT_GT(failures, 700);  // at least every byte of the record itself
  const StoredRows rows = stored();
  ASSERT_EQ(rows.byRecord.size(), 2u);
  EXPECT_EQ(rows.byIndex.size(), 2u);
  EXPECT_EQ(text(rows.byRecord[1], "ZDROJ"), QStringLiteral("Automat 2"));
  EXPECT_EQ(text(rows.byRecord[1], "POZNAMKA"), QStringLiteral("Druhé"));
}

TEST_F(CountingSaverTest, AReadOnlyTableGivesAClearErrorAndKeepsTheCounting) {
  table.Close();
  table.setReadOnly(true);
  table.Open();

  EXPECT_FALSE(saver.saveCounting(true));

  EXPECT_EQ(dialogs.shown().back().icon, platform::DialogIcon::Error);
  EXPECT_TRUE(dialogs.texts().last().contains(QStringLiteral("Počítání nebylo uloženo.")));
  EXPECT_TRUE(counting.sourceSelected());
  EXPECT_EQ(table.State(), storage::DataSetState::Browse);
  table.Close();
  table.setReadOnly(false);
  EXPECT_TRUE(stored().byRecord.empty());
}

// Read by Debian's python3-dbfread, the record of a corrected counting holds exactly the console's
// values: code page 852 text with the remark's carriage return, dates, numbers and blank reserves.
TEST_F(CountingSaverTest, AnotherDBaseReaderReadsTheSavedRecordAsTheConsoleWroteIt) {
  QTemporaryDir folder;
  storage::TTableRegistry diskRegistry(storage::diskFileSystem(), clock);
  storage::TTableDataset diskTable(diskRegistry);
  records::configureCountingTable(diskTable, folder.path().toStdString());
  diskTable.Open();
  CountingSaver diskSaver(counting, diskTable, settingsRecord, scheduler, dialogs,
                          [] { return QStringLiteral("Šťastný"); });
  settingsRecord.setFlag(settings::Setting::nulovani, false);
  counting.counting().correctionMode = true;
  counting.counting().correctionFlags[5] = true;
  report({125, 210, 304, 43, 52, 61});
  ASSERT_TRUE(diskSaver.saveCounting(true));
  diskTable.Close();

  QProcess reader;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("PYTHONIOENCODING"), QStringLiteral("utf-8"));
  reader.setProcessEnvironment(environment);
  reader.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import sys, dbfread\n"
                               "for r in dbfread.DBF(sys.argv[1], encoding='cp852', char_decode_errors='strict'):\n"
                               "    for k, v in r.items(): print(k + '=' + repr(v))\n"),
                folder.filePath(QStringLiteral("ZOREDATA.DBF"))});
  ASSERT_TRUE(reader.waitForFinished(30000));
  ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
  const QStringList fields =
      QString::fromUtf8(reader.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // Z corrected with an all-zero snapshot: 0 − 0 + 61 − 0 pieces.
  const QStringList expected = {"SIFRA=True",
                                "DAT_PC=datetime.date(2026, 12, 9)",
                                "DAT_WORKER=datetime.date(2026, 12, 1)",
                                "PORIDIL='Šťastný'",
                                "ZDROJ='Automat 1'",
                                "ZORENSUMA=" + counting.sumicka() + ".0",
                                "BANKOVKY=250.0",
                                "POZNAMKA='Pátek Blokace třídící dráhy. Dráha:50\\rPátek'",
                                "INVENTURA=12.5",
                                "P1=25.0",
                                "P2=10.0",
                                "P3=4.0",
                                "P4=3.0",
                                "P5=2.0",
                                "P6=61.0",
                                "CIDLOU=125.0",
                                "CIDLOV=210.0",
                                "CIDLOW=304.0",
                                "CIDLOX=43.0",
                                "CIDLOY=52.0",
                                "CIDLOZ=61.0",
                                "UDAVKA=1000.0",
                                "VDAVKA=1000.0",
                                "WDAVKA=1000.0",
                                "XDAVKA=500.0",
                                "YDAVKA=500.0",
                                "ZDAVKA=500.0",
                                "H1=1.0",
                                "H2=2.0",
                                "H3=5.0",
                                "H4=10.0",
                                "H5=20.0",
                                "H6=50.0",
                                "REZERVACH=''",
                                "REZERVALOG=None",
                                "REZERVAFL1=None",
                                "REZERVAFL2=None",
                                "REZERVAFL3=None",
                                "REZERVAFL4=None",
                                "REZERVAFL5=None",
                                "REZERVAFL6=None",
                                "REZERVAFL7=None"};
  EXPECT_EQ(fields, expected);
}

}  // namespace
}  // namespace zoren::counting::testing
