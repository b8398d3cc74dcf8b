#include "counting/reset_menu_window.h"

#include "counting/reset_menu.h"

#include <QAction>

namespace zoren::counting {

ResetMenuWindow::ResetMenuWindow(ResetMenu& logic, QWidget* parent) : QMenu(parent), logic_(logic) {
  setObjectName(QStringLiteral("PopupMenu2"));
  // The menu hides itself before it runs a chosen item: the logic hears of the close first, and
  // then of the item, which closes it too.
  connect(this, &QMenu::aboutToHide, this, [this] {
    if (logic_.visible()) logic_.dismiss();
  });
  connect(this, &QMenu::triggered, this, [this](const QAction* action) { chosen(action); });
  logic_.subscribe([this] { render(); });
  render();
}

void ResetMenuWindow::render() {
  if (logic_.visible() == isVisible()) return;
  if (!logic_.visible()) {
    hide();
    return;
  }
  rebuild();
  popup(logic_.position());
}

void ResetMenuWindow::rebuild() {
  clear();
  for (const ResetMenuEntry& entry : logic_.entries()) {
    QAction* action = entry.separator ? addSeparator() : addAction(entry.caption);
    action->setObjectName(entry.name);
    action->setCheckable(entry.checkable);
    action->setChecked(entry.checked);
  }
}

void ResetMenuWindow::chosen(const QAction* action) {
  const QString name = action->objectName();
  if (name == QLatin1String("sdfvdsfv1")) {
    logic_.sdfvdsfv1Click();
  } else if (name == QLatin1String("sdfvsdfv1")) {
    logic_.sdfvsdfv1Click();
  } else if (name == QLatin1String("Resetachty1K1")) {
    logic_.Resetachty1K1Click();
  } else if (name == QLatin1String("Resetachty2K1")) {
    logic_.Resetachty2K1Click();
  } else if (name == QLatin1String("Resetachty5K1")) {
    logic_.Resetachty5K1Click();
  } else if (name == QLatin1String("Resetachty10K1")) {
    logic_.Resetachty10K1Click();
  } else if (name == QLatin1String("Resetachty20K1")) {
    logic_.Resetachty20K1Click();
  } else if (name == QLatin1String("Resetachty50K1")) {
    logic_.Resetachty50K1Click();
  } else if (name == QLatin1String("Provdtdotaz1")) {
    logic_.Provdtdotaz1Click();
  }
}

}  // namespace zoren::counting
