#include "counting/form1.h"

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
const QString kCountersRestarted = QStringLiteral(
    "Počítadla stroje klesla (stroj byl zřejmě vypnut a znovu zapnut).\r"
    "Neuložené počítání zůstává na obrazovce tak, jak bylo spočítáno.\r"
    "Uložte je; teprve potom se zobrazí nové stavy počítadel.");
const QString kSaveHeldFirst = QStringLiteral(
    "Motor nelze spustit: nejprve uložte počítání, které zůstalo na obrazovce\r"
    "po vynulování počítadel stroje.");

// The whole number a channel setting holds; the channel's default when the text is not a
// positive whole number (a coin value or a capacity of 0 or less is as damaged as letters), so a
// damaged stored value never stops the start-up.
qint32 settingNumber(const settings::SettingsRecord& record, settings::Setting setting) {
  bool ok = false;
  const int value = record.text(setting).trimmed().toInt(&ok);
  return ok && value > 0 ? value : QString::fromUtf8(settings::infoOf(setting).defaultText).toInt();
}

}  // namespace

Form1::Form1(settings::SettingsRecord& settings, link::CommandSender& commands, link::LinkState& link,
             platform::Scheduler& scheduler, platform::Dialogs& dialogs)
    : settings_(settings), commands_(commands), link_(link), scheduler_(scheduler), dialogs_(dialogs) {
  speedTimer_ = scheduler_.createTimer(1000, [this] { xTimer(); });
  deferredStop_ = scheduler_.createTimer(1000, [this] { odpocitaniTimer(); });
  blinkTimer_ = scheduler_.createTimer(500, [this] { blinkaniTimer(); });
  speedTimer_->setEnabled(true);
}

Form1::~Form1() = default;

// ---- from the line intake

void Form1::storeCountReport(const link::ChannelValues& machineCounts, qint32 sumBase) {
  if (heldReport_) {
    *heldReport_ = {machineCounts, sumBase};
    return;
  }
  if (countersWentBack(machineCounts)) {
    heldReport_ = HeldReport{machineCounts, sumBase};
    changed();
    dialogs_.warn(kCountersRestarted);
    requestStopPrompt(true);
    return;
  }
  if (savedAt_) {
    // New coins make a new counting; a counter that restarted (a reset) brings none.
    bool newCoins = false;
    for (std::size_t slot = 0; slot < machineCounts.size(); ++slot) {
      newCoins = newCoins || machineCounts[slot] > (*savedAt_)[slot];
    }
    if (newCoins) {
      savedAt_.reset();
    } else {
      *savedAt_ = machineCounts;
    }
  }
  for (const Channel channel : kChannels) {
    ChannelRecord& record = counting_[channel];
    const qint32 count = machineCounts[slotOf(channel)];
    // A counter that restarted (a reset command, or the machine switched off and on with nothing
    // unsaved) counts the next pieces from 0.
    if (count < record.machineCount) {
      record.baselineCount = 0;
      counting_.restartExpected[slotOf(channel)] = false;
    }
    record.machineCount = count;
  }
  counting_.sumBase = sumBase;
}

bool Form1::countersWentBack(const link::ChannelValues& machineCounts) const {
  if (countingSaved()) return false;
  for (const Channel channel : kChannels) {
    const std::size_t slot = slotOf(channel);
    if (machineCounts[slot] < counting_.channels[slot].machineCount && !counting_.restartExpected[slot]) return true;
  }
  return false;
}

void Form1::releaseHeldReport() {
  if (!heldReport_) return;
  const HeldReport held = *heldReport_;
  heldReport_.reset();
  for (const Channel channel : kChannels) {
    ChannelRecord& record = counting_[channel];
    record.machineCount = held.counts[slotOf(channel)];
    record.baselineCount = 0;
    counting_.restartExpected[slotOf(channel)] = false;
  }
  counting_.sumBase = held.sumBase;
  processCountReport();
}

void Form1::markSaved() {
  releaseHeldReport();
  link::ChannelValues counts{};
  for (const Channel channel : kChannels) counts[slotOf(channel)] = counting_[channel].machineCount;
  savedAt_ = counts;
  changed();
}

bool Form1::resetSumAfterSaving() {
  if (!commands_.portOpen()) {
    sumResetPending_ = true;
    changed();
    return false;
  }
  sumResetPending_ = false;
  takeBaselines();
  commands_.SendCommand(link::commands::resetSumAfterSaving());
  return true;
}

void Form1::sendPendingSumReset() {
  if (sumResetPending_) resetSumAfterSaving();
}

