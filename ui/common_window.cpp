#include "ui/common_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace zoren::ui {
namespace {

// A child of the window that holds a subscription; the window destroys it with its children.
class SubscriptionKeeper final : public QObject {
 public:
  SubscriptionKeeper(platform::Subscription subscription, QObject& window)
      : QObject(&window), subscription_(std::move(subscription)) {}

 private:
  platform::Subscription subscription_;
};

}  // namespace

void keepWhileAlive(QObject& window, platform::Subscription subscription) {
  new SubscriptionKeeper(std::move(subscription), window);
}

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
