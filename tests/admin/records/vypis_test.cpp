// The listing: the filter with its sum, "FILTR" pressed and released, the filter going off when
// the listing becomes active again and when it closes, the side panel's figures, and the exports
// of what the filter shows, to dBase and to CSV, including onto a missing directory.
#include "admin/records/vypis.h"
#include "platform/sim/scripted_dialogs.h"
#include "platform/sim/sim_scheduler.h"
#include "records/csv_export.h"
#include "records/progress_panel.h"
#include "records/table_copy.h"
#include "storage/messages.h"
#include "storage/testing/file_doubles.h"
#include "tests/records/counting_fixture.h"
#include "tests/support/operator_actions.h"

#include <QFile>

#include <gtest/gtest.h>

namespace zoren::records {
namespace {

using testing::Counting;

const QLocale kCzech(QLocale::Czech, QLocale::CzechRepublic);
const QDateTime kStart(QDate(2026, 12, 9), QTime(9, 15));

class VypisTest : public ::testing::Test {
 protected:
  VypisTest() {
    configureWorkersTable(workers, tables.directory());
    configureSourcesTable(sources, tables.directory());
    workers.Open();
    sources.Open();
    for (const char* name : {"Novák", "Černá"}) {
      workers.Append();
      workers.FieldByName("JMENO").setAsString(name);
      workers.Post();
    }
    for (const char* name : {"Automat 1", "Automat 2"}) {
      sources.Append();
      sources.FieldByName("TYP").setAsString(name);
      sources.Post();
    }
    testing::addCounting(tables.counting, {true, QDate(2026, 12, 1), "Novák", "Automat 1", 100.4, 50.5});
    testing::addCounting(tables.counting, {false, QDate(2026, 12, 2), "Novák", "Automat 2", 70, 0});
    testing::addCounting(tables.counting, {true, QDate(2026, 12, 3), "Černá", "Automat 2", 30.6, 0});
    testing::addCounting(tables.counting, {false, QDate(2026, 12, 4), "Administrátor", "DENOMINATIONAL BREAK", 0, 0});
    filtr = std::make_unique<Filtr>(workers, sources, kStart, scheduler);
    vypis = std::make_unique<Vypis>(VypisServices{tables.counting, *filtr, copier, panel, scheduler, dialogs, kCzech,
                                                  [this] { return motorRuns; }});
    vypis->setSaveFileChooser([this](const QString& title, const QString& pattern) {
      chosen << title + " " + pattern;
      return target;
    });
  }

  // Presses "FILTR" and answers the filter window with `answer` after `choose`.
  void pressFiltr(std::function<void(Filtr&)> choose, bool ok) {
    zoren::testing::whenTrue(
        scheduler, [this] { return filtr->visible(); },
        [this, choose, ok] {
          choose(*filtr);
          ok ? filtr->BitBtn1Click() : filtr->BitBtn2Click();
        });
    vypis->SpeedButton1Click();
  }

  std::vector<std::string> shown() {
    std::vector<std::string> rows;
    for (tables.counting.First(); !tables.counting.Eof(); tables.counting.Next()) {
      rows.push_back(tables.counting.FieldByName("ZDROJ").AsString());
    }
    return rows;
  }