void Form1::processCountReport() {
  if (heldReport_) return;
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
  shownSum_ = result.currentSum;
  if (stop_.stopped && prompt_.compose(stop_, counting_, geometry_) && !blinkTimer_->enabled()) {
    blinkTimer_->setEnabled(true);
  }
  changed();
}

void Form1::motorReportedRunning() {
  if (sourceSelected()) {
    showMotorState(true);
    return;
  }
  commands_.SendCommand(link::commands::motorStopNoSource());
  showMotorState(false);
  showNoSourceWindow();
}

void Form1::motorReportedStopped(char reason) {
  showMotorState(false);
  stop_.stopped = true;
  stop_.markReason(reason);
  deferredStop_->setEnabled(true);
}

void Form1::capacitiesReported(const link::ChannelValues& capacities) {
  for (const Channel channel : kChannels) counting_[channel].hopperCapacity = capacities[slotOf(channel)];
}

void Form1::coinValuesReported(const link::ChannelValues& coinValues) {
  for (const Channel channel : kChannels) counting_[channel].coinValue = coinValues[slotOf(channel)];
}

// ---- the counting's operations

void Form1::showMotorState(bool on) {
  sourcePickerEnabled_ = !on;
  spustCaption_ = on ? kSpustStop : kSpustStart;
  spustDown_ = on;
  changed();
}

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

void Form1::clearCountingState() {
  for (const Channel channel : kChannels) {
    ChannelRecord& record = counting_[channel];
    record = ChannelRecord{};
    record.coinValue = settingNumber(settings_, settings::coinValueOf(channel));
    record.hopperCapacity = settingNumber(settings_, settings::capacityOf(channel));
  }
  counting_.sumBase = 0;
  link_.silenceCounter = 0;
}

void Form1::applyChannelSettings() {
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

void Form1::takeBaselines() {
  for (ChannelRecord& record : counting_.channels) record.baselineCount = record.machineCount;
}

void Form1::xTimer() {
  speed_ = QString::number((static_cast<qint64>(counting_.totalPieces) - counting_.previousTotalPieces) * 60);
  counting_.previousTotalPieces = counting_.totalPieces;
  changed();
}

void Form1::reverseClick() {
  if (!spustDown_) commands_.SendCommand(link::commands::reverseOnce());
}

void Form1::setInputs(const CountingInputs& inputs) {
  inputs_ = inputs;
  changed();
}

void Form1::startFreshInputs(const QDate& today) {
  inputs_.note.clear();
  inputs_.banknotes = QStringLiteral("0");
  inputs_.inventory = QStringLiteral("0");
  inputs_.collectionDate = today;
  changed();
}

void Form1::enableSourcePicker() {
  sourcePickerEnabled_ = true;
  changed();
}

void Form1::focusSourcePicker() {
  if (continuations_.focusSourcePicker) continuations_.focusSourcePicker();
}

void Form1::setSpustEnabled(bool enabled) {
  spustEnabled_ = enabled;
  changed();
}

void Form1::linkChanged(bool open) {
  spustEnabled_ = open;
  if (!open && spustDown_) showMotorState(false);
  if (open) sendPendingSumReset();
  changed();
}

void Form1::closeNoSourceWindow() {
  noSourceWindowVisible_ = false;
  changed();
}

QString Form1::resetMenuCaption(Channel channel) const {
  return QStringLiteral("Reset šachty: ") + QString::number(counting_[channel].coinValue) + QStringLiteral(",- ") +
         counting_.currency;
}

bool Form1::blinking() const { return blinkTimer_->enabled(); }

void Form1::showNoSourceWindow() {
  sourcePickerEnabled_ = true;
  spustDown_ = false;
  if (continuations_.focusSourcePicker) continuations_.focusSourcePicker();
  noSourceWindowVisible_ = true;
  changed();
}

QString Form1::currencyAmount(qint64 amount) const {
  return QString::number(amount) + QLatin1Char(' ') + counting_.currency;
}

// ---- stops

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

void Form1::hotKeyF5() {
  if (spustClickable()) spustClick();
}

void Form1::hotKeyF8() {
  if (prompt_.visible()) coinsCountedClick();
}

void Form1::requestStopPrompt(bool asCountedOut) {
  stop_.stopped = asCountedOut;
  stop_.countedOut = asCountedOut;
  if (!deferredStop_->enabled()) deferredStop_->setEnabled(true);
}

void Form1::hotKeyCtrlAltB() {
  commands_.SendCommand(link::commands::motorStopByHotKey());
  showMotorState(false);
  stop_.stopped = true;
  stop_.trackBlocked = true;
  deferredStop_->setEnabled(true);
}

}  // namespace zoren::counting
