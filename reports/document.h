// The document model of a report: what is drawn on each page, computed by the report logic and
// drawn by the renderer (report_renderer.h) on a printer, a preview, a PDF or an image.
//
// Every position and size is in millimetres from the top-left corner of the paper. A document
// holds only what is drawn (texts, lines, areas), never the records it was computed from, so its
// size follows the pages, not the table.
#pragma once

#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace zoren::reports {

// Paper and margins.
struct PageFormat {
  QString paperName;  // "A4", "Letter"
  QSizeF sizeMm;
  QMarginsF marginsMm;

  [[nodiscard]] QRectF printableMm() const {
    return QRectF(QPointF(marginsMm.left(), marginsMm.top()),
                  QPointF(sizeMm.width() - marginsMm.right(), sizeMm.height() - marginsMm.bottom()));
  }
  // A4 portrait and US Letter portrait with the same margin on every side.
  static PageFormat a4(double marginMm) { return {QStringLiteral("A4"), {210.0, 297.0}, uniform(marginMm)}; }
  static PageFormat letter(double marginMm) { return {QStringLiteral("Letter"), {215.9, 279.4}, uniform(marginMm)}; }
  bool operator==(const PageFormat&) const = default;

 private:
  static QMarginsF uniform(double mm) { return {mm, mm, mm, mm}; }
};

// Colours as 0xRRGGBB.
inline constexpr std::uint32_t kBlack = 0x000000;
inline constexpr std::uint32_t kNavy = 0x000080;

// The face of a text. Families are the ones reports are designed with ("Arial", "Arial Black",
// "Arial Narrow"); the renderer substitutes metric-compatible free faces where those are missing.
struct TextStyle {
  QString family = QStringLiteral("Arial");
  double pointSize = 10;
  bool bold = false;
  bool underline = false;
  std::uint32_t colour = kBlack;

  bool operator==(const TextStyle&) const = default;
};

// `points` of `family`, one of the faces above.
TextStyle face(const QString& family, double points, bool bold = false, std::uint32_t colour = kBlack);
// `points` of Arial, the reports' usual face.
TextStyle arial(double points, bool bold = false, std::uint32_t colour = kBlack);

enum class Align { Left, Center, Right };

// A text in its box: one line, vertically centred, shortened with "…" when it is wider than the box.
// A figure (a number, a date) is never shortened: wider than its box, it is drawn smaller.
struct TextItem {
  QRectF rect;
  QString text;
  TextStyle style;
  Align align = Align::Left;
  bool framed = false;  // a thin frame around the box
  bool figure = false;  // drawn smaller rather than shortened

  bool operator==(const TextItem&) const = default;
};

struct LineItem {
  QPointF from;
  QPointF to;
  double widthMm = 0.25;

  bool operator==(const LineItem&) const = default;
};

// A rectangle filled grey (0 black … 255 white) and/or framed.
struct AreaItem {
  QRectF rect;
  std::optional<int> grey;
  bool framed = false;

  bool operator==(const AreaItem&) const = default;
};

using Item = std::variant<TextItem, LineItem, AreaItem>;

// The item moved by `offset`.
Item moved(const Item& item, QPointF offset);

struct Page {
  std::vector<Item> items;

  bool operator==(const Page&) const = default;
};

struct Document {
  QString title;  // the preview's caption and the PDF's title
  PageFormat format;
  std::vector<Page> pages;
};

// Where a report's pages go one at a time, in order, as they are finished: a report handed to a
// sink holds one page, however many it prints (the PDF writer of report_renderer.h draws each
// page and lets it go).
class PageSink {
 public:
  virtual ~PageSink() = default;
  // Once, before the first page: the document's title and paper.
  virtual void begin(const QString& title, const PageFormat& format) = 0;
  // The next page, finished (headers and footers included).
  virtual void add(const Page& page) = 0;
};

}  // namespace zoren::reports
