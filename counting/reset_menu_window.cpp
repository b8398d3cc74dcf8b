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
  subscription_ = logic_.subscribe([this] { render(); });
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

void ResetMenuWindow::chosen(const QAction* action) { logic_.choose(action->objectName()); }

}  // namespace zoren::counting
