// zoren-report as administrators run it: the program on a program directory's counting table,
// the PDF it writes read back with pdftotext, its messages and its exit status.
#include "tests/reports/counting_table.h"
#include "tests/reports/rendered_output.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>

#include <gtest/gtest.h>

#include <map>

#include <unistd.h>

namespace zoren::reports::testing {
namespace {

struct ToolRun {
  int status = -1;
  QString out;
  QString err;
};

class ZorenReport : public ::testing::Test {
 protected:
  void SetUp() override {
    Row row;
    row.collected = QDate(2026, 5, 1);
    row.sum = 1200;
    row.banknotes = 300;
    row.pieces = {400, 0, 0, 0, 0, 0};
    row.counters = {400, 0, 0, 0, 0, 0};
    table.add(row);
    table.add(countSheetRow({2026, 5, 2}, {400, 0, 0, 0, 0, 0}));
    row.source = QStringLiteral("Bufet U Řeky");
    row.collected = QDate(2026, 5, 31);
    row.sum = 80;
    row.banknotes = 0;
    row.pieces = {900, 0, 0, 0, 0, 0};
    row.counters = {1300, 0, 0, 0, 0, 0};
    table.add(row);
    table.add(countSheetRow({2026, 6, 1}, {300, 0, 0, 0, 0, 0}));
    table.table.Close();
    // The console's settings, where the console keeps them for this user.
    QSettings settings(config.filePath(QStringLiteral("ZOREN/zoren.conf")), QSettings::IniFormat);
    settings.setValue(QStringLiteral("HKEY_CURRENT_USER/zoren/Tzorennastaveni/firma_Text"),
                      QStringLiteral("Mincovna Žďár"));
    settings.setValue(QStringLiteral("HKEY_CURRENT_USER/zoren/Tzorennastaveni/mena_Text"), QStringLiteral("CZK"));
  }

  // Runs the tool as the test's user, or with `asAnotherUser` under an account that owns none
  // of the test's files. Root's writes are not stopped by permission bits, so a root test
  // runs the tool as "nobody" (through setpriv) for that.
  ToolRun run(const QStringList& arguments, bool asAnotherUser = false) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    environment.insert(QStringLiteral("LANG"), QStringLiteral("cs_CZ.UTF-8"));
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));  // as under cron
    environment.remove(QStringLiteral("DISPLAY"));
    if (asAnotherUser) {
      environment.insert(QStringLiteral("HOME"), output.path());
      environment.insert(QStringLiteral("XDG_CACHE_HOME"), output.path());
    }
    process.setProcessEnvironment(environment);
    if (asAnotherUser && geteuid() == 0) {
      // A copy of the tool in the output folder, which that account may enter: the build folder
      // may lie where it may not (under /root, for example).
      const QString tool = output.filePath(QStringLiteral("zoren-report"));
      QFile::remove(tool);
      QFile::copy(QStringLiteral(ZOREN_REPORT_PATH), tool);
      QFile::setPermissions(tool, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::ExeOther);
      process.start(QStringLiteral("setpriv"),
                    QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                QStringLiteral("--clear-groups"), tool} +
                        arguments);
    } else {
      process.start(QStringLiteral(ZOREN_REPORT_PATH), arguments);
    }
    ToolRun result;
    if (!process.waitForFinished(60000)) return result;
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
  }

  QString directory() const { return QString::fromStdString(table.directory()); }
  QString pdf(const char* name) const { return output.filePath(QString::fromLatin1(name)); }

  CountingTable table;
  QTemporaryDir config;
  QTemporaryDir output;
};

