#include "reports/report_preview_window.h"

#include "reports/report_renderer.h"
#include "ui/fonts.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

namespace zoren::reports {
namespace {

QString askWithFileDialog(QWidget* parent, const QString& suggestedName) {
  return QFileDialog::getSaveFileName(parent, QStringLiteral("Uložit jako PDF"), QDir::home().filePath(suggestedName),
                                      QStringLiteral("PDF (*.pdf)"));
}

}  // namespace

QtReportPreview::QtReportPreview(QWidget* parent, PdfPathQuestion askPdfPath)
    : parent_(parent), askPdfPath_(askPdfPath ? std::move(askPdfPath) : PdfPathQuestion(askWithFileDialog)) {}

void QtReportPreview::preview(const Document& document) {
  ui::installFontSubstitutes();
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(document.title);
  printer.setFullPage(true);
  printer.setPageLayout(
      QPageLayout(QPageSize(document.format.sizeMm, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF()));

  QPrintPreviewDialog dialog(&printer, parent_);
  dialog.setObjectName(QStringLiteral("preview"));
  dialog.setWindowTitle(document.title);
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                   [&document](QPrinter* target) { paintDocument(document, *target); });
  if (auto* tools = dialog.findChild<QToolBar*>()) {
    tools->addSeparator();
    QAction* save = tools->addAction(QStringLiteral("Uložit jako PDF"));
    save->setObjectName(QString::fromLatin1(kSavePdfAction));
    save->setToolTip(QStringLiteral("Uložit sestavu jako soubor PDF"));
    QObject::connect(save, &QAction::triggered, &dialog, [this, &dialog, &document] { savePdf(dialog, document); });
  }
  if (opened_) QTimer::singleShot(0, &dialog, [this, &dialog] { opened_(dialog); });
  // Most of the screen: a page is tall, and the console runs full screen behind the preview.
  if (const QScreen* screen = parent_ != nullptr ? parent_->screen() : QGuiApplication::primaryScreen()) {
    dialog.resize(screen->availableGeometry().size() * 0.9);
  }
  dialog.exec();
}

void QtReportPreview::savePdf(QPrintPreviewDialog& dialog, const Document& document) {
  QString path = askPdfPath_(&dialog, document.title + QStringLiteral(".pdf"));
  if (path.isEmpty()) return;
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
  QString error;
  if (!writePdf(document, path, error)) QMessageBox::warning(&dialog, document.title, error);
}

}  // namespace zoren::reports
