#include "counting/stopka_window.h"

#include "counting/form1.h"
#include "counting/stopka.h"
#include "ui/common_window.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace zoren::counting {
namespace {

using ui::arialBold;

using ui::shownText;

constexpr int kSideColumnWidth = 128;
constexpr int kOuterMargin = 6;
constexpr int kColumnSpacing = 6;
constexpr int kSmallestHeadlinePixels = 12;
constexpr int kWrongButtonHeight = 40;
const QColor kActionRed(Qt::red);
const QColor kActionBlue(Qt::blue);

// The picture above "Chybné počítání": a stack of coins with a warning sign.
QPixmap promptPicture() {
  constexpr int kWidth = 100;
  constexpr int kHeight = 60;
  QPixmap picture(kWidth, kHeight);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor gold(212, 175, 55);
  painter.setPen(QPen(gold.darker(160), 1));
  for (int coin = 0; coin < 6; ++coin) {
    const QRectF face(4, 42 - coin * 7, 44, 12);
    painter.setBrush(gold.darker(115));
    painter.drawRect(QRectF(face.left(), face.center().y(), face.width(), 5));
    painter.drawEllipse(face.translated(0, 5));
    painter.setBrush(gold);
    painter.drawEllipse(face);
  }
  QPainterPath sign;
  sign.moveTo(76, 14);
  sign.lineTo(98, 56);
  sign.lineTo(54, 56);
  sign.closeSubpath();
  painter.setPen(QPen(Qt::black, 1.5));
  painter.setBrush(QColor(255, 210, 0));
  painter.drawPath(sign);
  painter.setFont(arialBold(24));
  painter.drawText(QRectF(56, 24, 40, 32), Qt::AlignCenter, QStringLiteral("!"));
  return picture;
}

QLabel* centredLabel(const char* name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  label->setTextFormat(Qt::PlainText);
  return label;
}

QPushButton* promptButton(const char* name, const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(shownText(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setFocusPolicy(Qt::NoFocus);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  return button;
}

}  // namespace

Tstopka::Tstopka(Form1& counting, QWidget* parent) : QFrame(parent), counting_(counting) {
  setObjectName(QStringLiteral("stopka"));
  // Laid over the main window as a part of it: a click on the main window cannot push it behind,
  // whatever a window manager does with a full-screen window. Alone (in a test) it is a
  // borderless window of its own.
  if (parent == nullptr) setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setAutoFillBackground(true);  // over the main window nothing of it may shine through
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(2);

  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("Image1"));
  picture->setPixmap(promptPicture());
  picture->setAlignment(Qt::AlignCenter);
  picture->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  auto* wrong = promptButton("BitBtn2", QStringLiteral("Chybné počítání"), this);
  wrong->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  wrong->setFixedHeight(kWrongButtonHeight);
  auto* left = new QVBoxLayout;
  left->addWidget(picture, 1);
  left->addWidget(wrong);

  cosedeje_ = centredLabel("cosedeje", this);
  cosedeje_->setFont(arialBold(kHeadlinePixels));
  duvod_ = centredLabel("duvod", this);
  duvod_->setFont(arialBold(0));
  akce_ = centredLabel("akce", this);
  akce_->setFont(arialBold(kActionPixels));
  akce_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  auto* centre = new QVBoxLayout;
  centre->setSpacing(2);
  centre->addWidget(cosedeje_);
  centre->addWidget(duvod_);
  centre->addWidget(akce_, 1);

  auto* continueButton = promptButton("LMDButton1", QStringLiteral("Pokračovat\r\n- spustit motor\r\nF5"), this);
  auto* countedButton = promptButton("LMDButton2", QStringLiteral("Mince jsou\r\nspočítány\r\nF8"), this);
  auto* right = new QVBoxLayout;
  right->addWidget(continueButton);
  right->addWidget(countedButton);

  auto* sideLeft = new QWidget(this);
  sideLeft->setLayout(left);
  sideLeft->setFixedWidth(kSideColumnWidth);
  left->setContentsMargins(0, 0, 0, 0);
  auto* sideRight = new QWidget(this);
  sideRight->setLayout(right);
  sideRight->setFixedWidth(kSideColumnWidth);
  right->setContentsMargins(0, 0, 0, 0);
  right->setSpacing(4);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(kOuterMargin, 4, kOuterMargin, 4);
  layout->setSpacing(kColumnSpacing);
  layout->addWidget(sideLeft);
  layout->addLayout(centre, 1);
  layout->addWidget(sideRight);
  // The logic decides the height; the content never stretches the window beyond it.
  layout->setSizeConstraint(QLayout::SetNoConstraint);

  connect(wrong, &QPushButton::clicked, this, [this] { counting_.wrongCountingClick(); });
  connect(continueButton, &QPushButton::clicked, this, [this] { counting_.continueClick(); });
  connect(countedButton, &QPushButton::clicked, this, [this] { counting_.coinsCountedClick(); });

  resize(Stopka::kDesignWidth, Stopka::kDesignHeight);
  hide();  // a part of the main window would otherwise show with it
  subscription_ = counting_.stopPrompt().subscribe([this] { render(); });
  render();
}

void Tstopka::closeEvent(QCloseEvent* event) {
  // Closing the prompt however it is closed runs its close handling, which hides the window.
  event->ignore();
  if (counting_.stopPrompt().visible()) counting_.closeStopPrompt();
}

void Tstopka::fitHeadline(int promptWidth) {
  // The centre column: the prompt less both side columns and the margins and spacing between.
  const int room = promptWidth - 2 * kSideColumnWidth - 2 * kOuterMargin - 2 * kColumnSpacing;
  int pixels = kHeadlinePixels;
  QFont font = arialBold(pixels);
  while (pixels > kSmallestHeadlinePixels && QFontMetrics(font).horizontalAdvance(cosedeje_->text()) > room) {
    font = arialBold(--pixels);
  }
  cosedeje_->setFont(font);
}

void Tstopka::render() {
  const Stopka& prompt = counting_.stopPrompt();
  cosedeje_->setText(shownText(prompt.cosedeje()));
  fitHeadline(prompt.width());
  duvod_->setText(shownText(prompt.duvod()));
  akce_->setText(shownText(prompt.akce()));
  QPalette colours = akce_->palette();
  colours.setColor(QPalette::WindowText, prompt.akceColour() == ActionColour::Red ? kActionRed : kActionBlue);
  akce_->setPalette(colours);
  // The prompt's place is on the screen; over the main window it is placed in the window's terms.
  const QPoint screenPlace(prompt.left(), prompt.top());
  const QPoint place = isWindow() ? screenPlace : parentWidget()->mapFromGlobal(screenPlace);
  setGeometry(QRect(place, QSize(prompt.width(), prompt.height())));
  ui::followVisibility(*this, prompt.visible(), ui::Modality::Modeless);
  if (isVisible()) raise();
}

}  // namespace zoren::counting
