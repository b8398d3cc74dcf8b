// The counting's stops: the deferred stop that brings up the stop prompt or the jam wizard, the
// blinking full hoppers, the prompt's buttons and the hot keys F5, F8 and Ctrl+Alt+B.
#include "counting/form1.h"
#include "link/command_sender.h"
#include "link/commands.h"
#include "platform/scheduler.h"

namespace zoren::counting {
namespace {

using settings::kChannels;
using settings::slotOf;

}  // namespace

void Form1::odpocitaniTimer() {
  deferredStop_->setEnabled(false);
  scheduler_.processEvents();
  // Composed now too: a prompt brought up for an unsaved counting must not show an old stop.
  prompt_.compose(stop_, counting_, geometry_);
  prompt_.placeVertically(stop_, geometry_, !sourceSelected());
  if (stop_.trackBlocked) {
    if (continuations_.openJamWizard) continuations_.openJamWizard();
  } else if (!prompt_.visible()) {
    prompt_.show();
  }
}

void Form1::blinkaniTimer() {
  blinkPhase_ = !blinkPhase_;
  for (const Channel channel : kChannels) {
    if (!stop_.isHopperFull(channel)) continue;
    HopperDisplay& hopper = hoppers_[slotOf(channel)];
    hopper.valueInTextColour = blinkPhase_;
    hopper.raised = blinkPhase_;
  }
  changed();
}

bool Form1::blinking() const { return blinkTimer_->enabled(); }

void Form1::resetHopperHighlights() {
  for (HopperDisplay& hopper : hoppers_) {
    hopper.valueInTextColour = true;
    hopper.raised = true;
  }
}

void Form1::closeStopPrompt() {
  prompt_.hide();
  stop_.clear();
  blinkTimer_->setEnabled(false);
  resetHopperHighlights();
  changed();
}

// Without a source neither going on nor saving can work: the operator is told, and the prompt
// stays (clear of the source picker) until a source is picked.
void Form1::continueClick() {
  if (!sourceSelected()) return showNoSourceWindow();
  closeStopPrompt();
  spustClick();
}

void Form1::coinsCountedClick() {
  if (!sourceSelected()) return showNoSourceWindow();
  if (continuations_.saveCounting) continuations_.saveCounting(true);
  closeStopPrompt();
}

void Form1::wrongCountingClick() {
  if (continuations_.showSaveConfirmation) continuations_.showSaveConfirmation();
  closeStopPrompt();
}

void Form1::requestStopPrompt(bool asCountedOut) {
  stop_.stopped = asCountedOut;
  stop_.countedOut = asCountedOut;
  if (!deferredStop_->enabled()) deferredStop_->setEnabled(true);
}

void Form1::hotKeyF5() {
  if (spustClickable()) spustClick();
}

void Form1::hotKeyF8() {
  if (prompt_.visible()) coinsCountedClick();
}

void Form1::hotKeyCtrlAltB() {
  commands_.SendCommand(link::commands::motorStopByHotKey());
  showMotorState(false);
  stop_.stopped = true;
  stop_.trackBlocked = true;
  deferredStop_->setEnabled(true);
}

}  // namespace zoren::counting