  testing::CountingTables tables;
  storage::TTableDataset workers{tables.registry};
  storage::TTableDataset sources{tables.registry};
  platform::SimScheduler scheduler{kStart};
  platform::ScriptedDialogs dialogs{&scheduler};
  ProgressPanel panel;
  bool motorRuns = false;
  TableCopier copier{tables.counting, tables.copy, panel, scheduler, dialogs, [this] { return motorRuns; }};
  std::unique_ptr<Filtr> filtr;
  std::unique_ptr<Vypis> vypis;
  QString target;
  QStringList chosen;
};

TEST_F(VypisTest, TheFilterListsAreFilledOnceAtTheStart) {
  const RecordFilterChoice& choice = filtr->choice();
  ASSERT_EQ(choice.workers.size(), 3u);
  EXPECT_EQ(choice.workers[0].name, QStringLiteral("Administrátor"));
  EXPECT_EQ(choice.workers[1].name, QStringLiteral("Novák"));  // the name index's order
  EXPECT_EQ(choice.workers[2].name, QStringLiteral("Černá"));
  ASSERT_EQ(choice.sources.size(), 2u);
  EXPECT_EQ(choice.correctness, Correctness::Correct);
  EXPECT_EQ(choice.from, kStart);
  EXPECT_EQ(choice.to, kStart);
}

TEST_F(VypisTest, OkWithoutChangesShowsTheCorrectCountingsWithTheirSum) {
  vypis->show();
  pressFiltr([](Filtr&) {}, true);
  EXPECT_TRUE(vypis->filtrDown());
  EXPECT_TRUE(vypis->filterOn());
  // round(100.4) + round(50.5) + round(30.6) + 0 = 100 + 50 + 31 (50.5 rounds to even).
  EXPECT_EQ(vypis->label20(), QStringLiteral("181"));
  EXPECT_EQ(tables.counting.FieldByName("DAT_WORKER").AsDate(),
            std::get<storage::DayNumber>(testing::dayOf(QDate(2026, 12, 3))))
      << "the table stands on its last accepted record";
  EXPECT_EQ(shown(), (std::vector<std::string>{"Automat 1", "Automat 2"}));

  // The operator comes back from the filter window: nothing changes.
  vypis->FormActivate();
  EXPECT_TRUE(vypis->filterOn());
  // Released: every record again; the sum stays until the listing closes.
  vypis->SpeedButton1Click();
  EXPECT_FALSE(vypis->filtrDown());
  EXPECT_EQ(shown().size(), 4u);
  EXPECT_EQ(vypis->label20(), QStringLiteral("181"));
  vypis->SpeedButton3Click();
  EXPECT_EQ(vypis->label20(), QStringLiteral("0"));
  EXPECT_FALSE(vypis->visible());
}

TEST_F(VypisTest, StornoLeavesFiltrPressedAndTheFilterInForceUnchanged) {
  vypis->show();
  pressFiltr([](Filtr& f) { f.setRadioGroup1(Correctness::Wrong); }, true);
  EXPECT_EQ(shown(), (std::vector<std::string>{"Automat 2", "DENOMINATIONAL BREAK"}));
  vypis->FormActivate();
  // Storno after changing the choice: the filter in force stays "Chybné".
  vypis->SpeedButton1Click();
  pressFiltr([](Filtr& f) { f.setRadioGroup1(Correctness::All); }, false);
  EXPECT_TRUE(vypis->filtrDown());
  EXPECT_EQ(filtr->choice().correctness, Correctness::Wrong);
}

TEST_F(VypisTest, ComingBackToTheListingFromAnotherWindowSwitchesTheFilterOff) {
  vypis->show();
  pressFiltr([](Filtr& f) { f.setCheckBox3(true), f.setSourceTicked(1, false); }, true);
  EXPECT_EQ(shown(), (std::vector<std::string>{"Automat 1"}));
  vypis->FormActivate();  // the return from the filter window
  EXPECT_EQ(shown().size(), 1u);
  vypis->FormActivate();  // from the main window
  EXPECT_FALSE(vypis->filtrDown());
  EXPECT_FALSE(vypis->filterOn());
  EXPECT_EQ(shown().size(), 4u);
}

TEST_F(VypisTest, TheSidePanelFollowsTheCurrentRecord) {
  vypis->show();
  tables.counting.First();
  tables.counting.Edit();
  const std::array<double, 6> pieces{10, 0, 4, 0, 0, 3};
  const std::array<double, 6> values{1, 2, 5, 10, 20, 50};
  for (std::size_t k = 0; k < 6; ++k) {
    tables.counting.FieldByName("P" + std::to_string(k + 1)).setAsFloat(pieces[k]);
    tables.counting.FieldByName("H" + std::to_string(k + 1)).setAsFloat(values[k]);
  }
  tables.counting.FieldByName("ZORENSUMA").setAsFloat(14692);
  tables.counting.FieldByName("CIDLOU").setAsFloat(37297);
  tables.counting.Post();
  const ListingPanel& side = vypis->panel();
  EXPECT_EQ(side.zdroj, QStringLiteral("Automat 1"));
  EXPECT_EQ(side.datWorker, QStringLiteral("1.12.2026"));
  EXPECT_EQ(side.bankovky, QStringLiteral("50,50"));
  // Plain decimal numbers, without group separators.
  EXPECT_EQ(side.zorensuma, QStringLiteral("14692,00"));
  EXPECT_EQ(side.sensors[0], QStringLiteral("37297"));
  EXPECT_EQ(side.label15, QStringLiteral("180"));  // 10 + 20 + 150
  EXPECT_EQ(side.label16, QStringLiteral("230"));  // 180 + 50.5, rounded to even
  EXPECT_EQ(side.label17, QStringLiteral("17"));
  EXPECT_EQ(side.label18, QStringLiteral("   10,59"));
  tables.counting.Next();
  EXPECT_EQ(vypis->panel().zdroj, QStringLiteral("Automat 2"));
  EXPECT_EQ(vypis->panel().label18, QStringLiteral("    0,00"));
}

TEST_F(VypisTest, ExportsWriteOnlyWhatTheFilterShows) {
  vypis->show();
  pressFiltr([](Filtr&) {}, true);
  target = tables.dir.filePath("vyber");
  vypis->SpeedButton4Click();
  EXPECT_EQ(tables.sourcesOf("VYBER.DBF"), (std::vector<std::string>{"Automat 1", "Automat 2"}));

  vypis->exportCsvClick();
  EXPECT_EQ(chosen, (QStringList{"Určete jméno souboru *.dbf", "Určete jméno souboru *.csv"}));
  QFile csv(tables.dir.filePath("vyber.csv"));
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  const QByteArray bytes = csv.readAll();
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBFSIFRA,")) << "a byte order mark";
  const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 4);  // header, two records, nothing after the last line break
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("SIFRA,DAT_PC,DAT_WORKER,PORIDIL,ZDROJ,ZORENSUMA,BANKOVKY,")));
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("T,,2026-12-01,Novák,Automat 1,100.40,50.50,")));
  EXPECT_TRUE(lines[2].startsWith(QStringLiteral("T,,2026-12-03,Černá,Automat 2,30.60,0.00,")));
  EXPECT_EQ(lines[3], QString());
  EXPECT_FALSE(panel.visible());
}

