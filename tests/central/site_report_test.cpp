// The site's sum report and the site's tools against the private cluster: two consoles send
// their journals; the site report's figures equal the sums of the two consoles' own reports over
// the same interval, and the programs zoren-report and zoren-central read the database.
#include "central/journal_source.h"
#include "central/site_records.h"
#include "journaled_console.h"
#include "records/table_fields.h"
#include "reports/sum_report.h"
#include "test_cluster.h"
#include "tools/zoren-report/site_report.h"

#include <QDateTime>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <thread>

namespace zoren::central {
namespace {

using testing::Counting;
using testing::JournaledConsole;
using testing::TestCluster;

using SourceCents = std::map<QString, qint64>;

struct Figures {
  qint64 coins = 0;
  qint64 banknotes = 0;
  SourceCents sources;
  bool operator==(const Figures&) const = default;
};

Figures figuresOf(const reports::SumReport& report) {
  Figures figures{report.totals.coinCents, report.totals.banknoteCents, {}};
  for (const reports::SourceSum& source : report.totals.sources) figures.sources[source.source] += source.cents;
  return figures;
}

Figures operator+(Figures a, const Figures& b) {
  a.coins += b.coins;
  a.banknotes += b.banknotes;
  for (const auto& [source, cents] : b.sources) a.sources[source] += cents;
  return a;
}

// The program's output and exit status, run with the cluster's password in PGPASSWORD.
std::pair<std::string, int> run(const std::string& command) {
  const std::string line = "PGPASSWORD='" + TestCluster::instance().password() + "' " + command + " 2>&1";
  FILE* pipe = popen(line.c_str(), "r");
  std::string output;
  char buffer[4096];
  while (const std::size_t read = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, read);
  return {output, WEXITSTATUS(pclose(pipe))};
}

class SiteReportTest : public ::testing::Test {
 protected:
  SiteReportTest() : database_(TestCluster::instance().freshDatabase()) {
    options_.from = QDate(2026, 11, 1);
    options_.to = QDate(2026, 11, 30);
    first_.save({"Automat 1", "2026-11-02", 100.50, 20, true, 0, 0});
    first_.save({"Automat 2", "2026-11-03", 40, 0, true, 0, 0});
    first_.save({"Automat 1", "2026-10-31", 999, 0, true, 0, 0});  // before the interval
    first_.save({"Automat 3", "2026-11-04", 77, 0, false, 0, 0});  // not a correct counting
    first_.save({"DENOMINATIONAL BREAK", "2026-11-05", 0, 0, false, 0, 0});
    second_.save({"Automat 2", "2026-11-10", 60.25, 5, true, 0, 0});
    second_.save({"Automat 1", "2026-11-30", 10, 0, true, 0, 0});
    second_.save({"Automat 4", "2026-11-15", 30, 0, true, 0, 0});
    second_.remove(3);  // deleted: in neither report
    push(first_, "pokladna-1");
    push(second_, "pokladna-2");
  }

  void push(JournaledConsole& console, const std::string& name) {
    Sender sender(TestCluster::instance().config(database_, name),
                  std::make_unique<JournalSource>(console.directory()));
    sender.start();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (sender.status().state != SenderStatus::State::connected || sender.status().waiting > 0) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << sender.status().lastError;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  Figures consoleReport(JournaledConsole& console) {
    console.counting.setIndexName(records::counting_table::kIndex);
    const auto report = reports::buildSumReport(console.counting, options_, QLocale::c(), printedAt_);
    console.counting.setIndexName("");
    return figuresOf(*report);
  }

  reports::SumReport siteReport(const std::vector<std::string>& consoles) {
    Connection connection(TestCluster::instance().config(database_, ""));
    QTemporaryDir folder;
    storage::TTableDataset table;
    reports::SumReportOptions options = options_;
    tools::openSiteCountingTable(connection, consoles, QLocale::c(), folder.path().toStdString() + "/", table, options);
    return *reports::buildSumReport(table, options, QLocale::c(), printedAt_);
  }

  std::string database_;
  JournaledConsole first_;
  JournaledConsole second_;
  reports::SumReportOptions options_;
  QDateTime printedAt_{QDate(2026, 12, 13), QTime(8, 0)};
};

TEST_F(SiteReportTest, TheSiteFiguresAreTheSumOfTheConsolesOwnReports) {
  const Figures first = consoleReport(first_);
  const Figures second = consoleReport(second_);
  EXPECT_EQ(figuresOf(siteReport({})), first + second);
  EXPECT_EQ(figuresOf(siteReport({"pokladna-2"})), second);
  EXPECT_EQ(first.coins + second.coins, 10050 + 4000 + 6025 + 1000);
}

TEST_F(SiteReportTest, TheReportNamesItsConsolesUnderTheTitle) {
  const reports::SumReport report = siteReport({});
  QString texts;
  for (const reports::Item& item : report.document.pages.front().items) {
    if (const auto* text = std::get_if<reports::TextItem>(&item)) texts += text->text + QLatin1Char('\n');
  }
  EXPECT_TRUE(texts.contains(QStringLiteral("Konzole (poslední záznam): pokladna-1 (")));
  EXPECT_TRUE(texts.contains(QStringLiteral(", pokladna-2 (")));
  Connection connection(TestCluster::instance().config(database_, ""));
  storage::TTableDataset table;
  EXPECT_THROW(tools::openSiteCountingTable(connection, {"pokladna-9"}, QLocale::c(), "/tmp/", table, options_),
               CentralError);
}

TEST_F(SiteReportTest, TheToolsReadTheSiteWithThePasswordFromTheEnvironment) {
  const std::string db = "'" + TestCluster::instance().config(database_, "").connection + "'";
  const auto [status, statusExit] = run(ZOREN_CENTRAL_PATH " status --db " + db);
  EXPECT_EQ(statusExit, 0) << status;
  EXPECT_NE(status.find("pokladna-1"), std::string::npos) << status;
  EXPECT_NE(status.find("2026-11-05  2026-11-05"), std::string::npos) << status;  // how far pokladna-1 reaches
  EXPECT_NE(status.find("2026-11-30  2026-11-30"), std::string::npos) << status;  // and pokladna-2

  QTemporaryDir folder;
  const std::string pdf = folder.path().toStdString() + "/site.pdf";
  const auto [report, reportExit] = run(ZOREN_REPORT_PATH " sums --db " + db +
                                        " --console pokladna-1 --console pokladna-2 --from 2026-11-01 "
                                        "--to 2026-11-30 --pdf " +
                                        pdf);
  EXPECT_EQ(reportExit, 0) << report;
  EXPECT_TRUE(std::filesystem::exists(pdf));

  const auto [refused, refusedExit] = run(std::string("PGPASSWORD=wrong ") + ZOREN_CENTRAL_PATH + " status --db " + db);
  EXPECT_EQ(refusedExit, 1);
  EXPECT_NE(refused.find("Server nepřijal jméno uživatele nebo heslo."), std::string::npos) << refused;
}

}  // namespace
}  // namespace zoren::central
