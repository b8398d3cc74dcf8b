/*
 * Draws Komunikace with Qt widgets: a black terminal pane, a row of six ComLamp lamps, and the
 * Connect, Setup and OK buttons. Button clicks and the close paths go straight to the logic. The
 * logic's notifications come back through the subscription into render(), which copies its state
 * onto the widgets and makes the dialog's own visibility follow the logic. ComLamp is a small
 * self-drawn lamp with a label, and it repaints only when its state flips.
 */
#include "link/komunikace_window.h"

#include "link/komunikace.h"
#include "link/port_setup_window.h"
#include "platform/qt/dialog_frame.h"
#include "ui/common_window.h"

#include <QCloseEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zoren::link {
namespace {

constexpr int kLampDiameter = 12;
constexpr int kLampSpacing = 4;
constexpr int kTerminalColumns = 64;
const QColor kPurple(128, 0, 128);
const QColor kYellow(230, 200, 0);
const QColor kRed(220, 0, 0);

}  // namespace

ComLamp::ComLamp(const QString& label, const QColor& colour, QWidget* parent)
    : QWidget(parent), label_(label), colour_(colour) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ComLamp::setLit(bool lit) {
  // Skipping equal states keeps every render() from repainting all six lamps.
  if (lit == lit_) return;
  lit_ = lit;
  update();
}

QSize ComLamp::sizeHint() const {
  const QFontMetrics metrics = fontMetrics();
  // A label 24 px wide gives 12 + 4 + 24 + 2 = 42 px. The height is the taller of the lamp and the
  // text line, plus 2.
  return {kLampDiameter + kLampSpacing + metrics.horizontalAdvance(label_) + 2,
          std::max(kLampDiameter, metrics.height()) + 2};
}

void ComLamp::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF lamp(1, (height() - kLampDiameter) / 2.0, kLampDiameter, kLampDiameter);
  // An unlit lamp keeps its own colour, darkened and with a weaker highlight, so it stays
  // recognisable.
  const QColor face = lit_ ? colour_ : colour_.darker(350);
  // The highlight is centred 2 px up and left of the lamp's centre, with a radius of 8 px.
  QRadialGradient shine(lamp.center() - QPointF(2, 2), kLampDiameter / 1.5);
  shine.setColorAt(0, lit_ ? face.lighter(160) : face.lighter(130));
  shine.setColorAt(1, face);
  painter.setPen(QPen(palette().color(QPalette::Dark), 1));
  painter.setBrush(shine);
  painter.drawEllipse(lamp);
  painter.setPen(palette().color(QPalette::WindowText));
  const QRect text(kLampDiameter + kLampSpacing + 1, 0, width() - kLampDiameter - kLampSpacing - 1, height());
  painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, label_);
}

