#include "platform/sim/scripted_dialogs.h"
#include "platform/sim/sim_scheduler.h"
#include "records/progress_panel.h"
#include "records/table_copy.h"
#include "records/tables.h"
#include "storage/file.h"
#include "storage/table_dataset.h"
#include "storage/table_registry.h"
#include "storage/testing/file_doubles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace zoren::records {
namespace {

const QLocale kCzech(QLocale::Czech, QLocale::CzechRepublic);

TEST(WeekdayBackupPath, AddsTheNativeSeparatorUnlessTheDirectoryEndsInOne) {
  const QDate monday(2026, 12, 7);
  const QString sep = QDir::separator();
#if defined(Q_OS_WIN)
  EXPECT_EQ(weekdayBackupPath("d:\\zaloha", monday, kCzech), "d:\\zaloha" + sep + QStringLiteral("pondělí.dbf"));
  EXPECT_EQ(weekdayBackupPath("c:/data/", monday, kCzech), QStringLiteral("c:/data/pondělí.dbf"));
  EXPECT_EQ(weekdayBackupPath("c:\\", monday.addDays(4), kCzech), QStringLiteral("c:\\pátek.dbf"));
#else
  // A Windows path names no directory here: no path, so the copy reports a missing directory
  // instead of writing "c:\pátek.DBF" into the working directory.
  for (const char* windowsPath : {"d:\\zaloha", "c:/data/", "c:\\", "zaloha\\den"}) {
    EXPECT_EQ(weekdayBackupPath(windowsPath, monday, kCzech), "") << windowsPath;
  }
  EXPECT_EQ(weekdayBackupPath("/srv/zaloha/", monday, kCzech), QStringLiteral("/srv/zaloha/pondělí.dbf"));
#endif
  EXPECT_EQ(weekdayBackupPath("/srv/zaloha", monday.addDays(6), QLocale(QLocale::English)),
            "/srv/zaloha" + sep + "Sunday.dbf");
  EXPECT_EQ(weekdayBackupPath("", monday, kCzech), "");
}

class TableCopyTest : public ::testing::Test {
 protected:
  TableCopyTest() : failing(storage::diskFileSystem()), registry(failing, clock) {
    configureCountingTable(counting, dir.path().toStdString());
    configureCopyTable(copy, dir.path().toStdString());
    counting.Open();
    for (int i = 1; i <= 3; ++i) {
      counting.Append();
      counting.FieldByName("ZDROJ").setAsString("Automat " + std::to_string(i));
      counting.FieldByName("SIFRA").setAsBoolean(i != 2);
      counting.FieldByName("ZORENSUMA").setAsFloat(100.0 * i);
      counting.FieldByName("POZNAMKA").setAsString("Pozn\xC3\xA1mka");
      counting.Post();
    }
    QDir(dir.path()).mkdir("zaloha");
  }

  QString target(const char* name) const { return dir.filePath(QStringLiteral("zaloha/") + name); }

  // The rows of a table file as "ZDROJ|SIFRA|ZORENSUMA|POZNAMKA".
  std::vector<std::string> rowsOf(const QString& path) {
    storage::TTableDataset table(registry);
    configureCopyTable(table, dir.path().toStdString());
    table.setTableName(path.toStdString());
    table.setOpenMode(storage::TOpenMode::omNormal);
    table.Open();
    std::vector<std::string> rows;
    for (table.First(); !table.Eof(); table.Next()) {
      rows.push_back(table.FieldByName("ZDROJ").AsString() + "|" + table.FieldByName("SIFRA").AsString() + "|" +
                     table.FieldByName("ZORENSUMA").AsString() + "|" + table.FieldByName("POZNAMKA").AsString());
    }
    return rows;
  }

