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
#include <QString>

class QPagedPaintDevice;
class QPainter;

namespace zoren::reports {

// Draws page `pageIndex` of `document` with `painter`, whose device coordinates are `dotsPerMm`
// device pixels per millimetre with the origin at the paper's top-left corner.
void drawPage(QPainter& painter, const Document& document, std::size_t pageIndex, double dotsPerMm);

// Draws every page of `document` on `device` (one device page each). The device's page layout
// must already be the document's paper with the origin at its corner (full page).
void paintDocument(const Document& document, QPagedPaintDevice& device);

// Writes `document` as a PDF file at `path`. False with a message in Czech when the file cannot be
// written.
bool writePdf(const Document& document, const QString& path, QString& error);

// Page `pageIndex` as a white image at `dpi` dots per inch.
QImage renderPage(const Document& document, std::size_t pageIndex, double dpi);

}  // namespace zoren::reports
