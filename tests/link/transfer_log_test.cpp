/*
 * Exercises TransferLog against a real temporary directory: each test builds a log through
 * makeLog, opens it with a start time, appends entries and closes it, then reads the file's bytes
 * back and checks which dialogs the log raised through ScriptedDialogs. The keep flag stands for
 * the logfile setting and is read through a lambda, so a test can flip it during a run. Failure
 * cases make opening or writing fail with a read-only file, a missing directory or a link to
 * /dev/full.
 */
#include "link/transfer_log.h"
#include "platform/sim/scripted_dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace zoren::link {
namespace {

// A fixed locale keeps the month name in the start line independent of the system running the
// tests.
const QLocale kCzech(QLocale::Czech, QLocale::CzechRepublic);
// The first test's stamps all derive from this time: +60 s gives 8:06:42, +3600 s gives 09:05:42,
// +7200 s gives 10:05:42.
const QDateTime kStart(QDate(2026, 12, 9), QTime(8, 5, 42));

class TransferLogTest : public ::testing::Test {
 protected:
  QString path() const { return dir.filePath(kTransferLogFileName); }
  QByteArray contents() const {
    QFile file(path());
    // A file that cannot be opened yields a marker instead of empty bytes, so a missing file
    // cannot pass as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
  }
  TransferLog makeLog() {
    // The lambda captures this and reads keep when called, so changing keep after construction
    // still reaches the log.
    return TransferLog(
        dir.path(), dialogs, [this] { return keep; }, kCzech);
  }

  QTemporaryDir dir;
  platform::ScriptedDialogs dialogs;
  bool keep = true;
};

// The expected bytes fix every line format: the start line with a month name, the login with a
// two-digit year and unpadded hour, the logout with a four-digit year, the end line with a
// two-digit year, each ended by CR LF.
TEST_F(TransferLogTest, ARunWritesItsEntriesInCodePage1250WithCrLf) {
  {
    // The inner block destroys the log before contents() reads the file.
    TransferLog log = makeLog();
    log.open(kStart);
    log.append("U000010  000000  000000  000000  000000  000000  00000A     7C");
    log.appendLogin(kStart.addSecs(60), QStringLiteral("Novák"));
    log.appendLogout(QStringLiteral("Novák"), kStart.addSecs(3600));
    log.close(kStart.addSecs(7200));
  }
  const QByteArray expected =
      "Program spu\x9A\x9D"
      "en dne 9.prosinec 2026 v 08:05\r\n"
      "U000010  000000  000000  000000  000000  000000  00000A     7C\r\n"
      "09.12.26 v 8:06:42 se p\xF8ihl\xE1sil Nov\xE1k\r\n"
      "Nov\xE1k se odhl\xE1sil: 09.12.2026 09:05:42\r\n"
      "Program ukon\xE8"
      "en dne 09.12.26 v 10:05:42\r\n";
  EXPECT_EQ(contents(), expected);
  EXPECT_TRUE(dialogs.shown().empty());
}

// Two complete runs on the same directory; finding each line twice shows a run appends rather than
// truncating.
TEST_F(TransferLogTest, EachRunAppends) {
  for (int run = 0; run < 2; ++run) {
    TransferLog log = makeLog();
    log.open(kStart);
    log.appendAdministratorLogin(kStart);
    log.close(kStart);
  }
  EXPECT_EQ(contents().count("Program spu"), 2);
  EXPECT_EQ(contents().count("se p\xF8ihl\xE1sil ADMINISTR\xC1TOR\r\n"), 2);
}

TEST_F(TransferLogTest, ALogNotKeptAtStartLeavesTheFileAlone) {
  {
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("earlier run\r\n");
  }
  // With keep false at open the log never opens, so neither the append nor close touches the
  // earlier run's file.
  keep = false;
  TransferLog log = makeLog();
  log.open(kStart);
  keep = true;  // switched on during the run: opens only at the next start
  log.append("line");
  log.close(kStart);
  EXPECT_FALSE(log.isOpen());
  EXPECT_EQ(contents(), "earlier run\r\n");
}

TEST_F(TransferLogTest, SwitchingTheSettingOffStopsFurtherEntries) {
  TransferLog log = makeLog();
  log.open(kStart);
  log.append("first");
  // Once keep is false, appends and close write nothing more, not even the end line.
  keep = false;
  log.append("second");
  log.close(kStart);
  EXPECT_TRUE(contents().contains("first"));
  EXPECT_FALSE(contents().contains("second"));
  EXPECT_FALSE(contents().contains("Program ukon"));
}

TEST_F(TransferLogTest, ALogThatCannotBeOpenedIsReportedOnceAndTheRunGoesOn) {
  if (geteuid() == 0) {
    // Root writes read-only files; a missing directory fails for everybody.
    TransferLog log(
        dir.filePath("no/such/dir"), dialogs, [] { return true; }, kCzech);
    log.open(kStart);
    log.append("line");
    log.close(kStart);
    EXPECT_FALSE(log.isOpen());
  } else {
    // An empty file made owner-read-only, so opening it for writing fails for a non-root user.
    QFile(path()).open(QIODevice::WriteOnly);
    QFile::setPermissions(path(), QFile::ReadOwner);
    TransferLog log = makeLog();
    log.open(kStart);
    log.append("line");
    EXPECT_FALSE(log.isOpen());
  }
  // Exactly one warning, although append and close follow the failed open; it names the log file.
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].icon, platform::DialogIcon::Warning);
  EXPECT_TRUE(dialogs.shown()[0].text.startsWith(QStringLiteral("Do souboru přenosů")));
  EXPECT_TRUE(dialogs.shown()[0].text.contains(kTransferLogFileName));
}

TEST_F(TransferLogTest, AFullDiskIsReportedOnceAndLaterLinesAreDropped) {
  // The log path becomes a link to /dev/full, which opens fine but fails every write.
  ASSERT_TRUE(QFile::link("/dev/full", path()));
  TransferLog log = makeLog();
  log.open(kStart);  // opening works; the start line does not fit
  log.append("second");
  log.append("third");
  log.close(kStart);
  EXPECT_FALSE(log.isOpen());
  // Three writes fail (the start line and two appends), yet only one dialog is shown.
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_TRUE(dialogs.shown()[0].text.contains(QStringLiteral("nezaznamenávají")));
}

TEST_F(TransferLogTest, TheStartStampUsesTheMonthNameOfTheSystemLanguage) {
  TransferLog czech = makeLog();
  // The stamp is the unpadded day, a dot, the locale's month name, the year, then "v" and a
  // zero-padded hour and minute: 23:59 here, 07:00 below.
  EXPECT_EQ(czech.startStamp(QDateTime(QDate(2027, 1, 31), QTime(23, 59))), "31.leden 2027 v 23:59");
  TransferLog english(
      dir.path(), dialogs, [] { return true; }, QLocale(QLocale::English));
  EXPECT_EQ(english.startStamp(QDateTime(QDate(2026, 3, 1), QTime(7, 0))), "1.March 2026 v 07:00");
}

}  // namespace
}  // namespace zoren::link
