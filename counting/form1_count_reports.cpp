// The counting's count processing: the machine's count reports stored and computed into the
// display, the counters that went back, and the saved state they end.
#include "common/checked_int.h"
#include "counting/form1.h"
#include "platform/dialogs.h"
#include "platform/scheduler.h"

namespace zoren::counting {
namespace {

using settings::kChannels;
using settings::slotOf;

const QString kCountersRestarted = QStringLiteral(
    "Počítadla stroje klesla (stroj byl zřejmě vypnut a znovu zapnut).\r"
    "Neuložené počítání zůstává na obrazovce tak, jak bylo spočítáno.\r"
    "Uložte je; teprve potom se zobrazí nové stavy počítadel.");

}  // namespace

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

void Form1::capacitiesReported(const link::ChannelValues& capacities) {
  for (const Channel channel : kChannels) counting_[channel].hopperCapacity = capacities[slotOf(channel)];
}

void Form1::coinValuesReported(const link::ChannelValues& coinValues) {
  for (const Channel channel : kChannels) counting_[channel].coinValue = coinValues[slotOf(channel)];
}

}  // namespace zoren::counting
