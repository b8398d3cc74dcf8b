// The print preview on screen: Qt's print preview (page navigation, zoom, page set-up, print
// through the system's print dialog) with one more tool button, "Uložit jako PDF", which saves the
// report as a PDF file chosen in a file dialog ("*.pdf"). The preview is modal: `preview` returns
// when it is closed.
#pragma once

#include "reports/report_preview.h"

#include <QString>

#include <functional>

class QPrintPreviewDialog;
class QWidget;

namespace zoren::reports {

class QtReportPreview final : public ReportPreview {
 public:
  // Asks where to save the PDF; an empty answer saves nothing.
  using PdfPathQuestion = std::function<QString(QWidget* parent, const QString& suggestedName)>;

  // `parent` (may be null) owns the preview while it is open.
  explicit QtReportPreview(QWidget* parent, PdfPathQuestion askPdfPath = {});

  void preview(const Document& document) override;

  // Called with the preview once it is open (for tests and pictures).
  void onOpened(std::function<void(QPrintPreviewDialog&)> listener) { opened_ = std::move(listener); }

  // The object name of the save button's action.
  static constexpr const char* kSavePdfAction = "ulozitPdf";

 private:
  void savePdf(QPrintPreviewDialog& dialog, const Document& document);

  QWidget* parent_;
  PdfPathQuestion askPdfPath_;
  std::function<void(QPrintPreviewDialog&)> opened_;
};

}  // namespace zoren::reports
