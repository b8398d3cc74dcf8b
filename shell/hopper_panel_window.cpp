#include "shell/hopper_panel_window.h"

#include "counting/form1.h"
#include "ui/common_window.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace zoren::shell {
namespace {

using ui::arialBold;

constexpr int kValuePixels = 40;
constexpr int kCapacityPixels = 16;
constexpr int kCaptionPixels = 14;
const QColor kFillGreen(0, 170, 0);

QString channelName(settings::Channel channel, const char* suffix) {
  const QChar letter = QChar::fromLatin1(static_cast<char>(settings::letterOf(channel) - 'A' + 'a'));
  return QString(4, letter) + QString::fromLatin1(suffix);
}

QLabel* centredLabel(const QString& name, const QString& hint, int pixels, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setToolTip(ui::shownText(hint));
  label->setAlignment(Qt::AlignCenter);
  label->setFont(arialBold(pixels));
  return label;
}

}  // namespace

FillBar::FillBar(QWidget* parent) : QWidget(parent) {
  setToolTip(ui::shownText(QStringLiteral("Stav zaplnění zásobníků.\r\nPočet mincí v zásobníku.")));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void FillBar::showFill(int position, const QString& caption) {
  position = std::clamp(position, 0, 100);
  if (position == position_ && caption == caption_) return;
  position_ = position;
  caption_ = caption;
  update();
}

void FillBar::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const QRect frame = rect().adjusted(0, 0, -1, -1);
  painter.fillRect(frame, palette().color(QPalette::Base));
  const int filled = frame.height() * position_ / 100;
  painter.fillRect(QRect(frame.left(), frame.bottom() - filled + 1, frame.width(), filled), kFillGreen);
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawRect(frame);
  painter.setPen(palette().color(QPalette::Text));
  painter.setFont(arialBold(kCaptionPixels));
  painter.drawText(frame, Qt::AlignCenter, caption_);
}

HopperPanel::HopperPanel(int panelNumber, settings::Channel channel, QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("Panel%1").arg(panelNumber));
  setFrameShape(QFrame::Panel);
  setLineWidth(3);
  setAutoFillBackground(true);
  value_ = centredLabel(channelName(channel, "vaha"), QStringLiteral("Váha mince\r\nv zásobníku"), kValuePixels, this);
  fill_ = new FillBar(this);
  fill_->setObjectName(channelName(channel, "plnost"));
  capacity_ = centredLabel(channelName(channel, "kos"),
                           QStringLiteral("Počet mincí,\r\nkterý se vejde\r\ndo zásobníku"), kCapacityPixels, this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(value_);
  layout->addWidget(fill_, 1, Qt::AlignHCenter);
  layout->addWidget(capacity_);
}

void HopperPanel::render(const counting::HopperDisplay& display) {
  if (value_->text() != display.value) value_->setText(display.value);
  QPalette shades = value_->palette();
  shades.setColor(QPalette::WindowText, display.valueInTextColour ? palette().color(QPalette::WindowText)
                                                                  : palette().color(QPalette::Window));
  value_->setPalette(shades);
  fill_->showFill(display.fillPosition, display.fillCaption);
  if (capacity_->text() != display.capacity) capacity_->setText(display.capacity);
  setFrameShadow(display.raised ? QFrame::Raised : QFrame::Sunken);
}

}  // namespace zoren::shell
