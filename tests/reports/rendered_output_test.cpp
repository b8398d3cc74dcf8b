// Reports rendered for real: PDFs written by the renderer and read back with poppler's tools, and
// the pictures of the README (ZOREN_PICTURES_DIR=docs/pictures writes them there).
#include "reports/count_sheet_document.h"
#include "reports/report_renderer.h"
#include "reports/sum_report.h"
#include "tests/reports/counting_table.h"
#include "tests/reports/rendered_output.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

namespace zoren::reports::testing {
namespace {

const QLocale kCzech(QLocale::Czech, QLocale::CzechRepublic);
const QDateTime kPrinted(QDate(2026, 6, 1), QTime(8, 15, 30));

CountSheetRecord sampleSheet() {
  CountSheetRecord sheet;
  sheet.savedOn = QDate(2026, 6, 1);
  sheet.periodStart = QDate(2026, 4, 30);
  sheet.worker = QStringLiteral("Jiří Dvořák");
  sheet.pieces = {1450, 2300, 812, 499, 260, 501};
  sheet.coinValues = {1, 2, 5, 10, 20, 50};
  sheet.packageSizes = {1000, 1000, 1000, 500, 500, 500};
  return sheet;
}

Document sampleCountSheet() {
  return countSheetDocument(
      sampleSheet(),
      {QStringLiteral("Mincovna Žďár, s. r. o."), QStringLiteral("123-456789/0800"), QStringLiteral("Kč")}, kCzech,
      kPrinted);
}

// A counting table of `sources` sources with three countings each, in ZDROJ order.
void fillSampleTable(CountingTable& table, int sources) {
  const QStringList names = {QStringLiteral("Čerpací stanice"), QStringLiteral("Bufet U Řeky"),
                             QStringLiteral("Kavárna Šťastná")};
  for (int source = 0; source < sources; ++source) {
    for (int day = 1; day <= 3; ++day) {
      Row row;
      row.source =
          source < names.size() ? names[source] : QStringLiteral("Zdroj %1").arg(source, 3, 10, QLatin1Char('0'));
      row.collected = QDate(2026, 5, day * 7);
      row.sum = 1000 * (source + 1) + day;
      row.banknotes = day == 2 ? 500 : 0;
      table.add(row);
    }
  }
  table.table.setIndexName("ZDROJ");
}

SumReportOptions sampleOptions(bool detail, int columns) {
  SumReportOptions options;
  options.from = QDate(2026, 5, 1);
  options.to = QDate(2026, 5, 31);
  options.detail = detail;
  options.columns = columns;
  return options;
}

// A sum report over `sources` sources with three countings each.
Document sampleSumReport(int sources, bool detail, int columns) {
  CountingTable table;
  fillSampleTable(table, sources);
  return buildSumReport(table.table, sampleOptions(detail, columns), kCzech, kPrinted)->document;
}

QString writtenPdf(const QTemporaryDir& folder, const Document& document, const char* name) {
  const QString path = folder.filePath(QString::fromLatin1(name));
  QString error;
  EXPECT_TRUE(writePdf(document, path, error)) << error.toStdString();
  return path;
}

TEST(RenderedOutput, CountSheetPdfHoldsTheTableInCzech) {
  QTemporaryDir folder;
  const QString path = writtenPdf(folder, sampleCountSheet(), "vycetka.pdf");
  EXPECT_EQ(pdfPages(path), 1);
  const QString text = pdfText(path);
  for (const char* expected :
       {"Předávací protokol mincí", "Firma:", "Mincovna Žďár, s. r. o.", "Číslo účtu:", "123-456789/0800",
        "Dne:", "01.06.2026", "mince", "počet mincí / hodnota", "v balení", "poč. balení", "1450 / 1450 Kč", "1000 ks",
        "Celkem:", "Sestavil:", "Jiří Dvořák", "Vytištěna: 01.06.2026 8:15:30"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
  }
  // Every face is embedded, so the Czech letters print on any computer.
  const QStringList fonts = pdfFonts(path);
  ASSERT_FALSE(fonts.isEmpty());
  for (const QString& font : fonts) {
    EXPECT_TRUE(font.contains(QStringLiteral(" yes "))) << font.toStdString();
    EXPECT_TRUE(font.contains(QStringLiteral("Liberation")) || font.contains(QStringLiteral("Arial")))
        << font.toStdString();
  }
}

TEST(RenderedOutput, SumReportPdfRunsOverThreePagesWithFooters) {
  QTemporaryDir folder;
  const QString path = writtenPdf(folder, sampleSumReport(34, true, 1), "soucty.pdf");
  EXPECT_EQ(pdfPages(path), 3);
  const QString text = pdfText(path);
  for (const char* expected :
       {"Součet počítání dle jednotlivých automatů v období od:1.5 2026 do:31.5 2026", "automat", "spočítáno",
        "Čerpací stanice", "3 506,00 Kč", "Bufet U Řeky", "Kavárna Šťastná", "v období bylo spočítáno:", "mincí",
        "bankovek", "celkem", "Stránka: 1", "Stránka: 2", "Stránka: 3", "Vytištěno: 01.06.2026 8:15:30"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
  }
  // pdftotext separates pages with a form feed: each page has its footer.
  const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
  ASSERT_GE(pages.size(), 3);
  for (int page = 0; page < 3; ++page) {
    EXPECT_TRUE(pages[page].contains(QStringLiteral("Stránka: %1").arg(page + 1))) << page;
    EXPECT_TRUE(pages[page].contains(QStringLiteral("Vytištěno:"))) << page;
  }
}

// zoren-report draws each page into the PDF as the report hands it on: the file reads page by page
// as the one written from the whole document the console previews.
TEST(RenderedOutput, AStreamedSumReportPdfReadsAsTheDocumentsPageByPage) {
  CountingTable table;
  fillSampleTable(table, 60);
  QTemporaryDir folder;
  const SumReportOptions options = sampleOptions(true, 1);
  const Document document = buildSumReport(table.table, options, kCzech, kPrinted)->document;
  const QString kept = writtenPdf(folder, document, "kept.pdf");
  const QString streamed = folder.filePath(QStringLiteral("streamed.pdf"));
  PdfPageWriter pdf(streamed);
  QString error;
  ASSERT_TRUE(pdf.open(error)) << error.toStdString();
  ASSERT_TRUE(streamSumReport(table.table, options, kCzech, kPrinted, pdf));
  ASSERT_TRUE(pdf.commit(error)) << error.toStdString();

  const int pages = static_cast<int>(document.pages.size());
  EXPECT_GE(pages, 3);
  EXPECT_EQ(pdf.pageCount(), pages);
  EXPECT_EQ(pdfPages(streamed), pages);
  const QStringList keptPages = pdfText(kept).split(QLatin1Char('\f'));
  const QStringList streamedPages = pdfText(streamed).split(QLatin1Char('\f'));
  ASSERT_EQ(streamedPages.size(), keptPages.size());
  for (qsizetype page = 0; page < keptPages.size(); ++page) {
    EXPECT_EQ(streamedPages[page], keptPages[page]) << "page " << page + 1;
  }
  EXPECT_TRUE(streamedPages[pages - 1].contains(QStringLiteral("Stránka: %1").arg(pages)));
  const QString title = QStringLiteral("Title:           ") + kSumReportTitle;
  EXPECT_TRUE(runTool(QStringLiteral("pdfinfo"), {streamed}).contains(title));
}

TEST(RenderedOutput, AFileThatCannotBeWrittenIsReported) {
  QString error;
  EXPECT_FALSE(writePdf(sampleCountSheet(), QStringLiteral("/nonexistent-folder/vycetka.pdf"), error));
  EXPECT_TRUE(error.contains(QStringLiteral("/nonexistent-folder/vycetka.pdf"))) << error.toStdString();
}

TEST(RenderedOutput, PagesRenderAsPictures) {
  const Document sheet = sampleCountSheet();
  const QImage image = renderPage(sheet, 0, 100);
  EXPECT_EQ(image.width(), qRound(210 / 25.4 * 100));
  // Something dark is drawn where the title sits, nothing in the left margin.
  const auto darkIn = [&image](QRect area) {
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    }
    return dark;
  };
  EXPECT_GT(darkIn(QRect(200, 40, 420, 60)), 500);
  EXPECT_EQ(darkIn(QRect(0, 0, 30, image.height())), 0);

  const QByteArray pictures = qgetenv("ZOREN_PICTURES_DIR");
  if (pictures.isEmpty()) return;
  const QDir dir(QString::fromLocal8Bit(pictures));
  EXPECT_TRUE(renderPage(sheet, 0, 80).save(dir.filePath(QStringLiteral("count_sheet.png"))));
  EXPECT_TRUE(renderPage(sampleSumReport(30, true, 3), 0, 80).save(dir.filePath(QStringLiteral("sum_report.png"))));
}

}  // namespace
}  // namespace zoren::reports::testing