  QTemporaryDir dir;
  storage::FixedClock clock{{2026, 12, 9}};
  storage::FailingFileSystem failing;
  storage::TTableRegistry registry;
  storage::TTableDataset counting{registry};
  storage::TTableDataset copy{registry};
  ProgressPanel panel;
  platform::SimScheduler scheduler;
  platform::ScriptedDialogs dialogs;
  bool motorRuns = false;
  TableCopier copier{counting, copy, panel, scheduler, dialogs, [this] { return motorRuns; }};
};

TEST_F(TableCopyTest, CopiesEveryRecordWhileTheProgressPanelMoves) {
  std::vector<int> positions;
  std::vector<bool> shown;
  const platform::Subscription watching = panel.subscribe([&] {
    positions.push_back(panel.position());
    shown.push_back(panel.visible());
  });
  int eventRuns = 0;
  scheduler.post([&] { ++eventRuns; });
  ASSERT_TRUE(copier.copyTo(target("pondeli")));
  EXPECT_TRUE(QFile::exists(target("PONDELI.DBF")));
  EXPECT_EQ(rowsOf(target("PONDELI.DBF")),
            (std::vector<std::string>{"Automat 1|True|100|Pozn\xC3\xA1mka", "Automat 2|False|200|Pozn\xC3\xA1mka",
                                      "Automat 3|True|300|Pozn\xC3\xA1mka"}));
  // The records are copied a block at a time and the panel moves after each block: three
  // records are one block.
  EXPECT_EQ(positions, (std::vector<int>{0, 100, 100}));
  EXPECT_FALSE(panel.visible());
  EXPECT_EQ(panel.caption(), QStringLiteral("Exportuji do:") + target("pondeli"));
  EXPECT_EQ(eventRuns, 1);
  EXPECT_TRUE(dialogs.shown().empty());
  EXPECT_EQ(QDir(dir.filePath("zaloha")).entryList(QDir::Files), QStringList{"PONDELI.DBF"});
}

TEST_F(TableCopyTest, AnExistingTargetIsReplaced) {
  ASSERT_TRUE(copier.copyTo(target("utery.dbf")));
  counting.Last();
  counting.Delete();
  ASSERT_TRUE(copier.copyTo(target("Utery.dbf")));
  EXPECT_EQ(rowsOf(target("UTERY.DBF")).size(), 2u);
  EXPECT_EQ(QDir(dir.filePath("zaloha")).entryList(QDir::Files), QStringList{"UTERY.DBF"});
}

TEST_F(TableCopyTest, NothingIsCopiedWhileTheMotorRunsOrIntoAMissingDirectory) {
  motorRuns = true;
  EXPECT_FALSE(copier.copyTo(target("streda")));
  EXPECT_TRUE(dialogs.shown().empty());
  motorRuns = false;
  EXPECT_FALSE(copier.copyTo(dir.filePath("chybi/streda")));
  EXPECT_EQ(dialogs.texts(),
            QStringList{QStringLiteral("Nelze provést zálohu.\rProsím, zkontrolujte nastavení cílového adresáře.")});
  EXPECT_FALSE(copier.copyTo(""));
  EXPECT_EQ(QDir(dir.filePath("zaloha")).entryList(QDir::Files), QStringList{});
  EXPECT_FALSE(panel.visible());
}

TEST_F(TableCopyTest, AnEmptyTableGivesACopyWithTheFieldsAndNoRecords) {
  counting.First();
  while (!counting.IsEmpty()) counting.Delete();
  ASSERT_TRUE(copier.copyTo(target("ctvrtek")));
  EXPECT_TRUE(rowsOf(target("CTVRTEK.DBF")).empty());
}

TEST_F(TableCopyTest, ACopyThatFailsHalfWayLeavesNoHalfFileAndKeepsTheEarlierOne) {
  ASSERT_TRUE(copier.copyTo(target("patek")));
  failing.failWritesAfter(2000);  // the header and a record or two
  EXPECT_FALSE(copier.copyTo(target("patek")));
  failing.allowWrites();
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].icon, platform::DialogIcon::Error);
  EXPECT_TRUE(dialogs.shown()[0].text.contains(QStringLiteral("Soubor nebyl vytvořen.")));
  EXPECT_EQ(QDir(dir.filePath("zaloha")).entryList(QDir::Files), QStringList{"PATEK.DBF"});
  EXPECT_EQ(rowsOf(target("PATEK.DBF")).size(), 3u);
  EXPECT_FALSE(panel.visible());
  EXPECT_TRUE(counting.Active());
}

TEST_F(TableCopyTest, AFailedCopyIsToldEvenWhenItsPartialFileCannotBeRemoved) {
  failing.failWritesAfter(2000);
  failing.failRemoves(true);
  EXPECT_FALSE(copier.copyTo(target("sobota")));
  failing.failRemoves(false);
  failing.allowWrites();
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_TRUE(dialogs.shown()[0].text.contains(QStringLiteral("Soubor nebyl vytvořen.")));
  EXPECT_FALSE(panel.visible());
  EXPECT_TRUE(counting.Active());
  EXPECT_FALSE(QFile::exists(target("SOBOTA.DBF")));
}

}  // namespace
}  // namespace zoren::records
