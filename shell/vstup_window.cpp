#include "shell/vstup_window.h"

#include "shell/vstup.h"
#include "ui/common_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace zoren::shell {
namespace {

using ui::arialBold;

const QColor kTeal(0, 128, 128);
constexpr int kWindowHeight = 120;

}  // namespace

Tvstup::Tvstup(Vstup& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
  setObjectName(QStringLiteral("vstup"));
  // No frame: no window manager can give it a minimise, maximise or close box, and its place at
  // the bottom of the screen is known before it is first shown.
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setAutoFillBackground(true);
  QPalette teal = palette();
  teal.setColor(QPalette::Window, kTeal);
  teal.setColor(QPalette::WindowText, Qt::white);
  setPalette(teal);

  workers_ = new QComboBox(this);
  workers_->setObjectName(QStringLiteral("DBLookupComboBox1"));
  workers_->setFont(arialBold(16));
  workers_->setMinimumWidth(260);
  password_ = new QLineEdit(this);
  password_->setObjectName(QStringLiteral("Edit1"));
  password_->setEchoMode(QLineEdit::Password);
  password_->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // "*"
  password_->setFont(arialBold(16));
  password_->setMinimumWidth(200);
  auto* enter = new QPushButton(QStringLiteral("Vstoupit"), this);
  enter->setObjectName(QStringLiteral("BitBtn1"));
  enter->setDefault(true);
  enter->setFont(arialBold(16));
  enter->setMinimumSize(140, 60);
  auto* exit = new QPushButton(ui::shownText(QStringLiteral("Ukončit\r\nprogram\r\nbez zálohování")), this);
  exit->setObjectName(QStringLiteral("BitBtn2"));
  exit->setAutoDefault(false);
  exit->setMinimumHeight(60);
  auto* version = new QLabel(Vstup::kVersionLabel, this);
  version->setObjectName(QStringLiteral("Label3"));

  auto* row = new QHBoxLayout;
  row->addWidget(workers_);
  row->addSpacing(16);
  row->addWidget(password_);
  row->addSpacing(16);
  row->addWidget(enter);
  row->addStretch(1);
  row->addWidget(exit);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(version);
  setFixedHeight(kWindowHeight);

  connect(workers_, &QComboBox::activated, this, [this](int index) { logic_.pickWorker(workers_->itemText(index)); });
  connect(password_, &QLineEdit::textEdited, this, [this](const QString& text) { logic_.setPassword(text); });
  connect(enter, &QPushButton::clicked, this, [this] { logic_.BitBtn1Click(); });
  connect(exit, &QPushButton::clicked, this, [this] { logic_.BitBtn2Click(); });

  subscription_ = logic_.subscribe([this] { render(); });
  render();
}

void Tvstup::closeEvent(QCloseEvent* event) { event->ignore(); }

void Tvstup::placeOnScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->geometry();
  // The frame around the client area counts, as the window's outer size does.
  const int frameWidth = frameGeometry().width() - width();
  const int frameHeight = frameGeometry().height() - height();
  setFixedWidth(area.width() - 2 * kScreenMargin - frameWidth);
  move(area.left() + kScreenMargin, area.top() + area.height() - height() - frameHeight - kBottomGap);
}

void Tvstup::render() {
  if (logic_.visible() && !isVisible()) {
    workers_->clear();
    workers_->addItems(logic_.workerNames());
    placeOnScreen();
  }
  const int picked = logic_.pickedWorker().isEmpty() ? -1 : workers_->findText(logic_.pickedWorker());
  if (workers_->currentIndex() != picked) workers_->setCurrentIndex(picked);
  if (password_->text() != logic_.password()) password_->setText(logic_.password());
  // Placed again once shown, when the frame's size is known.
  if (ui::followVisibility(*this, logic_.visible(), ui::Modality::ApplicationModal)) placeOnScreen();
  if (!isVisible()) return;
  QWidget& focused = logic_.focus() == Vstup::Focus::Password ? static_cast<QWidget&>(*password_) : *workers_;
  if (!focused.hasFocus()) focused.setFocus();
}

}  // namespace zoren::shell