TEST_F(VypisTest, AnExportIntoAMissingDirectorySaysSoAndWritesNothing) {
  target = tables.dir.filePath("chybi/vyber.csv");
  vypis->exportCsvClick();
  ASSERT_EQ(dialogs.texts().size(), 1);
  EXPECT_TRUE(dialogs.texts()[0].startsWith(QStringLiteral("Nelze provést export.\rAdresář ")));
  target = tables.dir.filePath("chybi/vyber.dbf");
  vypis->SpeedButton4Click();
  ASSERT_EQ(dialogs.texts().size(), 2);
  EXPECT_EQ(dialogs.texts()[1],
            QStringLiteral("Nelze provést zálohu.\rProsím, zkontrolujte nastavení cílového adresáře."));
  EXPECT_FALSE(QDir(tables.dir.filePath("chybi")).exists());
}

class CsvOnAFullDisk : public ::testing::Test {
 protected:
  storage::FailingFileSystem failing{storage::diskFileSystem()};
  testing::CountingTables tables{failing};
};

TEST_F(CsvOnAFullDisk, FailsWithoutTouchingAnEarlierFile) {
  for (int i = 0; i < 50; ++i) testing::addCounting(tables.counting, {true, QDate(2026, 12, 1), "Novák", "A", 1, 0});
  const std::string target = tables.directory() + "vyber.csv";
  QFile earlier(QString::fromStdString(target));
  ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
  earlier.write("earlier");
  earlier.close();
  failing.failWritesAfter(100);
  EXPECT_THROW(exportCsv(tables.counting, failing, target, [](int) {}), storage::StorageError);
  failing.allowWrites();
  ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
  EXPECT_EQ(earlier.readAll(), QByteArray("earlier"));
  EXPECT_EQ(QDir(tables.dir.path()).entryList({"~*"}, QDir::Files), QStringList());
}

}  // namespace
}  // namespace zoren::records
