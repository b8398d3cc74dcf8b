// Laying bands out on pages: the layout every report of the console shares.
//
// A report is a run of bands (strips of the page's or a column's width with items placed inside
// them). The flow puts the page header at the top of every page (or only where asked), the title
// below it on the first page, and the column header at the top of every column; the body bands
// (group headers and footers, detail lines, the summary) run down the current column, then the
// next column, then a new page. A band is never cut: one that does not fit the rest of a column
// moves on whole. The page footer sits at the bottom of every page.
//
// A flow either keeps its pages and lays the footers out last, when the page count is known (so
// that they can print "page n of m"), or hands each page to a PageSink as soon as the body moves
// on to the next page, footer included: then it holds one page, however long the report runs.
#pragma once

#include "reports/document.h"

#include <functional>

namespace zoren::reports {

// A horizontal strip. Items are placed relative to the band's top-left corner.
struct Band {
  double heightMm = 0;
  std::vector<Item> items;

  Band& text(const QRectF& rect, const QString& text, const TextStyle& style, Align align = Align::Left,
             bool framed = false);
  // A number or a date: drawn smaller rather than shortened when wider than its box.
  Band& figure(const QRectF& rect, const QString& text, const TextStyle& style, Align align = Align::Right);
  Band& line(QPointF from, QPointF to, double widthMm = 0.25);
  Band& area(const QRectF& rect, std::optional<int> grey, bool framed);
};

// Where a page stands in the document, for headers and footers.
struct PageInfo {
  int number = 1;  // 1-based
  int count = 0;   // known to the footers of a flow that keeps its pages; 0 for headers and for a flow
                   // that hands its pages on, which lay out a page before the count is known
};

// The bands that frame the body. Each builder gets the width it is laid out in (the printable
// width, or a column's width for the column header); an empty builder prints nothing.
struct PageFrame {
  PageFormat format;
  int columns = 1;  // the body runs in 1 … 3 columns
  double columnGapMm = 4;
  std::function<Band(double width, const PageInfo&)> pageHeader;
  bool pageHeaderOnFirstPage = true;
  std::function<Band(double width)> title;  // first page only, below the page header
  std::function<Band(double columnWidth)> columnHeader;
  double pageFooterHeightMm = 0;
  std::function<Band(double width, const PageInfo&)> pageFooter;
  bool pageFooterOnLastPage = true;
};

class BandFlow {
 public:
  // Keeps every page until finish().
  explicit BandFlow(PageFrame frame);
  // Hands every page to `sink` (its title `title`) as soon as the next one begins, the last one at
  // finishToSink(). The sink hears nothing until the first page is finished.
  BandFlow(PageFrame frame, const QString& title, PageSink& sink);

  // The width a body band is laid out in.
  [[nodiscard]] double columnWidth() const { return columnWidth_; }

  // Puts a body band into the current column; a band that does not fit the rest of the column goes
  // whole to the next column or page. A band taller than an empty column is placed and cut there.
  void place(const Band& band);
  // The next band starts on a new page, unless the current page holds no body band yet.
  void breakPage();
  [[nodiscard]] bool bodyEmpty() const { return !bodyPlaced_; }

  // A flow that keeps its pages: the finished document, page headers and footers with their
  // numbers and the page count.
  [[nodiscard]] Document finish(const QString& title);
  // A flow with a sink: hands it the last page; the number of pages handed to it.
  int finishToSink();

 private:
  void startPage();
  void startColumn();
  void put(const Band& band, double x);
  void addFooter(Page& page, const PageInfo& info, bool last) const;
  void handOnCurrentPage(bool last);

  PageFrame frame_;
  double columnWidth_;
  QString title_;             // of a flow with a sink
  PageSink* sink_ = nullptr;  // null: the pages are kept
  std::vector<Page> pages_;   // every page so far, or with a sink the one being filled
  int pageCount_ = 0;
  int column_ = 0;
  double bodyTop_ = 0;
  double y_ = 0;
  bool bodyPlaced_ = false;        // on the current page
  bool columnBodyPlaced_ = false;  // in the current column
};

// Report pixels (96 per inch) to millimetres.
constexpr double pixelsToMm(double pixels) { return pixels * 25.4 / 96.0; }

}  // namespace zoren::reports
