#include "reports/band_flow.h"

#include <algorithm>

namespace zoren::reports {

Band& Band::text(const QRectF& rect, const QString& text, const TextStyle& style, Align align, bool framed) {
  items.emplace_back(TextItem{rect, text, style, align, framed});
  return *this;
}

Band& Band::figure(const QRectF& rect, const QString& text, const TextStyle& style, Align align) {
  items.emplace_back(TextItem{rect, text, style, align, false, true});
  return *this;
}

Band& Band::line(QPointF from, QPointF to, double widthMm) {
  items.emplace_back(LineItem{from, to, widthMm});
  return *this;
}

Band& Band::area(const QRectF& rect, std::optional<int> grey, bool framed) {
  items.emplace_back(AreaItem{rect, grey, framed});
  return *this;
}

BandFlow::BandFlow(PageFrame frame) : frame_(std::move(frame)) {
  frame_.columns = std::clamp(frame_.columns, 1, 3);
  const double printable = frame_.format.printableMm().width();
  columnWidth_ = (printable - frame_.columnGapMm * (frame_.columns - 1)) / frame_.columns;
  startPage();
}

BandFlow::BandFlow(PageFrame frame, const QString& title, PageSink& sink) : BandFlow(std::move(frame)) {
  title_ = title;
  sink_ = &sink;
}

void BandFlow::put(const Band& band, double x) {
  Page& page = pages_.back();
  for (const Item& item : band.items) page.items.push_back(moved(item, QPointF(x, y_)));
  y_ += band.heightMm;
}

void BandFlow::startPage() {
  if (sink_ != nullptr) handOnCurrentPage(false);
  pages_.emplace_back();
  ++pageCount_;
  bodyPlaced_ = false;
  const QRectF printable = frame_.format.printableMm();
  y_ = printable.top();
  const bool first = pageCount_ == 1;
  if (frame_.pageHeader && (!first || frame_.pageHeaderOnFirstPage)) {
    put(frame_.pageHeader(printable.width(), PageInfo{pageCount_, 0}), printable.left());
  }
  if (first && frame_.title) put(frame_.title(printable.width()), printable.left());
  bodyTop_ = y_;
  column_ = 0;
  startColumn();
}

void BandFlow::startColumn() {
  y_ = bodyTop_;
  columnBodyPlaced_ = false;
  if (frame_.columnHeader) {
    const double x = frame_.format.printableMm().left() + column_ * (columnWidth_ + frame_.columnGapMm);
    put(frame_.columnHeader(columnWidth_), x);
  }
}

void BandFlow::place(const Band& band) {
  if (band.heightMm <= 0 && band.items.empty()) return;
  const double bottom = frame_.format.printableMm().bottom() - frame_.pageFooterHeightMm;
  if (y_ + band.heightMm > bottom + 1e-9 && columnBodyPlaced_) {
    if (++column_ < frame_.columns) {
      startColumn();
    } else {
      startPage();
    }
  }
  const double x = frame_.format.printableMm().left() + column_ * (columnWidth_ + frame_.columnGapMm);
  put(band, x);
  bodyPlaced_ = true;
  columnBodyPlaced_ = true;
}

void BandFlow::breakPage() {
  if (bodyPlaced_) startPage();
}

void BandFlow::addFooter(Page& page, const PageInfo& info, bool last) const {
  if (!frame_.pageFooter || (last && info.number > 1 && !frame_.pageFooterOnLastPage)) return;
  const QRectF printable = frame_.format.printableMm();
  const Band footer = frame_.pageFooter(printable.width(), info);
  const QPointF origin(printable.left(), printable.bottom() - frame_.pageFooterHeightMm);
  for (const Item& item : footer.items) page.items.push_back(moved(item, origin));
}

void BandFlow::handOnCurrentPage(bool last) {
  if (pages_.empty()) return;
  addFooter(pages_.back(), PageInfo{pageCount_, 0}, last);
  if (pageCount_ == 1) sink_->begin(title_, frame_.format);
  sink_->add(pages_.back());
  pages_.clear();
}

Document BandFlow::finish(const QString& title) {
  const int count = static_cast<int>(pages_.size());
  for (int index = 0; index < count; ++index) {
    addFooter(pages_[static_cast<std::size_t>(index)], PageInfo{index + 1, count}, index == count - 1);
  }
  return Document{title, frame_.format, std::move(pages_)};
}

int BandFlow::finishToSink() {
  handOnCurrentPage(true);
  return pageCount_;
}

}  // namespace zoren::reports
