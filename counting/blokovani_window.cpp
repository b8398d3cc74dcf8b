/*
 * Builds the jam recovery wizard's dialog from three stacked pages and a button bar, and keeps it
 * in step with a Blokovani logic. Button and box clicks go straight to the logic. The logic's
 * announcements, plus a direct call after each box click, run render(). It copies the page, the
 * next button's state, konecnik's visibility and each hopper box's caption, check and enabled
 * state onto the widgets, then shows or hides the dialog to match the logic. The window decides
 * nothing itself: even Escape and the title bar's close go through the logic's close handler.
 */
#include "counting/blokovani_window.h"

#include "counting/blokovani.h"
#include "ui/common_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zoren::counting {
namespace {

using settings::Channel;
using ui::shownText;

constexpr int kTitlePixels = 22;

QLabel* pageText(const QString& text, QWidget* page) {
  auto* label = new QLabel(shownText(text), page);
  // Plain text, so a page text is never read as rich text, whatever characters it holds.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

QLabel* pageTitle(const QString& text, QWidget* page, const QColor& colour) {
  QLabel* title = pageText(text, page);
  QFont font = title->font();
  font.setPixelSize(kTitlePixels);
  font.setBold(true);
  title->setFont(font);
  QPalette colours = title->palette();
  colours.setColor(QPalette::WindowText, colour);
  title->setPalette(colours);
  return title;
}

QWidget* page(int number) {
  auto* widget = new QWidget;
  // The object name comes from Blokovani::pageName, so the stacked pages carry the names the logic
  // uses for pages 1 to 3.
  widget->setObjectName(Blokovani::pageName(number));
  return widget;
}

}  // namespace

Tblokovani::Tblokovani(Blokovani& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
  setObjectName(QStringLiteral("blokovani"));
  setWindowTitle(Blokovani::kCaption);
  // CustomizeWindowHint with only the title hint leaves the title bar without close or system
  // buttons; the fixed-size hint goes with SetFixedSize below.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);

  pages_ = new QStackedWidget(this);
  pages_->setObjectName(QStringLiteral("PageManager"));
  // The order of addition must stay page number minus one, because render() sets the current index
  // from logic_.page().
  pages_->addWidget(uvodPage());
  pages_->addWidget(nulovaniPage());
  pages_->addWidget(hotovoPage());
  pages_->setFixedWidth(kPageWidth);

  konecnik_ = new QPushButton(Blokovani::kFinishCaption, this);
  konecnik_->setObjectName(QStringLiteral("konecnik"));
  // Only NextBtn is the default, so Enter presses "&Další >" on every page; the other two buttons
  // never become default when they get the focus.
  konecnik_->setAutoDefault(false);
  next_ = new QPushButton(Blokovani::kNextCaption, this);
  next_->setObjectName(QStringLiteral("NextBtn"));
  next_->setDefault(true);
  close_ = new QPushButton(Blokovani::kCloseCaption, this);
  close_->setObjectName(QStringLiteral("CloseBtn"));
  close_->setAutoDefault(false);
  auto* buttonBar = new QHBoxLayout;
  buttonBar->addStretch();
  buttonBar->addWidget(konecnik_);
  buttonBar->addWidget(next_);
  buttonBar->addWidget(close_);

  auto* rule = new QFrame(this);
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_, 1);
  layout->addWidget(rule);
  layout->addLayout(buttonBar);
  // The dialog is held at its layout's size hint, so the operator cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(next_, &QPushButton::clicked, this, [this] { logic_.NextBtnClick(); });
  connect(close_, &QPushButton::clicked, this, [this] { logic_.CloseBtnClick(); });
  connect(konecnik_, &QPushButton::clicked, this, [this] { logic_.konecnikClick(); });

  // The subscription is kept in subscription_; the first render() then shows the logic's state as
  // it already stands.
  subscription_ = logic_.subscribe([this] { render(); });
  render();
}

