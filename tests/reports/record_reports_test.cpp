// The printed lists, written as PDF and read back with pdftotext: what each prints, and that the
// workers list prints no password.
#include "reports/record_reports.h"
#include "reports/report_renderer.h"
#include "tests/records/counting_fixture.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace zoren::reports {
namespace {

const QLocale kCzech(QLocale::Czech, QLocale::CzechRepublic);
const QDateTime kPrinted(QDate(2026, 12, 9), QTime(10, 5, 7));

class PrintedListsTest : public ::testing::Test {
 protected:
  PrintedListsTest() {
    records::configureWorkersTable(workers, tables.directory());
    records::configureSourcesTable(sources, tables.directory());
    workers.Open();
    sources.Open();
    for (const auto& [name, password, administrator] :
         {std::tuple{"Novák", "tajne1", true}, std::tuple{"Černá", "tajne2", false}}) {
      workers.Append();
      workers.FieldByName("JMENO").setAsString(name);
      workers.FieldByName("HESLO").setAsString(password);
      workers.FieldByName("SPRAVCE").setAsBoolean(administrator);
      workers.Post();
    }
    sources.Append();
    sources.FieldByName("TYP").setAsString("Automat 1");
    sources.FieldByName("UMISTNENI").setAsString("Hala A");
    sources.FieldByName("POZMANKA").setAsString("u vchodu");
    sources.Post();
  }

  // The text of the document as pdftotext reads it from the PDF.
  QString readBack(const reports::Document& document) {
    const QString pdf = tables.dir.filePath("list.pdf");
    QString error;
    EXPECT_TRUE(reports::writePdf(document, pdf, error)) << error.toStdString();
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(pdftotext.waitForFinished(30000));
    return QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
  }

  records::testing::CountingTables tables;
  storage::TTableDataset workers{tables.registry};
  storage::TTableDataset sources{tables.registry};
};

TEST_F(PrintedListsTest, TheWorkersListNumbersTheWorkersCountsThemAndPrintsNoPassword) {
  workers.Last();
  const QString text = readBack(buildWorkersList(workers, kCzech, kPrinted));
  EXPECT_TRUE(text.contains(QStringLiteral("VÝPIS DATABÁZE ZAMĚSTNANCŮ"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Příjmení a jméno Podpis / heslo Správce")));
  // In the order of the name index: the bytes of the table's code page, where Č follows N.
  EXPECT_TRUE(text.contains(QStringLiteral("1. Novák true")));
  EXPECT_TRUE(text.contains(QStringLiteral("2. Černá false")));
  EXPECT_TRUE(text.contains(QStringLiteral("Celkem evidováno pracovníků: 2")));
  EXPECT_TRUE(text.contains(QStringLiteral("Vytištěno: 09.12.2026 10:05:07")) ||
              text.contains(QStringLiteral("Vytištěno: 9.12.2026 10:05:07")));
  EXPECT_FALSE(text.contains(QStringLiteral("tajne")));
  EXPECT_EQ(workers.FieldByName("JMENO").AsString(), "Černá") << "the table stays where it was";
}

TEST_F(PrintedListsTest, TheSourcesListAndTheListingWithItsSums) {
  const QString sourcesText = readBack(buildSourcesList(sources, kCzech));
  EXPECT_TRUE(sourcesText.contains(QStringLiteral("ZDROJE MINCÍ")));
  EXPECT_TRUE(sourcesText.contains(QStringLiteral("zdroj umístnění typ/značka poznámka")));
  EXPECT_TRUE(sourcesText.contains(QStringLiteral("Automat 1 Hala A u vchodu")));
  EXPECT_TRUE(sourcesText.contains(QStringLiteral("Strana 1")));

  records::testing::addCounting(tables.counting, {true, QDate(2026, 12, 1), "Novák", "Automat 1", 100.4, 50});
  records::testing::addCounting(tables.counting, {true, QDate(2026, 12, 2), "Černá", "Automat 2", 30, 0.5});
  const QString listing = readBack(buildListingReport(tables.counting, kCzech, kPrinted));
  EXPECT_TRUE(listing.contains(QStringLiteral("Výpis počítání zdrojů mincí")));
  EXPECT_TRUE(listing.contains(QStringLiteral("počty kusů mincí pro hodnoty:")));
  EXPECT_TRUE(listing.contains(QStringLiteral("Automat 1 Novák 100,40 50,00")));
  EXPECT_TRUE(listing.contains(QStringLiteral("Celkem: 130,40 50,50 180,90 0,00"))) << listing.toStdString();
  EXPECT_TRUE(listing.contains(QStringLiteral("Stránka: 1")));
}

// Totals of tens of millions with their decimals, a numeric date, five-digit piece counts and a
// note: every figure is printed whole, the note on a line of its own, and a figure wider than
// its column (an inventory of hundreds of billions) is printed smaller, never cut.
TEST_F(PrintedListsTest, TheListingPrintsRealisticFiguresWhole) {
  for (const auto& [day, coins, banknotes, note] :
       {std::tuple{13, 17158838.5, 620672.8, "po opravě automatu"}, std::tuple{14, 17158838.5, 620672.81, ""}}) {
    records::testing::addCounting(tables.counting,
                                  {true, QDate(2026, 12, day), "Svobodová", "Automat 12", coins, banknotes});
    tables.counting.Edit();
    tables.counting.FieldByName("P6").setAsFloat(37297);
    tables.counting.FieldByName("POZNAMKA").setAsString(note);
    tables.counting.Post();
  }
  const QString listing = readBack(buildListingReport(tables.counting, kCzech, kPrinted));
  EXPECT_FALSE(listing.contains(QStringLiteral("…"))) << listing.toStdString();
  EXPECT_TRUE(
      listing.contains(QStringLiteral("13.12.2026 Automat 12 Svobodová 17158838,50 620672,80 620672,80 0,00 0 0 "
                                      "0 0 0 37297 po opravě automatu 14.12.2026")))
      << listing.toStdString();
  EXPECT_TRUE(listing.contains(QStringLiteral("Celkem: 34317677,00 1241345,61 35559022,61 0,00")))
      << listing.toStdString();

  tables.counting.Edit();
  tables.counting.FieldByName("INVENTURA").setAsFloat(123456789012.34);
  tables.counting.Post();
  const QString huge = readBack(buildListingReport(tables.counting, kCzech, kPrinted));
  EXPECT_FALSE(huge.contains(QStringLiteral("…"))) << huge.toStdString();
  EXPECT_TRUE(huge.contains(QStringLiteral("35559022,61 123456789012,34"))) << huge.toStdString();
}

}  // namespace
}  // namespace zoren::reports
