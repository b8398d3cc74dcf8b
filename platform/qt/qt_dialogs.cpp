/*
 * Shows one modal QMessageBox per call, its title and icon chosen by the kind of message, framed
 * by DialogFrame and kept above other windows, and turns the clicked button into the answer.
 */
#include "platform/qt/qt_dialogs.h"

#include "platform/qt/dialog_frame.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace zoren::platform {
namespace {

QMessageBox::Icon boxIcon(DialogIcon icon) {
  switch (icon) {
    case DialogIcon::Information: return QMessageBox::Information;
    case DialogIcon::Warning: return QMessageBox::Warning;
    case DialogIcon::Error: return QMessageBox::Critical;
    case DialogIcon::Confirmation: return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

QString boxTitle(DialogIcon icon) {
  switch (icon) {
    case DialogIcon::Information: return QStringLiteral("Informace");
    case DialogIcon::Warning: return QStringLiteral("Upozornění");
    case DialogIcon::Error: return QStringLiteral("Chyba");
    case DialogIcon::Confirmation: return QStringLiteral("Potvrzení");
  }
  return {};
}

}  // namespace

DialogAnswer QtDialogs::show(DialogIcon icon, const QString& text, DialogButtons buttons) {
  // Turns the console's "\r" line breaks into the "\n" that QMessageBox breaks lines at.
  QMessageBox box(boxIcon(icon), boxTitle(icon), QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')),
                  QMessageBox::NoButton, QApplication::activeWindow());
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  // A message box has only its close button, which answers as its escape button does.
  DialogFrame::install(box, CaptionButtons::Close);
  if (buttons == DialogButtons::Ok) {
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
    // The answer is Ok however the box was closed.
    return DialogAnswer::Ok;
  }
  QPushButton* yes = box.addButton(QStringLiteral("Ano"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QStringLiteral("Ne"), QMessageBox::NoRole);
  box.setDefaultButton(yes);
  // Makes Escape and the caption's close button both answer No.
  box.setEscapeButton(no);
  box.exec();
  return box.clickedButton() == yes ? DialogAnswer::Yes : DialogAnswer::No;
}

}  // namespace zoren::platform
