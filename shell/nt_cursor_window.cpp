#include "shell/nt_cursor_window.h"

#include "shell/nt_cursor.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>

#include <cmath>
#include <numbers>

namespace zoren::shell {
namespace {

// Frame `frame` (1 … 12): a ring of twelve spokes, the spoke at `frame` o'clock darkest and the
// ones behind it fading.
QCursor spinnerFrame(int frame) {
  constexpr int kSize = TNTCursor::kSize;
  constexpr int kSpokes = 12;
  QPixmap picture(kSize, kSize);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(kSize / 2.0, kSize / 2.0);
  for (int spoke = 0; spoke < kSpokes; ++spoke) {
    const int behind = (frame - 1 - spoke + kSpokes) % kSpokes;
    const int alpha = 255 - behind * 200 / kSpokes;
    const double angle = spoke * 2.0 * std::numbers::pi / kSpokes;
    const QPointF direction(std::sin(angle), -std::cos(angle));
    painter.setPen(QPen(QColor(0, 0, 0, alpha), 3.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(direction * 6.0, direction * 13.0);
    painter.setPen(QPen(QColor(255, 255, 255, alpha / 2), 1.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(direction * 6.5, direction * 12.5);
  }
  painter.end();
  return QCursor(picture, kSize / 2, kSize / 2);
}

}  // namespace

TNTCursor::TNTCursor(NTCursor& logic, QObject* parent) : QObject(parent), logic_(logic) {
  setObjectName(QStringLiteral("NTCursor"));
  for (int frame = 1; frame <= NTCursor::kFrames; ++frame)
    frames_.at(static_cast<std::size_t>(frame - 1)) = spinnerFrame(frame);
  subscription_ = logic_.subscribe([this] { render(); });
  render();
}

TNTCursor::~TNTCursor() {
  if (shown_ != 0) QGuiApplication::restoreOverrideCursor();
}

void TNTCursor::render() {
  const int frame = logic_.frame();
  if (frame == shown_) return;
  if (frame == 0) {
    QGuiApplication::restoreOverrideCursor();
  } else if (shown_ == 0) {
    QGuiApplication::setOverrideCursor(frameCursor(frame));
  } else {
    QGuiApplication::changeOverrideCursor(frameCursor(frame));
  }
  shown_ = frame;
}

}  // namespace zoren::shell