TKomunikace::TKomunikace(Komunikace& logic, platform::Scheduler& scheduler, QWidget* parent)
    : QDialog(parent), logic_(logic) {
  setObjectName(QStringLiteral("Komunikace"));
  setWindowTitle(Komunikace::caption());
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
  platform::DialogFrame::install(*this, platform::CaptionButtons::None);

  terminal_ = new QPlainTextEdit(this);
  terminal_->setObjectName(QStringLiteral("Terminal"));
  terminal_->setReadOnly(true);
  terminal_->setTextInteractionFlags(Qt::NoTextInteraction);
  terminal_->setFocusPolicy(Qt::NoFocus);
  terminal_->setUndoRedoEnabled(false);
  terminal_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  terminal_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // A fixed-pitch face by name first: what the platform calls its fixed font is not always one.
  QFont fixed(QStringLiteral("DejaVu Sans Mono"));
  fixed.setStyleHint(QFont::TypeWriter);
  fixed.setFixedPitch(true);
  terminal_->setFont(fixed);
  QPalette colours = terminal_->palette();
  colours.setColor(QPalette::Base, Qt::black);
  colours.setColor(QPalette::Text, Qt::white);
  terminal_->setPalette(colours);
  const QFontMetrics metrics(terminal_->font());
  const int frame = 2 * terminal_->frameWidth();
  const int margins = static_cast<int>(2 * terminal_->document()->documentMargin());
  // The pane is exactly kTerminalRows text lines high, plus the frame and the document margins on
  // both sides.
  terminal_->setFixedHeight(kTerminalRows * metrics.lineSpacing() + frame + margins);
  // The minimum width leaves room for 64 digit widths plus the scroll bar, which is always shown.
  terminal_->setMinimumWidth(kTerminalColumns * metrics.horizontalAdvance(QLatin1Char('0')) + frame + margins +
                             terminal_->verticalScrollBar()->sizeHint().width());

  // These are in the same order as the lit array in render(): slot i of lamps_ shows field i of
  // ComLamps.
  const struct {
    const char* name;
    const char* label;
    QColor colour;
  } lampKinds[] = {{"ComLed1", "CTS", kPurple},  {"ComLed2", "DSR", kPurple}, {"ComLed3", "RLSD", kPurple},
                   {"ComLed4", "Cink", kYellow}, {"ComLed5", "Tx", kRed},     {"ComLed6", "Rx", kRed}};
  auto* lampRow = new QHBoxLayout;
  std::size_t slot = 0;
  for (const auto& kind : lampKinds) {
    auto* lamp = new ComLamp(QString::fromLatin1(kind.label), kind.colour, this);
    lamp->setObjectName(QString::fromLatin1(kind.name));
    lamps_.at(slot++) = lamp;
    lampRow->addWidget(lamp);
  }
  lampRow->addStretch();

  connect_ = new QPushButton(this);
  connect_->setObjectName(QStringLiteral("Connect"));
  connect_->setCheckable(true);
  // Neither Connect nor Setup becomes the default when focused, so Enter always goes to OK and
  // closes the window.
  connect_->setAutoDefault(false);
  setup_ = new QPushButton(QStringLiteral("Setup"), this);
  setup_->setObjectName(QStringLiteral("Button3"));
  setup_->setAutoDefault(false);
  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setObjectName(QStringLiteral("BitBtn1"));
  ok_->setDefault(true);
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addWidget(connect_);
  buttonRow->addWidget(setup_);
  buttonRow->addStretch();
  buttonRow->addWidget(ok_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(terminal_);
  layout->addLayout(lampRow);
  layout->addLayout(buttonRow);
  // The dialog takes the layout's size and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(connect_, &QPushButton::clicked, this, [this](bool down) {
    logic_.ConnectClick(down);
    // Rendering here overwrites the checked state Qt toggled on the click with the logic's
    // connectDown.
    render();
  });
  connect(setup_, &QPushButton::clicked, this, [this] { logic_.Button3Click(); });
  connect(ok_, &QPushButton::clicked, this, [this] { logic_.BitBtn1Click(); });

  // The logic keeps this callback, which captures the window and the scheduler, so both must
  // outlive any Setup click.
  logic_.setSetupDialog([this, &scheduler](const platform::SerialSettings& current) {
    return PortSetupWindow::ask(current, scheduler, this);
  });
  subscription_ = logic_.subscribe([this] { render(); });
  render();
}

// Escape also goes through close(), so the port settings are stored.
void TKomunikace::reject() { logic_.close(); }

void TKomunikace::closeEvent(QCloseEvent* event) {
  // The logic hides the window through render(); the event itself changes nothing more.
  event->ignore();
  logic_.close();
}

void TKomunikace::render() {
  connect_->setText(logic_.connectCaption());
  connect_->setChecked(logic_.connectDown());
  const ComLamps& lamps = logic_.lamps();
  const std::array lit = {lamps.cts, lamps.dsr, lamps.rlsd, lamps.ring, lamps.tx, lamps.rx};
  for (std::size_t slot = 0; slot < lit.size(); ++slot) lamps_.at(slot)->setLit(lit.at(slot));
  const ui::Modality modality = logic_.modal() ? ui::Modality::ApplicationModal : ui::Modality::Modeless;
  if (ui::followVisibility(*this, logic_.visible(), modality)) ui::centreOnScreen(*this);
  // A hidden window skips the terminal, and shownLines_ lets the first render after showing catch
  // up.
  if (isVisible()) renderTerminal();
}

void TKomunikace::renderTerminal() {
  const QStringList& lines = logic_.terminalLines();
  // Lamp-only changes, such as a Tx hold running out, leave the text untouched.
  if (lines == shownLines_) return;
  shownLines_ = lines;
  terminal_->setPlainText(lines.join(QLatin1Char('\n')));
  // The whole text is replaced, so the view is scrolled back to the newest line.
  terminal_->verticalScrollBar()->setValue(terminal_->verticalScrollBar()->maximum());
}

}  // namespace zoren::link