TEST_F(ZorenReport, WritesTheSumReportOfAnInterval) {
  const ToolRun result =
      run({QStringLiteral("sums"), directory(), QStringLiteral("--from"), QStringLiteral("2026-05-01"),
           QStringLiteral("--to"), QStringLiteral("2026-05-31"), QStringLiteral("--detail"),
           QStringLiteral("--columns"), QStringLiteral("2"), QStringLiteral("--pdf"), pdf("soucty.pdf")});
  ASSERT_EQ(result.status, 0) << result.err.toStdString();
  EXPECT_TRUE(result.out.contains(QStringLiteral("1 page"))) << result.out.toStdString();
  EXPECT_EQ(result.err, QString());  // a scheduled job mails nothing when all went well
  EXPECT_EQ(pdfPages(pdf("soucty.pdf")), 1);
  const QString text = pdfText(pdf("soucty.pdf"));
  for (const char* expected : {"v období od:1.5 2026 do:31.5 2026", "Automat 1", "1 500,00", "Bufet U Řeky", "0 080,00",
                               "DENOMINATIONAL BREAK", "0 000,00", "1 280,00", "0 300,00", "1 580,00", "Stránka: 1"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
  }
}

// The names and bytes of the files in `folder`.
std::map<QString, QByteArray> filesIn(const QString& folder) {
  std::map<QString, QByteArray> files;
  for (const QString& name : QDir(folder).entryList(QDir::Files)) {
    QFile file(QDir(folder).filePath(name));
    if (file.open(QIODevice::ReadOnly)) files[name] = file.readAll();
  }
  return files;
}

// A scheduled job under another account: the program directory, its table and its current
// ZDROJ index may only be read. The report is written all the same, and the directory is left
// as it was.
TEST_F(ZorenReport, WritesTheSumReportFromAProgramDirectoryItMayOnlyRead) {
  const QFile::Permissions readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
  const QFile::Permissions enterable = readable | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
  const std::map<QString, QByteArray> before = filesIn(directory());
  ASSERT_TRUE(before.contains(QStringLiteral("ZDROJ.NDX")));
  for (const auto& [name, bytes] : before) QFile::setPermissions(QDir(directory()).filePath(name), readable);
  QFile::setPermissions(directory(), enterable);
  QFile::setPermissions(output.path(), enterable | QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther);

  const ToolRun result =
      run({QStringLiteral("sums"), directory(), QStringLiteral("--from"), QStringLiteral("2026-05-01"),
           QStringLiteral("--to"), QStringLiteral("2026-05-31"), QStringLiteral("--pdf"), pdf("soucty.pdf")},
          true);
  QFile::setPermissions(directory(), enterable | QFile::WriteOwner);
  ASSERT_EQ(result.status, 0) << result.err.toStdString();
  const QString text = pdfText(pdf("soucty.pdf"));
  for (const char* expected : {"Automat 1", "1 500,00", "Bufet U Řeky", "0 080,00", "1 580,00"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
  }
  EXPECT_EQ(result.err, QString());
  EXPECT_EQ(filesIn(directory()), before);
}

// The directory's ZDROJ index is never trusted: one that the table had before a backup with as
// many records was restored over it (its entries name records that now hold other sources), and
// one that is damaged, each give the report of the table as it is.
TEST_F(ZorenReport, OrdersBySourceWhateverIndexTheDirectoryHolds) {
  CountingTable backup;
  for (const auto& [source, sum] : {std::pair{"Automat 1", 10}, {"Automat 1", 20}, {"Bufet U Řeky", 30}}) {
    Row row;
    row.source = QString::fromUtf8(source);
    row.sum = sum;
    backup.add(row);
  }
  backup.add(countSheetRow({2026, 6, 1}, {}));
  backup.table.Close();
  const QString tableFile = QStringLiteral("ZOREDATA.DBF");
  ASSERT_TRUE(QFile::remove(QDir(directory()).filePath(tableFile)));
  ASSERT_TRUE(QFile::copy(QDir(QString::fromStdString(backup.directory())).filePath(tableFile),
                          QDir(directory()).filePath(tableFile)));

  const auto expectTheRestoredTable = [&](const char* pdfName) {
    const ToolRun result =
        run({QStringLiteral("sums"), directory(), QStringLiteral("--from"), QStringLiteral("2026-05-01"),
             QStringLiteral("--to"), QStringLiteral("2026-05-31"), QStringLiteral("--pdf"), pdf(pdfName)});
    ASSERT_EQ(result.status, 0) << result.err.toStdString();
    const QString text = pdfText(pdf(pdfName));
    EXPECT_EQ(text.count(QStringLiteral("Automat 1")), 1) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("0 030,00")), 2) << text.toStdString();  // each source
    EXPECT_TRUE(text.contains(QStringLiteral("0 060,00"))) << text.toStdString();
  };
  expectTheRestoredTable("restored.pdf");

  QFile index(QDir(directory()).filePath(QStringLiteral("ZDROJ.NDX")));
  ASSERT_TRUE(index.open(QIODevice::WriteOnly));
  index.write(QByteArray(1024, '\xff'));
  index.close();
  expectTheRestoredTable("damaged.pdf");
}

