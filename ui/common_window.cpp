#include "ui/common_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace zoren::ui {

QString shownText(const QString& text) {
  QString shown = text;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

void centreOnScreen(QWidget& window) {
  const QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  QRect frame = window.frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  window.move(frame.topLeft());
}

bool followVisibility(QWidget& window, bool visible, Modality modality) {
  if (visible == window.isVisible()) return false;
  if (!visible) {
    window.hide();
    return false;
  }
  window.setWindowModality(modality == Modality::ApplicationModal ? Qt::ApplicationModal : Qt::NonModal);
  window.show();
  window.activateWindow();
  return true;
}

}  // namespace zoren::ui
