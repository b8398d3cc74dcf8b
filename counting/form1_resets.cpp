// The counting's resets: the channels cleared and set from the settings, the baselines, the sum
// reset after saving, and the fresh counting after a count sheet.
#include "counting/form1.h"
#include "link/command_sender.h"
#include "link/commands.h"
#include "link/link_state.h"
#include "settings/channel_number.h"
#include "settings/settings_record.h"

namespace zoren::counting {
namespace {

using settings::kChannels;
using settings::slotOf;

// The default coin value or capacity of a channel setting.
qint32 defaultNumber(settings::Setting setting) {
  // The parse result is dereferenced without a check, so each setting's default text must parse as
  // a channel number.
  return *settings::channelNumber(QString::fromUtf8(settings::infoOf(setting).defaultText));
}

}  // namespace

// Each channel is rebuilt from an empty record holding its default coin value and capacity before
// the stored settings are laid over it. The sum base and the link's silence counter are zeroed
// too.
void Form1::clearCountingState() {
  for (const Channel channel : kChannels) {
    ChannelRecord& record = counting_[channel];
    record = ChannelRecord{};
    record.coinValue = defaultNumber(settings::coinValueOf(channel));
    record.hopperCapacity = defaultNumber(settings::capacityOf(channel));
  }
  // A damaged stored value never stops the start-up: its channel keeps the default.
  takeChannelSettings();
  counting_.sumBase = 0;
  link_.silenceCounter = 0;
}

void Form1::takeChannelSettings() {
  for (const Channel channel : kChannels) {
    ChannelRecord& record = counting_[channel];
    // Each value is taken only when its stored text parses; otherwise the record keeps its current
    // value.
    if (const auto coinValue = settings::channelNumber(settings_, settings::coinValueOf(channel))) {
      record.coinValue = *coinValue;
    }
    if (const auto capacity = settings::channelNumber(settings_, settings::capacityOf(channel))) {
      record.hopperCapacity = *capacity;
    }
  }
}

// Shows each record's coin value and capacity along with the summed hopper contents. It then
// writes both numbers back into the settings as plain integers, so the settings hold exactly what
// the records hold.
void Form1::applyChannelSettings() {
  counting_.currency = settings_.text(settings::Setting::mena);
  // Accumulated in 64 bits, then formatted with the currency by currencyAmount.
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

// With the port closed, only the pending flag changes and false tells the caller. With the port
// open, the flag is cleared so linkChanged will not repeat the reset, and the baselines move to
// the machine counts before the reset command goes out.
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

// Starts a new counting from the current machine counts. Correction mode and its flags are
// cleared, and every motor-start snapshot becomes a copy of its channel's current record.
void Form1::startAfterCountSheet(const QDate& today) {
  takeBaselines();
  counting_.correctionMode = false;
  counting_.correctionFlags = {};
  counting_.motorStartSnapshots = counting_.channels;
  startFreshInputs(today);
}

}  // namespace zoren::counting