TEST_F(ZorenReport, ReprintsTheNewestCountSheetOrTheOneAsked) {
  ToolRun result = run({QStringLiteral("count-sheet"), directory(), QStringLiteral("--pdf"), pdf("newest.pdf")});
  ASSERT_EQ(result.status, 0) << result.err.toStdString();
  QString text = pdfText(pdf("newest.pdf"));
  EXPECT_TRUE(text.contains(QStringLiteral("Předávací protokol mincí")));
  EXPECT_TRUE(text.contains(QStringLiteral("Mincovna Žďár")));
  EXPECT_TRUE(text.contains(QStringLiteral("Dne: ")) && text.contains(QStringLiteral("01.06.2026")))
      << text.toStdString();

  result = run({QStringLiteral("count-sheet"), directory(), QStringLiteral("--record"), QStringLiteral("2"),
                QStringLiteral("--pdf"), pdf("second.pdf")});
  ASSERT_EQ(result.status, 0) << result.err.toStdString();
  text = pdfText(pdf("second.pdf"));
  EXPECT_TRUE(text.contains(QStringLiteral("02.05.2026"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("1 CZK"))) << text.toStdString();
}

TEST_F(ZorenReport, RefusesWhatItCannotPrintWithStatusOne) {
  QTemporaryDir empty;
  QTemporaryDir damaged;
  QFile garbage(damaged.filePath(QStringLiteral("zoredata.dbf")));
  ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
  garbage.write("this is not a table");
  garbage.close();
  CountingTable noCountings;
  noCountings.table.Close();
  struct Refusal {
    QStringList arguments;
    const char* message;
  };
  const Refusal refusals[] = {
      {{QStringLiteral("sums"), empty.path(), QStringLiteral("--from"), QStringLiteral("2026-05-01"),
        QStringLiteral("--to"), QStringLiteral("2026-05-31"), QStringLiteral("--pdf"), pdf("a.pdf")},
       "cannot be read"},
      {{QStringLiteral("sums"), QString::fromStdString(noCountings.directory()), QStringLiteral("--from"),
        QStringLiteral("2026-05-01"), QStringLiteral("--to"), QStringLiteral("2026-05-31"), QStringLiteral("--detail"),
        QStringLiteral("--pdf"), pdf("e.pdf")},
       "holds no record; nothing written"},
      {{QStringLiteral("count-sheet"), damaged.path(), QStringLiteral("--pdf"), pdf("b.pdf")}, "cannot be read"},
      {{QStringLiteral("count-sheet"), directory(), QStringLiteral("--record"), QStringLiteral("3"),
        QStringLiteral("--pdf"), pdf("c.pdf")},
       "record 3 is not a count sheet"},
      {{QStringLiteral("count-sheet"), directory(), QStringLiteral("--record"), QStringLiteral("9"),
        QStringLiteral("--pdf"), pdf("d.pdf")},
       "has no record 9"},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.arguments.join(QLatin1Char(' ')).toStdString());
    const ToolRun result = run(refusal.arguments);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.contains(QString::fromUtf8(refusal.message))) << result.err.toStdString();
  }
  // Nothing is created where a table is missing, and no PDF is left behind, not even the one the
  // sum report of an empty table began.
  EXPECT_EQ(QDir(empty.path()).entryList(QDir::Files), QStringList());
  EXPECT_EQ(QDir(output.path()).entryList(QDir::Files), QStringList());
}

