/*
 * Shows the no-source dialog while Form1 reports it visible, re-rendering on every change Form1
 * announces. Each way out goes to Form1's closeNoSourceWindow instead of closing the dialog
 * itself: OK, Escape and the window's own close. Form1 thus stays the one place that decides
 * whether the dialog is shown.
 */
#include "counting/stop_window.h"

#include "counting/form1.h"
#include "ui/common_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zoren::counting {

Tstop::Tstop(Form1& counting, QWidget* parent) : QDialog(parent), counting_(counting) {
  setObjectName(QStringLiteral("stop"));
  setWindowTitle(QStringLiteral("Stop"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);

  auto* label = new QLabel(QStringLiteral("Není určen zdroj"), this);
  label->setObjectName(QStringLiteral("Label1"));
  label->setAlignment(Qt::AlignCenter);
  QFont font = label->font();
  font.setBold(true);
  font.setPointSize(font.pointSize() + 4);
  label->setFont(font);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("BitBtn1"));
  ok->setDefault(true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 16, 24, 12);
  layout->setSpacing(14);
  layout->addWidget(label);
  layout->addWidget(ok, 0, Qt::AlignHCenter);
  // SetFixedSize holds the dialog at its layout's size hint, so the operator cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(ok, &QPushButton::clicked, this, [this] { counting_.closeNoSourceWindow(); });
  subscription_ = counting_.subscribe([this] { render(); });
  render();
}

void Tstop::reject() { counting_.closeNoSourceWindow(); }

void Tstop::closeEvent(QCloseEvent* event) {
  // Ignored so the dialog stays up until Form1 turns its visibility off and render hides it.
  event->ignore();
  counting_.closeNoSourceWindow();
}

void Tstop::render() {
  if (ui::followVisibility(*this, counting_.noSourceWindowVisible(), ui::Modality::Modeless)) {
    ui::centreOnScreen(*this);
  }
}

}  // namespace zoren::counting
