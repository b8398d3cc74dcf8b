/*
 * Asks before a save. showModal copies the counting's inputs, places the window just below the
 * counting panel, then runs the scheduler until a button closes it. The first button writes the
 * copy back and saves with true; the second saves with false and drops the copy.
 */
#include "counting/save_confirmation.h"

#include "counting/counting_saver.h"
#include "platform/scheduler.h"

namespace zoren::counting {
namespace {

// How often the modal wait looks whether the window has closed.
constexpr int kModalPollMs = 10;

}  // namespace

SaveConfirmation::SaveConfirmation(MainCounting& counting, CountingSaver& saver, platform::Scheduler& scheduler)
    : counting_(counting), saver_(saver), scheduler_(scheduler) {}

// Blocks the caller, but scheduled events, clicks included, still run inside each 10 ms wait.
void SaveConfirmation::showModal() {
  FormActivate();
  visible_ = true;
  changed();
  while (visible_) scheduler_.wait(kModalPollMs);
}

void SaveConfirmation::FormActivate() {
  const ScreenGeometry& geometry = counting_.screenGeometry();
  left_ = geometry.countingPanelLeft;
  top_ = geometry.countingPanelTop + kBelowPanelTop;
  inputs_ = counting_.inputs();
  changed();
}

void SaveConfirmation::BitBtn1Click() {
  counting_.inputs() = inputs_;
  counting_.inputsChanged();
  saver_.saveCounting(true);
  close();
}

void SaveConfirmation::BitBtn2Click() {
  saver_.saveCounting(false);
  close();
}

void SaveConfirmation::close() {
  visible_ = false;
  changed();
}

}  // namespace zoren::counting