// --pdf naming a table or index file of the program directory (there or not, in any case), or
// an existing file that is not a PDF, is refused as wrong usage before anything is written. An
// existing PDF is replaced.
TEST_F(ZorenReport, RefusesToWriteThePdfOverATableOrAnotherFile) {
  QFile note(pdf("poznamky.txt"));
  ASSERT_TRUE(note.open(QIODevice::WriteOnly));
  note.write("účetní: zavolat v pondělí\n");
  note.close();
  const std::map<QString, QByteArray> directoryBefore = filesIn(directory());
  const std::map<QString, QByteArray> outputBefore = filesIn(output.path());
  const QStringList interval = {QStringLiteral("--from"), QStringLiteral("2026-05-01"), QStringLiteral("--to"),
                                QStringLiteral("2026-05-31")};
  const QDir programDirectory(directory());
  const QStringList sums = QStringList{QStringLiteral("sums"), directory()} + interval;
  const std::vector<QStringList> refused = {
      sums + QStringList{QStringLiteral("--pdf"), programDirectory.filePath(QStringLiteral("zoredata.dbf"))},
      sums + QStringList{QStringLiteral("--pdf"), programDirectory.filePath(QStringLiteral("ZDROJ.NDX"))},
      sums + QStringList{QStringLiteral("--pdf"), programDirectory.filePath(QStringLiteral("Makac.dbf"))},
      sums + QStringList{QStringLiteral("--pdf"), pdf("poznamky.txt")},
      {QStringLiteral("count-sheet"), directory(), QStringLiteral("--pdf"),
       programDirectory.filePath(QStringLiteral("ZOREDATA.DBF"))},
  };
  for (const QStringList& arguments : refused) {
    SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
    const ToolRun result = run(arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(result.err.contains(QStringLiteral("refusing to write the PDF"))) << result.err.toStdString();
  }
  EXPECT_EQ(filesIn(directory()), directoryBefore);
  EXPECT_EQ(filesIn(output.path()), outputBefore);

  for (int run_ = 0; run_ < 2; ++run_) {
    const ToolRun result = run(sums + QStringList{QStringLiteral("--pdf"), pdf("soucty.pdf")});
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
  }
  EXPECT_EQ(pdfPages(pdf("soucty.pdf")), 1);
}

TEST_F(ZorenReport, WrongUsageGivesStatusTwoAndHelpListsEverything) {
  const QStringList sums = {QStringLiteral("sums"), directory(), QStringLiteral("--pdf"), pdf("x.pdf")};
  const QStringList interval = {QStringLiteral("--from"), QStringLiteral("2026-05-01"), QStringLiteral("--to"),
                                QStringLiteral("2026-05-31")};
  const std::vector<QStringList> wrong = {
      {},
      {QStringLiteral("listing"), directory()},
      sums,  // no interval
      sums + QStringList{QStringLiteral("--from"), QStringLiteral("1.5.2026"), QStringLiteral("--to"),
                         QStringLiteral("2026-05-31")},
      sums + interval + QStringList{QStringLiteral("--columns"), QStringLiteral("4")},
      sums + interval +
          QStringList{QStringLiteral("--columns"), QStringLiteral("2"), QStringLiteral("--page-per-source")},
      QStringList{QStringLiteral("sums"), directory()} + interval,  // no --pdf
      {QStringLiteral("count-sheet"), directory(), QStringLiteral("--record"), QStringLiteral("x"),
       QStringLiteral("--pdf"), pdf("y.pdf")},
      {QStringLiteral("count-sheet"), directory(), QStringLiteral("--bogus"), QStringLiteral("--pdf"), pdf("z.pdf")},
  };
  for (const QStringList& arguments : wrong) {
    SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
    const ToolRun result = run(arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(result.err.contains(QStringLiteral("zoren-report --help"))) << result.err.toStdString();
  }
  const ToolRun help = run({QStringLiteral("--help")});
  EXPECT_EQ(help.status, 0);
  for (const char* listed : {"sums DIR", "count-sheet DIR", "--from", "--to", "--detail", "--columns",
                             "--page-per-source", "--record", "--pdf", "Exit status"}) {
    EXPECT_TRUE(help.out.contains(QString::fromUtf8(listed))) << listed;
  }
}

}  // namespace
}  // namespace zoren::reports::testing
