#include "shell/counting_panel_window.h"

#include "counting/counting_inputs_window.h"
#include "counting/form1.h"
#include "shell/console.h"
#include "ui/common_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace zoren::shell {
namespace {

using ui::arialBold;

constexpr int kSpustHeight = 96;
constexpr int kButtonColumnWidth = 250;

void showText(QLabel& label, const QString& text) {
  if (label.text() != text) label.setText(text);
}

template <typename Widget>
Widget* named(Widget* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QLabel* caption(const char* text, QWidget* parent) { return new QLabel(QString::fromUtf8(text), parent); }

QPushButton* speedButton(const char* name, const QString& text, QWidget* parent) {
  auto* button = named(new QPushButton(ui::shownText(text), parent), name);
  button->setFocusPolicy(Qt::NoFocus);
  button->setFont(arialBold(16));
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  return button;
}

}  // namespace

CountingPanel::CountingPanel(Console& console, QWidget* parent) : QFrame(parent), console_(console) {
  setObjectName(QStringLiteral("panel"));
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(2);
  setAutoFillBackground(true);
  counting::Form1& counting = console_.counting();

  inputs_ = new counting::CountingInputsBlock(
      counting, [this] { return console_.sources(); },
      {QStringLiteral("inventura"), QLocale().dateFormat(QLocale::LongFormat)}, this);

  spust_ = speedButton("spust", counting.spustCaption(), this);
  spust_->setCheckable(true);
  spust_->setFont(arialBold(22));
  spust_->setMinimumHeight(kSpustHeight);
  reverse_ = speedButton("reverse", QStringLiteral("ZPĚTNÝ CHOD"), this);
  reverse_->setContextMenuPolicy(Qt::CustomContextMenu);
  reset_ = speedButton("resetovac", QStringLiteral("RESET"), this);
  reset_->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* odhlaseni = named(new QPushButton(QStringLiteral("ODHLÁSIT"), this), "odhlaseni");
  odhlaseni->setFont(arialBold(14));
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(spust_, 2);
  auto* resets = new QHBoxLayout;
  resets->addWidget(reverse_);
  resets->addWidget(reset_);
  buttons->addLayout(resets, 1);
  buttons->addWidget(odhlaseni);

  auto* top = new QHBoxLayout;
  top->addWidget(inputs_, 1);
  top->addSpacing(12);
  auto* buttonColumn = new QWidget(this);
  buttonColumn->setFixedWidth(kButtonColumnWidth);
  buttonColumn->setLayout(buttons);
  buttons->setContentsMargins(0, 0, 0, 0);
  top->addWidget(buttonColumn);

  sum_ = named(new QLabel(this), "sumicka");
  sum_->setFont(ui::arialBlack(CountingPanel::kSumPixels));
  sum_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  currency_ = named(new QLabel(this), "kacky");
  currency_->setFont(ui::arialBlack(CountingPanel::kSumPixels));
  auto* sumLine = new QHBoxLayout;
  sumLine->addWidget(caption("Suma aktuálního počítání:", this), 0, Qt::AlignVCenter);
  sumLine->addWidget(sum_, 1);
  sumLine->addSpacing(12);
  sumLine->addWidget(currency_);

  hopperTotal_ = named(new QLabel(this), "Soucetvpytli");
  speed_ = named(new QLabel(this), "rychlost");
  speed_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  worker_ = named(new QLabel(this), "delnik");
  for (QLabel* label : {hopperTotal_, speed_, worker_}) label->setFont(arialBold(14));
  auto* figures = new QHBoxLayout;
  figures->addWidget(caption("Celková suma v zásobnících:", this));
  figures->addWidget(hopperTotal_, 1);
  figures->addWidget(speed_);
  figures->addWidget(caption("ks/min", this));
  figures->addSpacing(24);
  figures->addWidget(caption("Počítá:", this));
  figures->addWidget(worker_, 1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 6, 8, 6);
  layout->addLayout(top);
  layout->addLayout(sumLine, 1);
  layout->addLayout(figures);

  connect(spust_, &QPushButton::clicked, this, [this] { console_.counting().spustClick(); });
  connect(reverse_, &QPushButton::clicked, this, [this] { console_.counting().reverseClick(); });
  connect(reset_, &QPushButton::clicked, this, [this] { console_.resetMenu().resetovacClick(); });
  for (QPushButton* button : {reverse_, reset_}) {
    connect(button, &QWidget::customContextMenuRequested, this,
            [this, button](QPoint at) { console_.resetMenu().popupAt(button->mapToGlobal(at)); });
  }
  connect(odhlaseni, &QPushButton::clicked, this, [this] { console_.odhlaseniClick(); });

  render();
}

void CountingPanel::render() {
  const counting::Form1& counting = console_.counting();
  inputs_->render();
  inputs_->sourcePicker().setEnabled(counting.sourcePickerEnabled());

  showText(*sum_, counting.sumicka());
  QPalette sumColours = sum_->palette();
  sumColours.setColor(QPalette::WindowText,
                      counting.sumickaRed() ? QColor(Qt::red) : palette().color(QPalette::WindowText));
  sum_->setPalette(sumColours);
  showText(*currency_, counting.kacky());
  showText(*hopperTotal_, counting.soucetvpytli());
  showText(*speed_, counting.rychlost());
  showText(*worker_, console_.delnik());

  const QString spustText = ui::shownText(counting.spustCaption());
  if (spust_->text() != spustText) spust_->setText(spustText);
  spust_->setChecked(counting.spustDown());
  spust_->setEnabled(counting.spustClickable());
  reverse_->setVisible(console_.reverseVisible());
}

}  // namespace zoren::shell
