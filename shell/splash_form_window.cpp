#include "shell/splash_form_window.h"

#include "ui/fonts.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace zoren::shell {
namespace {

constexpr int kPictureWidth = 1024;
constexpr int kPictureHeight = 768;

// The picture: a dark blue field with a fan of gold coins and the program's name.
QPixmap splashPicture() {
  QPixmap picture(kPictureWidth, kPictureHeight);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient field(0, 0, 0, kPictureHeight);
  field.setColorAt(0, QColor(10, 40, 90));
  field.setColorAt(1, QColor(0, 90, 110));
  painter.fillRect(picture.rect(), field);

  const QColor gold(212, 175, 55);
  const QColor silver(200, 200, 210);
  constexpr int kCoins = 6;
  for (int coin = 0; coin < kCoins; ++coin) {
    const double radius = 46 + coin * 8;
    const QPointF centre(212 + coin * 120, 430 - coin * 6);
    QRadialGradient face(centre - QPointF(radius / 3, radius / 3), radius * 1.4);
    const QColor metal = coin < 3 ? silver : gold;
    face.setColorAt(0, metal.lighter(140));
    face.setColorAt(1, metal.darker(150));
    painter.setPen(QPen(metal.darker(200), 3));
    painter.setBrush(face);
    painter.drawEllipse(centre, radius, radius);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(metal.darker(170), 2));
    painter.drawEllipse(centre, radius * 0.8, radius * 0.8);
  }

  painter.setFont(ui::arialBlack(120));
  painter.setPen(gold);
  painter.drawText(QRect(0, 90, kPictureWidth, 160), Qt::AlignCenter, QStringLiteral("ZOREN"));
  painter.setFont(ui::arial(34));
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 560, kPictureWidth, 60), Qt::AlignCenter, QStringLiteral("Třídička a počítačka mincí"));
  return picture;
}

}  // namespace

TSplashForm::TSplashForm(QWidget* parent) : QWidget(parent), picture_(splashPicture()) {
  setObjectName(QStringLiteral("SplashForm"));
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setWindowState(Qt::WindowMaximized);
}

void TSplashForm::hideWhenActive(QWidget& mainWindow) {
  mainWindow_ = &mainWindow;
  mainWindow.installEventFilter(this);
}

void TSplashForm::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.drawPixmap(rect(), picture_);
}

bool TSplashForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == mainWindow_ && event->type() == QEvent::WindowActivate) {
    hide();
    mainWindow_->removeEventFilter(this);
    mainWindow_ = nullptr;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace zoren::shell
