/*
 * Draws a caption bar and border for a frameless top-level window, as a child widget of that
 * window. The constructor makes the window frameless, reserves margins for the bar and border,
 * builds the title and optional close button, and installs itself as the window's event filter.
 * From then on the filter keeps the bar's place, its title and the border in step with the window,
 * and the mouse handlers move the window when the bar is dragged.
 */
#include "platform/qt/dialog_frame.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <QWindow>
#include <qdrawutil.h>

namespace zoren::platform {

// Allocated with new and parented to the window, which deletes it; the caller gets only a
// reference.
DialogFrame& DialogFrame::install(QWidget& window, CaptionButtons buttons) { return *new DialogFrame(window, buttons); }

DialogFrame::DialogFrame(QWidget& window, CaptionButtons buttons) : QWidget(&window), window_(window) {
  setObjectName(QStringLiteral("DialogFrameCaption"));
  window_.setWindowFlags(window_.windowFlags() | Qt::FramelessWindowHint);
  // Reserves the border on every side and the caption above it, so the window's layout starts
  // below the bar: the top margin is 3 + 22 = 25 pixels.
  window_.setContentsMargins(kBorder, kBorder + kCaptionHeight, kBorder, kBorder);

  setAutoFillBackground(true);
  QPalette colours = palette();
  // The bar takes the active highlight colours whatever state the window is in.
  colours.setColor(QPalette::Window, palette().color(QPalette::Active, QPalette::Highlight));
  colours.setColor(QPalette::WindowText, palette().color(QPalette::Active, QPalette::HighlightedText));
  setPalette(colours);

  title_ = new QLabel(window_.windowTitle(), this);
  title_->setObjectName(QStringLiteral("DialogFrameTitle"));
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 0, 2, 0);
  row->addWidget(title_, 1);
  if (buttons == CaptionButtons::Close) {
    close_ = new QToolButton(this);
    close_->setObjectName(QStringLiteral("DialogFrameClose"));
    close_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, this));
    close_->setToolTip(QStringLiteral("Zavřít"));
    close_->setFocusPolicy(Qt::NoFocus);
    close_->setFixedSize(kCaptionHeight - 4, kCaptionHeight - 4);
    // Asks the window to close, as a frame's close button would; the window's close handling still
    // decides.
    connect(close_, &QToolButton::clicked, this, [this] { window_.close(); });
    row->addWidget(close_);
  }
  window_.installEventFilter(this);
  placeOnWindow();
}

QString DialogFrame::caption() const { return title_->text(); }

bool DialogFrame::hasCloseButton() const { return close_ != nullptr; }

bool DialogFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &window_) return false;
  switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Show: placeOnWindow(); break;
    case QEvent::WindowTitleChange: title_->setText(window_.windowTitle()); break;
    // Runs before the window's own paint handler, which still runs because the filter returns
    // false.
    case QEvent::Paint: paintBorder(); break;
    case QEvent::WindowStateChange:
      // A modal window that a window manager minimised all the same comes straight back, so the
      // console is never left blank behind it.
      if (window_.isMinimized()) window_.setWindowState(window_.windowState() & ~Qt::WindowMinimized);
      break;
    default: break;
  }
  return false;
}

void DialogFrame::placeOnWindow() {
  // For example, a window 300 pixels wide gets a bar at (3, 3) that is 294 by 22.
  setGeometry(kBorder, kBorder, window_.width() - 2 * kBorder, kCaptionHeight);
  raise();
}

void DialogFrame::paintBorder() {
  QPainter painter(&window_);
  qDrawWinPanel(&painter, window_.rect(), window_.palette(), false);
}

void DialogFrame::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // The window manager moves the window where it can; elsewhere the frame follows the mouse.
  if (window_.windowHandle() != nullptr && window_.windowHandle()->startSystemMove()) return;
  // Offset of the press from the window's corner, so that moving keeps the window at that same
  // offset from the mouse.
  grabbedAt_ = event->globalPosition().toPoint() - window_.pos();
}

void DialogFrame::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons().testFlag(Qt::LeftButton)) window_.move(event->globalPosition().toPoint() - grabbedAt_);
}

}  // namespace zoren::platform
