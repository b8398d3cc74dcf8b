// The counting's motor: `spust` and what the machine reports of its motor, the reverse run, the
// link's state on the button, and the no-source window.
#include "counting/form1.h"
#include "link/command_sender.h"
#include "link/commands.h"
#include "platform/dialogs.h"
#include "platform/scheduler.h"

namespace zoren::counting {
namespace {

using settings::kChannels;
using settings::slotOf;

const QString kSpustStart = QStringLiteral("SPUSTIT F5");
const QString kSpustStop = QStringLiteral("ZASTAVIT F5");
const QString kSaveHeldFirst = QStringLiteral(
    "Motor nelze spustit: nejprve uložte počítání, které zůstalo na obrazovce\r"
    "po vynulování počítadel stroje.");

}  // namespace

// With a source picked, only the display follows the motor. Without one, the motor is told to
// stop, shown stopped, and the no-source window opens.
void Form1::motorReportedRunning() {
  if (sourceSelected()) {
    showMotorState(true);
    return;
  }
  commands_.SendCommand(link::commands::motorStopNoSource());
  showMotorState(false);
  showNoSourceWindow();
}

// Records the stop and its reason in stop_, then arms the deferred stop, whose timer brings up the
// stop prompt or the jam wizard later.
void Form1::motorReportedStopped(char reason) {
  showMotorState(false);
  stop_.stopped = true;
  stop_.markReason(reason);
  deferredStop_->setEnabled(true);
}

void Form1::showMotorState(bool on) {
  sourcePickerEnabled_ = !on;
  spustCaption_ = on ? kSpustStop : kSpustStart;
  spustDown_ = on;
  changed();
}

// spustDown_ has already been toggled by the caller. Without a source it is cleared, so the stop
// branch runs and a stop command is still sent. A held report refuses a start before any command
// goes out.
void Form1::startOrStopMotor() {
  if (!sourceSelected()) {
    spustDown_ = false;
    showNoSourceWindow();
  }
  if (spustDown_ && heldReport_) {
    showMotorState(false);
    dialogs_.inform(kSaveHeldFirst);
    return;
  }
  if (spustDown_) {
    sourcePickerEnabled_ = false;
    deferredStop_->setEnabled(false);
    // Snapshots are taken only for channels that are not corrected; corrected channels keep their
    // earlier snapshot.
    for (const Channel channel : kChannels) {
      if (!counting_.corrected(channel)) counting_.motorStartSnapshots[slotOf(channel)] = counting_[channel];
    }
    stop_.clear();
    commands_.SendCommand(link::commands::motorStartByButton());
    showMotorState(true);
  } else {
    sourcePickerEnabled_ = true;
    commands_.SendCommand(link::commands::motorStopByButton());
    showMotorState(false);
  }
  closeStopPrompt();
}

void Form1::spustClick() {
  spustDown_ = !spustDown_;
  startOrStopMotor();
}

// The reverse run is sent only while the motor is not shown running.
void Form1::reverseClick() {
  if (!spustDown_) commands_.SendCommand(link::commands::reverseOnce());
}

void Form1::setSpustEnabled(bool enabled) {
  spustEnabled_ = enabled;
  changed();
}

// A dropped link shows the motor stopped. A reopened link sends any sum reset that was left
// pending while the port was closed.
void Form1::linkChanged(bool open) {
  spustEnabled_ = open;
  if (!open && spustDown_) showMotorState(false);
  if (open) sendPendingSumReset();
  changed();
}

void Form1::showNoSourceWindow() {
  sourcePickerEnabled_ = true;
  spustDown_ = false;
  if (continuations_.focusSourcePicker) continuations_.focusSourcePicker();
  noSourceWindowVisible_ = true;
  changed();
}

void Form1::closeNoSourceWindow() {
  noSourceWindowVisible_ = false;
  changed();
}

}  // namespace zoren::counting
