// The reset menu `PopupMenu2` on screen: a pop-up menu at the position its logic gives, with the
// reset items, the separator `N1` and the check item "Dotazovat se" (`Provdtdotaz1`). It renders
// counting::ResetMenu (its items are rebuilt from the logic's entries each time it pops up) and
// forwards the chosen item, or a close without a choice, to it.
#pragma once

#include "platform/observable.h"

#include <QMenu>

namespace zoren::counting {

class ResetMenu;

class ResetMenuWindow final : public QMenu {
  Q_OBJECT

 public:
  // Renders `logic` from now on; it must outlive the menu.
  explicit ResetMenuWindow(ResetMenu& logic, QWidget* parent = nullptr);

 private:
  void render();
  void rebuild();
  void chosen(const QAction* action);

  ResetMenu& logic_;
  platform::Subscription subscription_;
};

}  // namespace zoren::counting
