// The one renderer of report documents: it draws pages with QPainter on any paint device (a
// printer, the preview's printer, a PDF writer, an image), so what is previewed, printed and saved
// is the same drawing.
//
// Fonts: documents name the faces reports are designed with ("Arial", "Arial Narrow", "Arial
// Black"); where those are missing the metric-compatible Liberation faces stand in for them
// (ui/fonts.h).
// PDFs embed the faces they use, so Czech text prints right on any computer.
#pragma once

#include "reports/document.h"

#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QString>

#include <memory>

class QPagedPaintDevice;
class QPdfWriter;

namespace zoren::reports {

// Draws `page` with `painter`, whose device coordinates are `dotsPerMm` device pixels per
// millimetre with the origin at the paper's top-left corner.
void drawPage(QPainter& painter, const Page& page, double dotsPerMm);

// Draws every page of `document` on `device` (one device page each). The device's page layout
// must already be the document's paper with the origin at its corner (full page).
void paintDocument(const Document& document, QPagedPaintDevice& device);

// A PDF file written page by page as the pages come: each page is drawn into the file and let go,
// so a report of any length is written holding one page. The file is written beside its place and
// moved there whole by commit(); without a commit (a report that failed or printed nothing) the
// place is left as it was.
class PdfPageWriter final : public PageSink {
 public:
  explicit PdfPageWriter(const QString& path);
  ~PdfPageWriter() override;
  PdfPageWriter(const PdfPageWriter&) = delete;
  PdfPageWriter& operator=(const PdfPageWriter&) = delete;

  // False with a message in Czech when the file cannot be created.
  bool open(QString& error);
  void begin(const QString& title, const PageFormat& format) override;
  void add(const Page& page) override;
  // Ends the PDF and puts it in its place. False with a message in Czech when it cannot be
  // written (the disk full, for example).
  bool commit(QString& error);
  [[nodiscard]] int pageCount() const { return pages_; }

 private:
  [[nodiscard]] QString failure() const;

  QSaveFile file_;
  std::unique_ptr<QPdfWriter> writer_;
  QPainter painter_;
  int pages_ = 0;
};

// Writes `document` as a PDF file at `path`. False with a message in Czech when the file cannot be
// written.
bool writePdf(const Document& document, const QString& path, QString& error);

// Page `pageIndex` as a white image at `dpi` dots per inch.
QImage renderPage(const Document& document, std::size_t pageIndex, double dpi);

}  // namespace zoren::reports
