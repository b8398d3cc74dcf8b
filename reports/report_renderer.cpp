#include "reports/report_renderer.h"

#include "ui/fonts.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace zoren::reports {
namespace {

constexpr int kPdfResolution = 1200;
// A figure made smaller is made a little smaller still, so that rounding of the face's size never
// leaves it wider than its box.
constexpr double kFigureFitMargin = 0.97;

QRectF toDevice(const QRectF& mm, double dotsPerMm) {
  return {mm.left() * dotsPerMm, mm.top() * dotsPerMm, mm.width() * dotsPerMm, mm.height() * dotsPerMm};
}

QFont fontOf(const TextStyle& style) {
  QFont font(style.family);
  font.setPointSizeF(style.pointSize);
  font.setBold(style.bold || style.family == QLatin1String("Arial Black"));
  if (style.family == QLatin1String("Arial Black")) font.setWeight(QFont::Black);
  font.setUnderline(style.underline);
  return font;
}

Qt::Alignment alignmentOf(Align align) {
  switch (align) {
    case Align::Left: return Qt::AlignLeft | Qt::AlignVCenter;
    case Align::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
    case Align::Right: return Qt::AlignRight | Qt::AlignVCenter;
  }
  return Qt::AlignLeft | Qt::AlignVCenter;
}

QPen penOf(double widthMm, double dotsPerMm) {
  QPen pen(Qt::black);
  pen.setWidthF(std::max(1.0, widthMm * dotsPerMm));
  return pen;
}

void draw(QPainter& painter, const TextItem& item, double dotsPerMm) {
  const QRectF box = toDevice(item.rect, dotsPerMm);
  if (item.framed) {
    painter.setPen(penOf(0.2, dotsPerMm));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
  }
  // A framed text keeps a small inner margin; text wider than its box is shortened with "…", a
  // figure is drawn smaller until it fits.
  const double inset = item.framed ? 0.8 * dotsPerMm : 0;
  const QRectF inner = box.adjusted(inset, 0, -inset, 0);
  QFont font = fontOf(item.style);
  QString shown = item.text;
  const double width = QFontMetricsF(font, painter.device()).horizontalAdvance(item.text);
  if (item.figure && width > inner.width()) {
    font.setPointSizeF(item.style.pointSize * inner.width() / width * kFigureFitMargin);
  } else if (!item.figure) {
    shown = QFontMetricsF(font, painter.device()).elidedText(item.text, Qt::ElideRight, inner.width() + 0.5);
  }
  painter.setFont(font);
  painter.setPen(QColor::fromRgb(item.style.colour));
  painter.drawText(inner, static_cast<int>(alignmentOf(item.align) | Qt::TextSingleLine), shown);
}

void draw(QPainter& painter, const LineItem& item, double dotsPerMm) {
  painter.setPen(penOf(item.widthMm, dotsPerMm));
  painter.drawLine(item.from * dotsPerMm, item.to * dotsPerMm);
}

void draw(QPainter& painter, const AreaItem& item, double dotsPerMm) {
  painter.setPen(item.framed ? penOf(0.2, dotsPerMm) : QPen(Qt::NoPen));
  painter.setBrush(item.grey ? QBrush(QColor(*item.grey, *item.grey, *item.grey)) : QBrush(Qt::NoBrush));
  painter.drawRect(toDevice(item.rect, dotsPerMm));
}

}  // namespace

void drawPage(QPainter& painter, const Page& page, double dotsPerMm) {
  ui::installFontSubstitutes();
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  for (const Item& item : page.items) {
    std::visit([&](const auto& shape) { draw(painter, shape, dotsPerMm); }, item);
  }
  painter.restore();
}

void paintDocument(const Document& document, QPagedPaintDevice& device) {
  QPainter painter(&device);
  const double dotsPerMm = device.logicalDpiX() / 25.4;
  for (std::size_t page = 0; page < document.pages.size(); ++page) {
    if (page > 0) device.newPage();
    drawPage(painter, document.pages[page], dotsPerMm);
  }
}

PdfPageWriter::PdfPageWriter(const QString& path) : file_(path) {}

// Ends the painting before the file goes, so that a file never committed is dropped whole.
PdfPageWriter::~PdfPageWriter() {
  if (painter_.isActive()) painter_.end();
}

QString PdfPageWriter::failure() const {
  return QStringLiteral("Soubor PDF %1 nelze zapsat: %2")
      .arg(QFileInfo(file_.fileName()).absoluteFilePath(), file_.errorString());
}

bool PdfPageWriter::open(QString& error) {
  if (file_.open(QIODevice::WriteOnly)) return true;
  error = failure();
  return false;
}

void PdfPageWriter::begin(const QString& title, const PageFormat& format) {
  writer_ = std::make_unique<QPdfWriter>(&file_);
  writer_->setResolution(kPdfResolution);
  writer_->setTitle(title);
  writer_->setCreator(QStringLiteral("ZOREN"));
  writer_->setPageLayout(
      QPageLayout(QPageSize(format.sizeMm, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF()));
  painter_.begin(writer_.get());
}

void PdfPageWriter::add(const Page& page) {
  if (pages_ > 0) writer_->newPage();
  drawPage(painter_, page, writer_->logicalDpiX() / 25.4);
  ++pages_;
}

bool PdfPageWriter::commit(QString& error) {
  if (painter_.isActive()) painter_.end();
  writer_.reset();
  if (file_.commit()) return true;
  error = failure();
  return false;
}

bool writePdf(const Document& document, const QString& path, QString& error) {
  PdfPageWriter writer(path);
  if (!writer.open(error)) return false;
  writer.begin(document.title, document.format);
  for (const Page& page : document.pages) writer.add(page);
  return writer.commit(error);
}

QImage renderPage(const Document& document, std::size_t pageIndex, double dpi) {
  const double dotsPerMm = dpi / 25.4;
  QImage image(qRound(document.format.sizeMm.width() * dotsPerMm), qRound(document.format.sizeMm.height() * dotsPerMm),
               QImage::Format_RGB32);
  image.setDotsPerMeterX(qRound(dotsPerMm * 1000));
  image.setDotsPerMeterY(qRound(dotsPerMm * 1000));
  image.fill(Qt::white);
  QPainter painter(&image);
  drawPage(painter, document.pages.at(pageIndex), dotsPerMm);
  return image;
}

}  // namespace zoren::reports
