/*
 * Builds the borderless save confirmation dialog over an Oprav and keeps it in step with that
 * logic. The dialog subscribes to the logic and re-renders on each change, moving to the logic's
 * position and showing or hiding as the logic's visible flag says. The two buttons only forward to
 * the logic, which does the saving and the closing.
 */
#include "counting/oprav_window.h"

#include "counting/counting_inputs_window.h"
#include "counting/oprav.h"
#include "ui/common_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zoren::counting {
namespace {

using ui::arialBold;
using ui::shownText;

constexpr int kTitlePixels = 28;
constexpr int kWindowWidth = 560;

}  // namespace

Toprav::Toprav(Oprav& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
  setObjectName(QStringLiteral("oprav"));
  setWindowTitle(Oprav::kCaption);
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);

  auto* title = new QLabel(shownText(Oprav::kTitle), this);
  title->setObjectName(QStringLiteral("Label1"));
  title->setFont(arialBold(kTitlePixels));
  QPalette red = title->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  title->setPalette(red);
  title->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  inputs_ = new CountingInputsBlock(
      logic_, [this] { return logic_.sourceRows(); }, {QStringLiteral("Inventura"), QStringLiteral("d.M.yyyy")}, this);

  auto* top = new QHBoxLayout;
  top->addWidget(title, 0, Qt::AlignTop);
  top->addSpacing(16);
  top->addWidget(inputs_, 1);

  auto* question = new QLabel(Oprav::kQuestion, this);
  question->setObjectName(QStringLiteral("Label2"));
  QFont questionFont = question->font();
  questionFont.setBold(true);
  question->setFont(questionFont);
  auto* yes = new QPushButton(Oprav::kYesCaption, this);
  yes->setObjectName(QStringLiteral("BitBtn1"));
  // Only "&Ne" is the default, so Enter answers no. With autoDefault off, "&Ano" does not take
  // Enter even when it has focus.
  yes->setAutoDefault(false);
  auto* no = new QPushButton(Oprav::kNoCaption, this);
  no->setObjectName(QStringLiteral("BitBtn2"));
  no->setDefault(true);
  auto* answers = new QHBoxLayout;
  answers->addWidget(question, 1);
  answers->addWidget(yes);
  answers->addWidget(no);

  auto* frame = new QFrame(this);
  frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
  frame->setLineWidth(2);
  auto* content = new QVBoxLayout(frame);
  content->addLayout(top);
  content->addSpacing(8);
  content->addLayout(answers);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(frame);
  setFixedWidth(kWindowWidth);

  connect(yes, &QPushButton::clicked, this, [this] { logic_.BitBtn1Click(); });
  connect(no, &QPushButton::clicked, this, [this] { logic_.BitBtn2Click(); });

  // The subscription is held for the dialog's life. The first render follows at once, so the
  // dialog starts out matching the logic.
  subscription_ = logic_.subscribe([this] { render(); });
  render();
}

// Closing from the window frame is refused; the window leaves only when the logic's visible flag
// drops.
void Toprav::closeEvent(QCloseEvent* event) { event->ignore(); }

void Toprav::render() {
  // The source picker reloads only on the step from hidden to shown, while the logic is visible
  // and the widget is still hidden. Renders while the dialog is already open keep the picker's
  // current list.
  const bool opening = logic_.visible() && !isVisible();
  if (opening) inputs_->sourcePicker().reload();
  inputs_->render();
  move(logic_.left(), logic_.top());
  ui::followVisibility(*this, logic_.visible(), ui::Modality::ApplicationModal);
}

}  // namespace zoren::counting
