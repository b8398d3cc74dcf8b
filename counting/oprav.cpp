/*
 * Runs the save confirmation window's logic. showModal copies the main window's inputs in, then
 * waits in 10 ms steps until an answer closes the window. Either button saves through the saver;
 * only "&Ano" first writes the edited inputs back.
 */
#include "counting/oprav.h"

#include "counting/counting_saver.h"
#include "platform/scheduler.h"

namespace zoren::counting {
namespace {

// How often the modal wait looks whether the window has closed.
constexpr int kModalPollMs = 10;

}  // namespace

Oprav::Oprav(Form1& counting, CountingSaver& saver, platform::Scheduler& scheduler)
    : counting_(counting), saver_(saver), scheduler_(scheduler) {}

void Oprav::showModal() {
  FormActivate();
  visible_ = true;
  changed();
  while (visible_) scheduler_.wait(kModalPollMs);
}

void Oprav::FormActivate() {
  const ScreenGeometry& geometry = counting_.screenGeometry();
  left_ = geometry.countingPanelLeft;
  top_ = geometry.countingPanelTop + kBelowPanelTop;
  inputs_ = counting_.inputs();
  changed();
}

void Oprav::BitBtn1Click() {
  counting_.setInputs(inputs_);
  saver_.saveCounting(true);
  close();
}

void Oprav::BitBtn2Click() {
  saver_.saveCounting(false);
  close();
}

void Oprav::close() {
  visible_ = false;
  changed();
}

}  // namespace zoren::counting
