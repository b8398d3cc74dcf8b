#include "admin/settings/settings_transfer.h"

#include "counting/form1.h"
#include "link/command_sender.h"
#include "link/commands.h"
#include "link/link_supervisor.h"
#include "platform/dialogs.h"
#include "platform/scheduler.h"
#include "settings/channel_number.h"
#include "settings/settings_record.h"

#include <utility>

namespace zoren::settings {
namespace {

constexpr int kChannelMarkFirst = 1;  // marks 1 … 6: channels U … Z
constexpr int kMachineTimesMark = 7;  // vypnuti, ucpani
constexpr int kReverseMark = 8;       // dobareverse, limitreverse

constexpr int kReverseProgress = 10;
constexpr int kFirstChannelProgress = 20;
constexpr int kLastChannelProgress = 70;
constexpr int kMachineTimesProgress = 80;
constexpr int kLastSendingProgress = 90;

// The capacity an edit holds; a text that holds none cannot go into a channel line.
int capacityNumber(Channel channel, const QString& text) {
  const std::optional<qint32> capacity = channelNumber(text);
  if (!capacity) {
    throw link::CommandValueError(
        QStringLiteral("Kapacitu zásobníku „%1“ kanálu %2 nelze poslat do počítačky: není to celé číslo.")
            .arg(text, QString(QLatin1Char(letterOf(channel)))));
  }
  return *capacity;
}

}  // namespace

SettingsTransfer::SettingsTransfer(const NastaveniParts& parts)
    : settings_(parts.settings),
      commands_(parts.commands),
      link_(parts.link),
      counting_(parts.counting),
      scheduler_(parts.scheduler),
      dialogs_(parts.dialogs) {
  timer1_ = scheduler_.createTimer(kTickMs, [this] { Timer1Timer(); });
}

SettingsTransfer::~SettingsTransfer() = default;

int SettingsTransfer::markOf(Setting setting) {
  if (const auto channel = channelOf(setting)) return kChannelMarkFirst + indexOf(*channel);
  switch (setting) {
    case Setting::vypnuti:
    case Setting::ucpani: return kMachineTimesMark;
    case Setting::dobareverse:
    case Setting::limitreverse: return kReverseMark;
    default: return 0;
  }
}

bool SettingsTransfer::mark(int number) const { return marks_.at(static_cast<std::size_t>(number - 1)); }

bool SettingsTransfer::running() const { return timer1_->enabled(); }

void SettingsTransfer::settingChanged(Setting setting) {
  const int number = markOf(setting);
  if (number == 0) return;
  marks_.at(static_cast<std::size_t>(number - 1)) = true;
  nastavzorenEnabled_ = true;
  changed();
}

void SettingsTransfer::FormActivate() {
  marks_.fill(false);
  nastavzorenEnabled_ = false;
  changed();
}

void SettingsTransfer::nastavzorenClick() {
  if (!nastavzorenEnabled_) return;
  cosedeje_ = kSent;
  panelVisible_ = true;
  progress_ = 0;
  nastavzorenEnabled_ = false;
  timer1_->setEnabled(true);
  changed();
}

void SettingsTransfer::Timer1Timer() {
  progress_ += kProgressStep;
  changed();
  sendMarked(progress_);
  if (progress_ > kLastSendingProgress) finish();
  scheduler_.processEvents();
}

void SettingsTransfer::sendMarked(int progress) {
  if (progress == kReverseProgress && mark(kReverseMark)) {
    commands_.SendCommand(link::commands::setReverseTime(settings_.number(Setting::dobareverse)));
    commands_.SendCommand(link::commands::setReverseCurrentLimit(settings_.number(Setting::limitreverse)));
  } else if (progress >= kFirstChannelProgress && progress <= kLastChannelProgress) {
    const int channelIndex = (progress - kFirstChannelProgress) / kProgressStep;
    if (mark(kChannelMarkFirst + channelIndex)) sendChannel(kChannels.at(static_cast<std::size_t>(channelIndex)));
  } else if (progress == kMachineTimesProgress && mark(kMachineTimesMark)) {
    commands_.SendCommand(link::commands::setSwitchOffDelayAndJamTime(settings_.number(Setting::vypnuti),
                                                                      settings_.number(Setting::ucpani)));
  }
}

void SettingsTransfer::sendChannel(Channel channel) {
  try {
    commands_.SendCommand(
        link::commands::setChannel(channel, capacityNumber(channel, settings_.text(capacityOf(channel))),
                                   settings_.flag(detectOf(channel)), settings_.text(coinValueOf(channel))));
  } catch (const link::CommandValueError& error) {
    dialogs_.error(error.message());
  }
}

void SettingsTransfer::finish() {
  timer1_->setEnabled(false);
  panelVisible_ = false;
  changed();
  // An edit that holds no channel number leaves its channel as it was, and the read-back below
  // brings the machine's own value anyway.
  counting_.takeChannelSettings();
  const bool answered = link_.CheckLink();
  if (answered) {
    marks_.fill(false);
  } else {
    nastavzorenEnabled_ = true;
  }
  counting_.takeBaselines();
  changed();
  if (!answered) dialogs_.warn(kNoReply);
  if (afterTransfer_) std::exchange(afterTransfer_, {})();
}

}  // namespace zoren::settings
