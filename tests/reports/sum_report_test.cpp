// The sum report over the counting table in ZDROJ order: which records count, the groups and
// their sums, and how the bands fall on pages.
#include "reports/number_mask.h"
#include "reports/sum_report.h"
#include "tests/reports/counting_table.h"
#include "tests/reports/kept_pages.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace zoren::reports::testing {
namespace {

const QLocale kCzech(QLocale::Czech, QLocale::CzechRepublic);
const QDateTime kPrinted(QDate(2026, 6, 1), QTime(8, 0));

Row counted(const char* source, QDate collected, qint32 sum, qint32 banknotes = 0, bool correct = true) {
  Row row;
  row.source = QString::fromUtf8(source);
  row.collected = collected;
  row.sum = sum;
  row.banknotes = banknotes;
  row.correct = correct;
  return row;
}

SumReportOptions may(bool detail = false) {
  SumReportOptions options;
  options.from = QDate(2026, 5, 1);
  options.to = QDate(2026, 5, 31);
  options.detail = detail;
  return options;
}

std::vector<const TextItem*> texts(const Page& page) {
  std::vector<const TextItem*> found;
  for (const Item& item : page.items) {
    if (const auto* text = std::get_if<TextItem>(&item)) found.push_back(text);
  }
  return found;
}

int countTexts(const Document& document, const std::function<bool(const TextItem&)>& wanted) {
  int count = 0;
  for (const Page& page : document.pages) {
    for (const TextItem* text : texts(page)) count += wanted(*text) ? 1 : 0;
  }
  return count;
}

struct SumCase {
  const char* name;
  std::vector<Row> rows;
  std::vector<std::pair<QString, qint64>> groups;  // source, crowns
  qint64 coins;
  qint64 banknotes;
  int detailLines;
};

TEST(SumReport, CountsTheCorrectCountingsOfTheIntervalPerSource) {
  // clang-format off
  const SumCase cases[] = {
      {"both ends of the interval are included",
       {counted("Automat 1", {2026, 4, 30}, 1000), counted("Automat 1", {2026, 5, 1}, 100, 20),
        counted("Automat 1", {2026, 5, 31}, 200, 30), counted("Automat 1", {2026, 6, 1}, 4000)},
       {{QStringLiteral("Automat 1"), 350}}, 300, 50, 2},
      {"a source with only wrong countings prints a zero sum",
       {counted("Automat 1", {2026, 5, 5}, 100), counted("Bufet", {2026, 5, 5}, 70, 0, false),
        counted("Bufet", {2026, 5, 6}, 80, 5, false)},
       {{QStringLiteral("Automat 1"), 100}, {QStringLiteral("Bufet"), 0}}, 100, 0, 1},
      {"sources group in index order, count sheets form their own group",
       {counted("Čerpací stanice", {2026, 5, 3}, 10), counted("Automat 2", {2026, 5, 3}, 20),
        countSheetRow({2026, 5, 15}, {}), counted("Automat 2", {2026, 5, 20}, 30, 1),
        counted("Čerpací stanice", {2026, 7, 1}, 500)},
       // The index orders by the stored bytes (code page 852): "Č" comes after the ASCII letters.
       {{QStringLiteral("Automat 2"), 51}, {QStringLiteral("DENOMINATIONAL BREAK"), 0},
        {QStringLiteral("Čerpací stanice"), 10}},
       60, 1, 3},
      {"a source met only outside the interval still gets its footer",
       {counted("Automat 1", {2025, 5, 3}, 10)}, {{QStringLiteral("Automat 1"), 0}}, 0, 0, 0},
  };
  // clang-format on
  for (const SumCase& c : cases) {
    SCOPED_TRACE(c.name);
    CountingTable table;
    for (const Row& row : c.rows) table.add(row);
    table.table.setIndexName("ZDROJ");
    for (const bool detail : {false, true}) {
      SCOPED_TRACE(detail ? "with detail" : "without detail");
      const std::optional<SumReport> report = buildSumReport(table.table, may(detail), kCzech, kPrinted);
      ASSERT_TRUE(report);
      std::vector<std::pair<QString, qint64>> groups;
      for (const SourceSum& sum : report->totals.sources) groups.emplace_back(sum.source, sum.cents / 100);
      EXPECT_EQ(groups, c.groups);
      EXPECT_EQ(report->totals.coinCents, c.coins * 100);
      EXPECT_EQ(report->totals.banknoteCents, c.banknotes * 100);
      // Each footer prints its source once; detail lines are three texts of 6 points each.
      for (const auto& [source, crowns] : c.groups) {
        EXPECT_EQ(countTexts(report->document, [&](const TextItem& t) { return t.text == source; }), 1)
            << source.toStdString();
      }
      EXPECT_EQ(countTexts(report->document, [](const TextItem& t) { return t.style.pointSize == 6; }),
                detail ? 3 * c.detailLines : 0);
    }
  }
}

TEST(SumReport, PrintsTheTitleTheFootersAndTheSummaryWithTheMasks) {
  CountingTable table;
  table.add(counted("Automat 1", {2026, 5, 1}, 1234, 150));
  table.add(counted("Bufet", {2026, 5, 2}, 70, 0, false));
  table.table.setIndexName("ZDROJ");
  const std::optional<SumReport> report = buildSumReport(table.table, may(true), kCzech, kPrinted);
  ASSERT_TRUE(report);
  ASSERT_EQ(report->document.pages.size(), 1u);
  EXPECT_EQ(report->document.format.paperName, QStringLiteral("Letter"));
  std::map<QString, int> shown;
  for (const TextItem* text : texts(report->document.pages[0])) ++shown[text->text];
  for (const char* expected :
       {"Součet počítání dle jednotlivých automatů v období od:1.5 2026 do:31.5 2026", "automat", "spočítáno",
        "1 384,00 Kč", "0 000,00 Kč", "1234,00 Kč", "150,00 Kč", "v období bylo spočítáno:", "mincí", "1 234,00 Kč",
        "bankovek", "0 150,00 Kč", "celkem", "Vytištěno: 01.06.2026 8:00:00", "Stránka: 1", "01.05.2026"}) {
    EXPECT_GE(shown[QString::fromUtf8(expected)], 1) << expected;
  }
}

TEST(SumReport, AnEmptyTablePrintsNothing) {
  CountingTable table;
  EXPECT_FALSE(buildSumReport(table.table, may(), kCzech, kPrinted));
}

// Every band lies whole inside the body or the footer zone of its page, and every page has its
// footer with its number.
void expectWholeBandsAndFooters(const Document& document) {
  const QRectF printable = document.format.printableMm();
  for (std::size_t index = 0; index < document.pages.size(); ++index) {
    SCOPED_TRACE(index);
    int footers = 0;
    for (const TextItem* text : texts(document.pages[index])) {
      EXPECT_TRUE(printable.contains(text->rect)) << text->text.toStdString();
      if (text->text == QStringLiteral("Stránka: %1").arg(index + 1)) ++footers;
    }
    EXPECT_EQ(footers, 1);
  }
}

TEST(SumReport, RunsOverPagesWithoutCuttingABand) {
  CountingTable table;
  constexpr int kSources = 110;
  for (int source = 0; source < kSources; ++source) {
    table.add(counted(QStringLiteral("Automat %1").arg(source, 3, 10, QLatin1Char('0')).toUtf8().constData(),
                      {2026, 5, 10}, source + 1));
  }
  table.table.setIndexName("ZDROJ");

  const std::optional<SumReport> oneColumn = buildSumReport(table.table, may(), kCzech, kPrinted);
  ASSERT_TRUE(oneColumn);
  EXPECT_EQ(oneColumn->document.pages.size(), 3u);
  expectWholeBandsAndFooters(oneColumn->document);
  // The footer of a source prints its name and its sum side by side: never apart on two pages.
  for (const Page& page : oneColumn->document.pages) {
    for (const TextItem* name : texts(page)) {
      if (!name->text.startsWith(QStringLiteral("Automat "))) continue;
      const int number = name->text.mid(8).toInt();
      const QString sum = formatMasked(number + 1, kSumMask, QLatin1Char(','));
      const auto sameRow = [&](const TextItem* other) {
        return other->text == sum && other->rect.top() == name->rect.top();
      };
      const auto all = texts(page);
      EXPECT_TRUE(std::any_of(all.begin(), all.end(), sameRow)) << name->text.toStdString();
    }
  }
  EXPECT_EQ(
      countTexts(oneColumn->document, [](const TextItem& t) { return t.text.startsWith(QStringLiteral("Automat ")); }),
      kSources);

  SumReportOptions columns = may();
  columns.columns = 3;
  const std::optional<SumReport> threeColumns = buildSumReport(table.table, columns, kCzech, kPrinted);
  ASSERT_TRUE(threeColumns);
  EXPECT_EQ(threeColumns->document.pages.size(), 1u);
  expectWholeBandsAndFooters(threeColumns->document);
  EXPECT_EQ(countTexts(threeColumns->document, [](const TextItem& t) { return t.text == QStringLiteral("automat"); }),
            3);

  SumReportOptions pagePerSource = may();
  pagePerSource.pagePerSource = true;
  const std::optional<SumReport> perSource = buildSumReport(table.table, pagePerSource, kCzech, kPrinted);
  ASSERT_TRUE(perSource);
  EXPECT_EQ(perSource->document.pages.size(), std::size_t{kSources});
  expectWholeBandsAndFooters(perSource->document);
}

TEST(SumReport, AGroupOpenedByAWrongCountingStartsNoNewPage) {
  CountingTable table;
  table.add(counted("Automat 1", {2026, 5, 10}, 10));
  table.add(counted("Automat 2", {2026, 5, 10}, 20, 0, false));  // first of its group: wrong
  table.add(counted("Automat 2", {2026, 5, 11}, 30));
  table.add(counted("Automat 3", {2026, 5, 10}, 40));
  table.table.setIndexName("ZDROJ");
  SumReportOptions options = may();
  options.pagePerSource = true;
  const std::optional<SumReport> report = buildSumReport(table.table, options, kCzech, kPrinted);
  ASSERT_TRUE(report);
  EXPECT_EQ(report->document.pages.size(), 2u);  // Automat 1 and 2 share the first page
}

// The report over a table in index order reads the records in file order and takes the order from
// the index; it must give what walking the rows in index order gives (here forced by a filter that
// takes every row): sources whose keys tie (the index ignores case) interleaved by record number,
// a deleted record, a counting without a date, count sheets, groups opened by a wrong counting.
TEST(SumReport, ReadingInFileOrderGivesWhatWalkingTheRowsGives) {
  CountingTable table;
  table.add(counted("Bufet", {2026, 5, 2}, 70, 0, false));
  table.add(counted("Automat 1", {2026, 5, 1}, 100, 10));
  table.add(counted("AUTOMAT 1", {2026, 5, 3}, 200));
  table.add(counted("Automat 1", {2026, 5, 4}, 300, 30));
  table.add(countSheetRow({2026, 5, 15}, {}));
  table.add(counted("Bufet", {2026, 5, 5}, 80, 8));
  table.add(counted("Bufet", QDate(), 90));
  table.add(counted("Čerpací stanice", {2026, 6, 1}, 500));
  table.add(counted("Bufet", {2026, 5, 6}, 40));
  table.table.setIndexName("ZDROJ");
  ASSERT_TRUE(table.table.Locate("ZORENSUMA", {storage::FieldValue{40.0}}));
  table.table.Delete();

  const auto textsOf = [](const Document& document) {
    std::vector<std::vector<QString>> pages;
    for (const Page& page : document.pages) {
      pages.emplace_back();
      for (const TextItem* text : texts(page)) pages.back().push_back(text->text);
    }
    return pages;
  };
  for (const bool detail : {false, true}) {
    SCOPED_TRACE(detail ? "with detail" : "without detail");
    table.table.First();
    const storage::TBookmark before = table.table.GetBookmark();
    const std::optional<SumReport> read = buildSumReport(table.table, may(detail), kCzech, kPrinted);
    EXPECT_EQ(table.table.GetBookmark(), before) << "read beside the table's rows, which stay where they were";
    table.table.OnFilterRecord = [](storage::TDataSet&, bool& accept) { accept = true; };
    table.table.setFiltered(true);
    const std::optional<SumReport> walked = buildSumReport(table.table, may(detail), kCzech, kPrinted);
    table.table.setFiltered(false);
    ASSERT_TRUE(read && walked);
    std::vector<std::pair<QString, qint64>> readGroups;
    std::vector<std::pair<QString, qint64>> walkedGroups;
    for (const SourceSum& sum : read->totals.sources) readGroups.emplace_back(sum.source, sum.cents);
    for (const SourceSum& sum : walked->totals.sources) walkedGroups.emplace_back(sum.source, sum.cents);
    EXPECT_EQ(readGroups, walkedGroups);
    EXPECT_EQ(readGroups.size(), 6u) << "Automat 1 and AUTOMAT 1 interleave: three groups";
    EXPECT_EQ(read->totals.coinCents, walked->totals.coinCents);
    EXPECT_EQ(read->totals.banknoteCents, walked->totals.banknoteCents);
    EXPECT_EQ(textsOf(read->document), textsOf(walked->document));
  }
}

// zoren-report streams the report: each page goes on as the next begins. The pages handed on are
// the pages of the document the console previews, in the same order, for every layout and for both
// ways of reading the table (in file order beside the index, and row by row, forced by a filter).
TEST(SumReport, StreamedPagesAreTheDocumentsPages) {
  CountingTable table;
  for (int source = 0; source < 40; ++source) {
    const QString name = QStringLiteral("Automat %1").arg(source, 2, 10, QLatin1Char('0'));
    if (source % 9 == 4) table.add(counted(name.toUtf8().constData(), {2026, 5, 2}, 5, 0, false));
    for (int day = 1; day <= 6; ++day) {
      table.add(counted(name.toUtf8().constData(), {2026, 5, day * 5}, 100 * source + day, day % 2 == 0 ? 50 : 0));
    }
    if (source % 10 == 0) table.add(countSheetRow({2026, 5, 3 + source / 10}, {}));
  }
  table.table.setIndexName("ZDROJ");
  SumReportOptions detail = may(true);
  SumReportOptions columns = may(true);
  columns.columns = 3;
  SumReportOptions perSource = may(true);
  perSource.pagePerSource = true;
  const std::pair<const char*, SumReportOptions> layouts[] = {
      {"without detail", may()}, {"detail", detail}, {"three columns", columns}, {"page per source", perSource}};
  for (const bool filtered : {false, true}) {
    table.table.OnFilterRecord = [](storage::TDataSet&, bool& accept) { accept = true; };
    table.table.setFiltered(filtered);
    for (const auto& [name, options] : layouts) {
      SCOPED_TRACE(std::string(name) + (filtered ? ", row by row" : ", in file order"));
      const std::optional<SumReport> kept = buildSumReport(table.table, options, kCzech, kPrinted);
      KeptPages streamed;
      const std::optional<SumReportTotals> totals = streamSumReport(table.table, options, kCzech, kPrinted, streamed);
      ASSERT_TRUE(kept && totals);
      EXPECT_GE(kept->document.pages.size(), options.detail ? 2u : 1u);
      EXPECT_EQ(streamed.begun, 1);
      EXPECT_EQ(streamed.title, kept->document.title);
      EXPECT_EQ(streamed.format, kept->document.format);
      ASSERT_EQ(streamed.pages.size(), kept->document.pages.size());
      for (std::size_t page = 0; page < streamed.pages.size(); ++page) {
        EXPECT_EQ(streamed.pages[page], kept->document.pages[page]) << "page " << page + 1;
      }
      EXPECT_EQ(totals->coinCents, kept->totals.coinCents);
      EXPECT_EQ(totals->banknoteCents, kept->totals.banknoteCents);
      EXPECT_EQ(totals->sources.size(), kept->totals.sources.size());
    }
  }
  table.table.setFiltered(false);

  CountingTable empty;
  empty.table.setIndexName("ZDROJ");
  KeptPages nothing;
  EXPECT_FALSE(streamSumReport(empty.table, may(true), kCzech, kPrinted, nothing));
  EXPECT_EQ(nothing.begun, 0);
  EXPECT_TRUE(nothing.pages.empty());
}

}  // namespace
}  // namespace zoren::reports::testing