QWidget* Tblokovani::uvodPage() {
  QWidget* uvod = page(1);
  auto* layout = new QVBoxLayout(uvod);
  layout->addWidget(pageText(Blokovani::kUvodHeader, uvod));
  layout->addSpacing(8);
  layout->addWidget(pageTitle(Blokovani::kUvodTitle, uvod, Qt::red));
  layout->addWidget(pageText(Blokovani::kUvodProcedure, uvod));
  layout->addStretch();
  return uvod;
}

QWidget* Tblokovani::nulovaniPage() {
  QWidget* nulovani = page(2);
  auto* layout = new QVBoxLayout(nulovani);
  layout->addWidget(pageText(Blokovani::kNulovaniHeader, nulovani));
  layout->addSpacing(8);
  layout->addWidget(pageText(Blokovani::kNulovaniInstructions, nulovani));
  layout->addSpacing(8);

  auto* hoppers = new QHBoxLayout;
  struct BoxName {
    Channel channel;
    const char* name;
  };
  // Left to right as the hoppers stand on the machine: the largest coin first.
  for (const BoxName box : {BoxName{Channel::Z, "bbz"}, BoxName{Channel::Y, "bby"}, BoxName{Channel::X, "bbx"},
                            BoxName{Channel::W, "bbw"}, BoxName{Channel::V, "bbv"}, BoxName{Channel::U, "bbu"}}) {
    auto* check = new QCheckBox(nulovani);
    check->setObjectName(QString::fromLatin1(box.name));
    // The click only reports the box; its checked state comes from the logic, which leaves a
    // disabled box unturned. The render() that follows puts the widget back in line with the
    // logic, whether or not the logic announced a change.
    connect(check, &QCheckBox::clicked, this, [this, channel = box.channel] {
      logic_.boxClick(channel);
      render();
    });
    // boxes_ is indexed by the channel's slot, not by the position on screen, so render() finds
    // each box by its channel.
    boxes_[settings::slotOf(box.channel)] = check;
    hoppers->addWidget(check);
  }
  layout->addLayout(hoppers);
  layout->addSpacing(8);

  QLabel* note = pageText(Blokovani::kNulovaniNote, nulovani);
  QFont italic = note->font();
  italic.setItalic(true);
  note->setFont(italic);
  layout->addWidget(note);
  layout->addStretch();
  return nulovani;
}

QWidget* Tblokovani::hotovoPage() {
  QWidget* hotovo = page(3);
  auto* layout = new QVBoxLayout(hotovo);
  // Page 3's title takes the dialog's normal text colour, unlike page 1's red title.
  layout->addWidget(pageTitle(Blokovani::kHotovoTitle, hotovo, palette().color(QPalette::WindowText)));
  layout->addSpacing(8);
  layout->addWidget(pageText(Blokovani::kHotovoText, hotovo));
  layout->addSpacing(8);
  layout->addWidget(pageText(Blokovani::kHotovoFarewell, hotovo));
  layout->addStretch();
  return hotovo;
}

// Escape reaches the logic as a click on "Zavřít". QDialog's own reject is not called, so the
// dialog hides only when render() follows the logic's visibility.
void Tblokovani::reject() { logic_.CloseBtnClick(); }

void Tblokovani::closeEvent(QCloseEvent* event) {
  // The close is always refused. If the logic still counts the wizard as shown, it is closed as by
  // "Zavřít", and the window hides when render() follows; a close arriving after that does
  // nothing.
  event->ignore();
  if (logic_.visible()) logic_.CloseBtnClick();
}

void Tblokovani::render() {
  // Pages are numbered from 1 and stack indices from 0: page 2 shows index 1.
  pages_->setCurrentIndex(logic_.page() - 1);
  next_->setEnabled(logic_.nextEnabled());
  konecnik_->setVisible(logic_.konecnikVisible());
  for (const Channel channel : settings::kChannels) {
    const HopperBox& box = logic_.box(channel);
    QCheckBox* check = boxes_[settings::slotOf(channel)];
    check->setText(box.caption);
    check->setChecked(box.checked);
    check->setEnabled(box.enabled);
  }
  // The dialog is centred on screen only when followVisibility returns true.
  if (ui::followVisibility(*this, logic_.visible(), ui::Modality::ApplicationModal)) ui::centreOnScreen(*this);
}

}  // namespace zoren::counting
