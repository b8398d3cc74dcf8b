// The layout every report shares: bands down columns and pages, headers and footers.
#include "reports/band_flow.h"
#include "tests/reports/kept_pages.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace zoren::reports {
namespace {

TextStyle plain() { return {}; }

// A band of `height` mm holding one text, `label`, across its width.
Band labelled(const QString& label, double height, double width) {
  Band band;
  band.heightMm = height;
  band.text(QRectF(0, 0, width, height), label, plain());
  return band;
}

// Where each text of the document stands: page index and its box.
struct Placed {
  std::size_t page;
  QRectF rect;
};

std::map<QString, std::vector<Placed>> placements(const Document& document) {
  std::map<QString, std::vector<Placed>> found;
  for (std::size_t page = 0; page < document.pages.size(); ++page) {
    for (const Item& item : document.pages[page].items) {
      if (const auto* text = std::get_if<TextItem>(&item)) found[text->text].push_back({page, text->rect});
    }
  }
  return found;
}

// A page of 100 × 100 mm with 10 mm margins: 80 mm of printable height.
PageFrame smallFrame(int columns) {
  PageFrame frame;
  frame.format = PageFormat{QStringLiteral("test"), {100, 100}, {10, 10, 10, 10}};
  frame.columns = columns;
  frame.columnGapMm = 4;
  frame.pageHeader = [](double width, const PageInfo& page) {
    return labelled(QStringLiteral("header %1").arg(page.number), 10, width);
  };
  frame.title = [](double width) { return labelled(QStringLiteral("title"), 10, width); };
  frame.columnHeader = [](double width) { return labelled(QStringLiteral("column"), 5, width); };
  frame.pageFooterHeightMm = 5;
  frame.pageFooter = [](double width, const PageInfo& page) {
    return labelled(QStringLiteral("page %1 of %2").arg(page.number).arg(page.count), 5, width);
  };
  return frame;
}

TEST(BandFlow, FillsColumnsThenPagesAndNeverCutsABand) {
  BandFlow flow(smallFrame(2));
  EXPECT_DOUBLE_EQ(flow.columnWidth(), 38);  // (80 − 4) / 2
  for (int band = 0; band < 11; ++band)
    flow.place(labelled(QStringLiteral("band %1").arg(band), 20, flow.columnWidth()));
  const Document document = flow.finish(QStringLiteral("test"));
  const auto placed = placements(document);

  // First page: header and title, then the column headers from 30 mm; the 50 mm above the footer
  // (at 85 mm) take two 20 mm bands per column. Later pages have no title: three bands a column.
  ASSERT_EQ(document.pages.size(), 3u);
  const std::pair<QString, Placed> expected[] = {
      {QStringLiteral("band 0"), {0, QRectF(10, 35, 38, 20)}},  {QStringLiteral("band 1"), {0, QRectF(10, 55, 38, 20)}},
      {QStringLiteral("band 2"), {0, QRectF(52, 35, 38, 20)}},  {QStringLiteral("band 4"), {1, QRectF(10, 25, 38, 20)}},
      {QStringLiteral("band 6"), {1, QRectF(10, 65, 38, 20)}},  {QStringLiteral("band 7"), {1, QRectF(52, 25, 38, 20)}},
      {QStringLiteral("band 10"), {2, QRectF(10, 25, 38, 20)}},
  };
  for (const auto& [label, where] : expected) {
    ASSERT_EQ(placed.at(label).size(), 1u) << label.toStdString();
    EXPECT_EQ(placed.at(label)[0].page, where.page) << label.toStdString();
    EXPECT_EQ(placed.at(label)[0].rect, where.rect) << label.toStdString();
  }
  EXPECT_EQ(placed.at(QStringLiteral("title")).size(), 1u);
  EXPECT_EQ(placed.at(QStringLiteral("column")).size(), 5u);  // two columns on two pages, one on the last
  for (int page = 1; page <= 3; ++page) {
    const auto& footer = placed.at(QStringLiteral("page %1 of 3").arg(page));
    ASSERT_EQ(footer.size(), 1u);
    EXPECT_EQ(footer[0].rect, QRectF(10, 85, 80, 5));
    EXPECT_EQ(placed.at(QStringLiteral("header %1").arg(page))[0].page, std::size_t(page - 1));
  }
}

TEST(BandFlow, BreaksPagesOnlyAfterBodyAndHonoursFirstAndLastPageOptions) {
  PageFrame frame = smallFrame(1);
  frame.pageHeaderOnFirstPage = false;
  frame.pageFooterOnLastPage = false;
  BandFlow flow(frame);
  flow.breakPage();  // nothing on the page yet: no empty page
  EXPECT_TRUE(flow.bodyEmpty());
  flow.place(labelled(QStringLiteral("a"), 10, flow.columnWidth()));
  flow.breakPage();
  flow.place(labelled(QStringLiteral("b"), 200, flow.columnWidth()));  // taller than a page: placed, not lost
  const Document document = flow.finish(QStringLiteral("test"));
  const auto placed = placements(document);
  ASSERT_EQ(document.pages.size(), 2u);
  EXPECT_EQ(placed.at(QStringLiteral("a"))[0].page, 0u);
  EXPECT_EQ(placed.at(QStringLiteral("a"))[0].rect.top(), 25);  // title and column header, no page header
  EXPECT_EQ(placed.at(QStringLiteral("b"))[0].page, 1u);
  EXPECT_FALSE(placed.contains(QStringLiteral("header 1")));
  EXPECT_TRUE(placed.contains(QStringLiteral("header 2")));
  EXPECT_TRUE(placed.contains(QStringLiteral("page 1 of 2")));
  EXPECT_FALSE(placed.contains(QStringLiteral("page 2 of 2")));
}

// A flow with a sink hands each page on, footer included, as soon as the body moves on to the
// next page, so that it holds one page at a time; the pages are those a flow that keeps them
// makes (footers that print no page count).
TEST(BandFlow, HandsEachPageToItsSinkWhenTheNextBegins) {
  PageFrame frame = smallFrame(2);
  frame.pageFooter = [](double width, const PageInfo& page) {
    return labelled(QStringLiteral("page %1").arg(page.number), 5, width);
  };
  frame.pageFooterOnLastPage = false;
  BandFlow kept(frame);
  testing::KeptPages sink;
  BandFlow streamed(frame, QStringLiteral("test"), sink);
  std::vector<std::size_t> handedOn;
  for (int band = 0; band < 11; ++band) {
    const Band placed = labelled(QStringLiteral("band %1").arg(band), 20, kept.columnWidth());
    kept.place(placed);
    streamed.place(placed);
    handedOn.push_back(sink.pages.size());
  }
  // Bands 4 and 10 begin the second and the third page (FillsColumnsThenPagesAndNeverCutsABand).
  EXPECT_EQ(handedOn, (std::vector<std::size_t>{0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2}));
  EXPECT_EQ(streamed.finishToSink(), 3);
  const Document document = kept.finish(QStringLiteral("test"));
  EXPECT_EQ(sink.begun, 1);
  EXPECT_EQ(sink.title, QStringLiteral("test"));
  EXPECT_EQ(sink.format, document.format);
  ASSERT_EQ(sink.pages.size(), 3u);
  EXPECT_EQ(sink.pages, document.pages);
  EXPECT_TRUE(placements(Document{{}, {}, sink.pages}).contains(QStringLiteral("page 2")));
  EXPECT_FALSE(placements(Document{{}, {}, sink.pages}).contains(QStringLiteral("page 3")));
}

}  // namespace
}  // namespace zoren::reports
