/*
 * Holds the main counting screen's state and logic: the records for each channel, the hopper
 * displays, the motor button, the stop prompt and the no-source window. The constructor creates
 * three timers on the scheduler. The one-second speed timer starts at once. The one-second
 * deferred stop and the half-second blink stay off until a stop turns them on. Line reports arrive
 * in two steps: storeCountReport, then processCountReport, which recomputes the records and
 * refreshes the display. Motor reports, clicks and hot keys pass through showMotorState, and a
 * recorded stop arms the deferred stop, whose tick shows the prompt or opens the jam wizard.
 */
#include "counting/main_counting.h"

#include "common/checked_int.h"
#include "link/command_sender.h"
#include "link/link_state.h"
#include "platform/dialogs.h"
#include "platform/scheduler.h"
#include "settings/settings_record.h"

namespace zoren::counting {
namespace {

using settings::kChannels;
using settings::slotOf;

const QString kSpustStart = QStringLiteral("SPUSTIT F5");
const QString kSpustStop = QStringLiteral("ZASTAVIT F5");

// The whole number a channel setting holds; the channel's default when the text is not one, so a
// damaged stored value never stops the start-up.
qint32 settingNumber(const settings::SettingsRecord& record, settings::Setting setting) {
  bool ok = false;
  // Trims the stored text before parsing it, so " 5 " reads as 5. When the stored text does not
  // parse, the setting's default text is parsed instead.
  const int value = record.text(setting).trimmed().toInt(&ok);
  return ok ? value : QString::fromUtf8(settings::infoOf(setting).defaultText).toInt();
}

}  // namespace

MainCounting::MainCounting(settings::SettingsRecord& settings, link::CommandSender& commands,
                           link::LinkState& link, platform::Scheduler& scheduler, platform::Dialogs& dialogs)
    : settings_(settings), commands_(commands), link_(link), scheduler_(scheduler), dialogs_(dialogs) {
  speedTimer_ = scheduler_.createTimer(1000, [this] { xTimer(); });
  deferredStop_ = scheduler_.createTimer(1000, [this] { odpocitaniTimer(); });
  blinkTimer_ = scheduler_.createTimer(500, [this] { blinkaniTimer(); });
  // Only the speed timer runs from construction. The deferred stop and the blink timer are turned
  // on by stops.
  speedTimer_->setEnabled(true);
}

MainCounting::~MainCounting() = default;

// ---- from the line intake

void MainCounting::storeCountReport(const link::ChannelValues& machineCounts, qint32 sumBase) {
  // Only stores the counts; processCountReport must follow for the records and the display to
  // change.
  for (const Channel channel : kChannels) counting_[channel].machineCount = machineCounts[slotOf(channel)];
  counting_.sumBase = sumBase;
}

// The whole report is computed into a separate result first, so an overflow leaves counting_ and
// the display untouched.
void MainCounting::processCountReport() {
  CountResult result;
  try {
    result = computeCountReport(counting_);
  } catch (const IntegerOverflow& overflow) {
    // The report is abandoned and the display keeps its values. One message until the sums come
    // back into range: at 60 reports a second, a box per report would bury the console.
    if (!overflowReported_) {
      overflowReported_ = true;
      dialogs_.error(QString::fromUtf8(overflow.what()));
    }
    return;
  }
  // A successful report re-arms the overflow message, so a later overflow is reported again.
  overflowReported_ = false;

  counting_.channels = result.channels;
  counting_.totalPieces = result.totalPieces;
  for (const Channel channel : kChannels) {
    HopperDisplay& hopper = hoppers_[slotOf(channel)];
    hopper.fillPosition = result.fillPercent[slotOf(channel)];
    hopper.fillCaption = QString::number(counting_[channel].hopperFill);
  }
  hopperTotal_ = currencyAmount(result.hopperTotal);
  sumickaRed_ = counting_.correctionMode;
  sumicka_ = QString::number(result.currentSum);
  // Blinking starts only while a stop is recorded and composing the prompt returns true. A blink
  // timer that is already running is left alone.
  if (stop_.stopped && prompt_.compose(stop_, counting_, geometry_) && !blinkTimer_->enabled()) {
    blinkTimer_->setEnabled(true);
  }
  changed();
}

// With a source picked, only the display follows the motor. Without one, the motor is told to
// stop, shown stopped, and the no-source window opens.
void MainCounting::motorReportedRunning() {
  if (sourceSelected()) {
    showMotorState(true);
    return;
  }
  commands_.SendCommand(link::commands::motorStopNoSource());
  showMotorState(false);
  showNoSourceWindow();
}

// Records the stop and its reason, then arms the deferred stop, whose tick brings up the prompt or
// the jam wizard.
void MainCounting::motorReportedStopped(char reason) {
  showMotorState(false);
  stop_.stopped = true;
  stop_.markReason(reason);
  deferredStop_->setEnabled(true);
}

void MainCounting::capacitiesReported(const link::ChannelValues& capacities) {
  for (const Channel channel : kChannels) counting_[channel].hopperCapacity = capacities[slotOf(channel)];
}

void MainCounting::coinValuesReported(const link::ChannelValues& coinValues) {
  for (const Channel channel : kChannels) counting_[channel].coinValue = coinValues[slotOf(channel)];
}

// ---- the counting's operations

void MainCounting::showMotorState(bool on) {
  sourcePickerEnabled_ = !on;
  spustCaption_ = on ? kSpustStop : kSpustStart;
  spustDown_ = on;
  changed();
}

// spustDown_ must already hold the wanted state (set by spustClicked). Without a source it is
// cleared, so the stop branch runs and a stop command is still sent. Both paths end by closing the
// stop prompt.
void MainCounting::spustClick() {
  if (!sourceSelected()) {
    spustDown_ = false;
    showNoSourceWindow();
  }
  if (spustDown_) {
    sourcePickerEnabled_ = false;
    deferredStop_->setEnabled(false);
    // Motor-start snapshots are taken only for channels that are not corrected; a corrected
    // channel keeps its earlier snapshot.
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

void MainCounting::spustClicked(bool down) {
  spustDown_ = down;
  spustClick();
}

// Toggles the button state and acts on it: down starts the motor, up stops it.
void MainCounting::pressSpust() { spustClicked(!spustDown_); }

void MainCounting::clearCountingState() {
  for (const Channel channel : kChannels) {
    ChannelRecord& record = counting_[channel];
    record = ChannelRecord{};
    // Goes through settingNumber, so a stored value that does not parse falls back to the
    // setting's default.
    record.coinValue = settingNumber(settings_, settings::coinValueOf(channel));
    record.hopperCapacity = settingNumber(settings_, settings::capacityOf(channel));
  }
  counting_.sumBase = 0;
  link_.silenceCounter = 0;
}

// Shows each record's coin value and capacity along with the summed hopper contents. It then
// writes both numbers back into the settings as plain integers, so the settings end up holding
// exactly what the records hold.
void MainCounting::applyChannelSettings() {
  counting_.currency = settings_.text(settings::Setting::mena);
  qint64 hopperTotal = 0;
  for (const Channel channel : kChannels) {
    const ChannelRecord& record = counting_[channel];
    HopperDisplay& hopper = hoppers_[slotOf(channel)];
    hopper.value = QString::number(record.coinValue);
    hopper.capacity = QString::number(record.hopperCapacity) + QStringLiteral(" ks");
    hopperTotal += record.hopperSum;
  }
  hopperTotal_ = currencyAmount(hopperTotal);
  for (const Channel channel : kChannels) {
    settings_.setText(settings::capacityOf(channel), QString::number(counting_[channel].hopperCapacity));
    settings_.setText(settings::coinValueOf(channel), QString::number(counting_[channel].coinValue));
  }
  changed();
}

void MainCounting::takeBaselines() {
  for (ChannelRecord& record : counting_.channels) record.baselineCount = record.machineCount;
}

void MainCounting::xTimer() {
  // Pieces per minute from the one-second tick: a total going from 1200 to 1230 in one tick gives
  // 30 × 60 = 1800. The 64-bit cast keeps the difference and the product out of int range trouble.
  speed_ = QString::number((static_cast<qint64>(counting_.totalPieces) - counting_.previousTotalPieces) * 60);
  counting_.previousTotalPieces = counting_.totalPieces;
  changed();
}

// The reverse run is sent only while the motor is not shown running.
void MainCounting::reverseClick() {
  if (!spustDown_) commands_.SendCommand(link::commands::reverseOnce());
}

void MainCounting::selectSource(const QString& source) {
  inputs_.source = source;
  changed();
}

void MainCounting::enableSourcePicker() {
  sourcePickerEnabled_ = true;
  changed();
}

void MainCounting::focusSourcePicker() {
  if (continuations_.focusSourcePicker) continuations_.focusSourcePicker();
}

void MainCounting::setSpustEnabled(bool enabled) {
  spustEnabled_ = enabled;
  changed();
}

void MainCounting::closeNoSourceWindow() {
  noSourceWindowVisible_ = false;
  changed();
}

// Example: a coin value of 20 gives "Reset šachty: 20,- " followed by the currency text.
QString MainCounting::resetMenuCaption(Channel channel) const {
  return QStringLiteral("Reset šachty: ") + QString::number(counting_[channel].coinValue) + QStringLiteral(",- ") +
         counting_.currency;
}

bool MainCounting::blinking() const { return blinkTimer_->enabled(); }

// Besides showing the window, it enables the source picker and marks the motor button up, so the
// next press starts from the stopped state.
void MainCounting::showNoSourceWindow() {
  sourcePickerEnabled_ = true;
  spustDown_ = false;
  if (continuations_.focusSourcePicker) continuations_.focusSourcePicker();
  noSourceWindowVisible_ = true;
  changed();
}

// Example: an amount of 1500 reads as "1500", a space, then the currency text.
QString MainCounting::currencyAmount(qint64 amount) const {
  return QString::number(amount) + QLatin1Char(' ') + counting_.currency;
}

// ---- stops

void MainCounting::odpocitaniTimer() {
  // The timer is disabled first, so each arming fires only once. Pending events run before the
  // prompt is placed.
  deferredStop_->setEnabled(false);
  scheduler_.processEvents();
  prompt_.placeVertically(stop_, geometry_);
  // A blocked track opens the jam wizard instead of the prompt. The prompt is shown only if it is
  // not already visible.
  if (stop_.trackBlocked) {
    if (continuations_.openJamWizard) continuations_.openJamWizard();
  } else if (!prompt_.visible()) {
    prompt_.show();
  }
}

// Each 500 ms tick flips the phase, so a full hopper's colour and raised look alternate once a
// second. Hoppers that are not full are left as they are.
void MainCounting::blinkaniTimer() {
  blinkPhase_ = !blinkPhase_;
  for (const Channel channel : kChannels) {
    if (!stop_.isHopperFull(channel)) continue;
    HopperDisplay& hopper = hoppers_[slotOf(channel)];
    hopper.valueInTextColour = blinkPhase_;
    hopper.raised = blinkPhase_;
  }
  changed();
}

void MainCounting::resetHopperHighlights() {
  for (HopperDisplay& hopper : hoppers_) {
    hopper.valueInTextColour = true;
    hopper.raised = true;
  }
}

// Hides the prompt and forgets the stop, then stops the blinking and restores every hopper's
// highlight, so none is left mid-blink.
void MainCounting::closeStopPrompt() {
  prompt_.hide();
  stop_.clear();
  blinkTimer_->setEnabled(false);
  resetHopperHighlights();
  changed();
}

// After a stop, spustDown_ is false, so the toggle in pressSpust starts the motor again.
void MainCounting::continueClick() {
  closeStopPrompt();
  pressSpust();
}

void MainCounting::coinsCountedClick() {
  if (continuations_.saveCounting) continuations_.saveCounting(true);
  closeStopPrompt();
}

void MainCounting::wrongCountingClick() {
  if (continuations_.showSaveConfirmation) continuations_.showSaveConfirmation();
  closeStopPrompt();
}

// F5 acts only while the motor button is enabled.
void MainCounting::hotKeyF5() {
  if (spustEnabled_) pressSpust();
}

void MainCounting::hotKeyF8() {
  if (prompt_.visible()) coinsCountedClick();
}

// Both stop flags take the argument. The deferred stop is enabled only when it is off, so one
// already pending is not touched.
void MainCounting::requestStopPrompt(bool asCountedOut) {
  stop_.stopped = asCountedOut;
  stop_.countedOut = asCountedOut;
  if (!deferredStop_->enabled()) deferredStop_->setEnabled(true);
}

// Stops the motor and marks the track blocked, so the deferred stop's tick opens the jam wizard
// rather than the prompt.
void MainCounting::hotKeyCtrlAltB() {
  commands_.SendCommand(link::commands::motorStopByHotKey());
  showMotorState(false);
  stop_.stopped = true;
  stop_.trackBlocked = true;
  deferredStop_->setEnabled(true);
}

}  // namespace zoren::counting
