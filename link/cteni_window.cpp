/*
 * Shows Cteni as a fixed 320 by 40 dialog that holds only a progress bar, and redraws it on every
 * change the logic announces. The operator has no way to close it.
 */
#include "link/cteni_window.h"

#include "link/cteni.h"
#include "ui/common_window.h"

#include <QCloseEvent>
#include <QProgressBar>
#include <QVBoxLayout>

namespace zoren::link {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 40;

}  // namespace

Tcteni::Tcteni(Cteni& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
  setObjectName(QStringLiteral("cteni"));
  setWindowTitle(Cteni::caption());
  // Only a title bar is asked for, so the window has no close or system buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);

  teplo_ = new QProgressBar(this);
  teplo_->setObjectName(QStringLiteral("teplo"));
  teplo_->setRange(0, 100);
  teplo_->setTextVisible(false);
  teplo_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* layout = new QVBoxLayout(this);
  // Zero margins and an expanding bar make the bar fill the whole window.
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(teplo_);
  setFixedSize(kWidth, kHeight);

  subscription_ = logic_.subscribe([this] { render(); });
  render();
}

void Tcteni::closeEvent(QCloseEvent* event) {
  // Only the end of the queries closes the window.
  event->ignore();
}

void Tcteni::render() {
  teplo_->setValue(logic_.teplo());
  // followVisibility shows or hides the dialog as the logic says, and the window is centred only
  // when it reports true.
  if (ui::followVisibility(*this, logic_.visible(), ui::Modality::ApplicationModal)) ui::centreOnScreen(*this);
}

}  // namespace zoren::link
