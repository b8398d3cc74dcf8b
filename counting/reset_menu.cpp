/*
 * Implements the reset menu's items and the sum reset that ends the saving of a counting. Each
 * item closes the menu, asks through confirmed when asking is on, and then sends one command.
 * choose maps an item's control name to its handler, and entries builds the list the window draws.
 * checkCountersAndResetSum warns about high machine counters and then hands the sum reset to the
 * counting, which defers it while the port is closed.
 */
#include "counting/reset_menu.h"

#include "counting/form1.h"
#include "link/command_sender.h"
#include "link/commands.h"
#include "platform/dialogs.h"
#include "settings/settings_persistence.h"
#include "settings/settings_record.h"

namespace zoren::counting {
namespace {

using platform::DialogIcon;

// A machine counter above this is worth emptying; the limit itself is not.
constexpr qint32 kCounterWarningLimit = 1'000'000;

// Indexed by the channel's slot, so the names must stay in slot order, one per channel.
const char* channelItemName(Channel channel) {
  static const char* const kNames[] = {"Resetachty1K1",  "Resetachty2K1",  "Resetachty5K1",
                                       "Resetachty10K1", "Resetachty20K1", "Resetachty50K1"};
  return kNames[settings::slotOf(channel)];
}

}  // namespace

ResetMenu::ResetMenu(Form1& counting, settings::SettingsRecord& settings, link::CommandSender& commands,
                     platform::Dialogs& dialogs, settings::MainWindowValues& storedValues)
    : counting_(counting), settings_(settings), commands_(commands), dialogs_(dialogs), storedValues_(storedValues) {}

void ResetMenu::resetovacClick() {
  // Ignored while the stop prompt shows, while the motor runs, or while the counting is unsaved.
  if (counting_.stopPrompt().visible() || counting_.motorRuns() || !counting_.countingSaved()) return;
  popupAt(kResetButtonPopup);
  counting_.enableSourcePicker();
}

void ResetMenu::popupAt(QPoint screenPosition) {
  position_ = screenPosition;
  visible_ = true;
  changed();
}

void ResetMenu::dismiss() { close(); }

void ResetMenu::close() {
  visible_ = false;
  changed();
}

bool ResetMenu::askBeforeResets() const { return storedValues_.askBeforeResets; }

bool ResetMenu::confirmed(const QString& question) {
  // Short-circuits: with asking off, no dialog appears and the reset goes ahead.
  return !askBeforeResets() || dialogs_.ask(DialogIcon::Confirmation, question);
}

void ResetMenu::sdfvdsfv1Click() {
  close();
  if (confirmed(QStringLiteral("Opravdu chcete resetovat sumu ?"))) {
    commands_.SendCommand(link::commands::resetSumFromMenu());
  }
}

void ResetMenu::sdfvsdfv1Click() {
  close();
  if (confirmed(QStringLiteral("Opravdu chcete vyprázdnit všechny šachty?"))) {
    commands_.SendCommand(link::commands::resetAllChannels());
  }
}

void ResetMenu::resetChannelClick(Channel channel) {
  close();
  // The coin value appears in the question and is also passed along with the channel's command.
  const QString coinValue = QString::number(counting_.counting()[channel].coinValue);
  if (confirmed(QStringLiteral("Opravdu chcete vyprázdnit šachtu ") + coinValue + QLatin1Char('?'))) {
    commands_.SendCommand(link::commands::resetChannel(channel, coinValue));
  }
}

void ResetMenu::Provdtdotaz1Click() {
  close();
  // Flips the stored flag, then copies it into the main window's values, so the check mark and the
  // stored value cannot disagree.
  settings_.setFlag(settings::Setting::nulovani, !settings_.flag(settings::Setting::nulovani));
  storedValues_.askBeforeResets = settings_.flag(settings::Setting::nulovani);
  changed();
}

void ResetMenu::choose(const QString& itemName) {
  // Names are matched in turn. The separator "N1" and unknown names match nothing and are ignored.
  if (itemName == QLatin1String("sdfvdsfv1")) return sdfvdsfv1Click();
  if (itemName == QLatin1String("sdfvsdfv1")) return sdfvsdfv1Click();
  if (itemName == QLatin1String("Provdtdotaz1")) return Provdtdotaz1Click();
  for (const Channel channel : settings::kChannels) {
    if (itemName == QLatin1String(channelItemName(channel))) return resetChannelClick(channel);
  }
}

std::vector<ResetMenuEntry> ResetMenu::entries() const {
  std::vector<ResetMenuEntry> entries;
  entries.push_back({QStringLiteral("sdfvdsfv1"), QStringLiteral("Reset sumy")});
  entries.push_back({QStringLiteral("sdfvsdfv1"), QStringLiteral("Reset všeho")});
  for (const Channel channel : settings::kChannels) {
    entries.push_back({QString::fromLatin1(channelItemName(channel)), counting_.resetMenuCaption(channel)});
  }
  entries.push_back({QStringLiteral("N1"), QString(), true});
  // The check state is read when the list is built, so entries must be rebuilt after
  // Provdtdotaz1Click to show the new mark.
  entries.push_back({QStringLiteral("Provdtdotaz1"), QStringLiteral("Dotazovat se"), false, true, askBeforeResets()});
  return entries;
}

void checkCountersAndResetSum(Form1& counting, const settings::SettingsRecord& settings, platform::Dialogs& dialogs) {
  for (const Channel channel : settings::kChannels) {
    const ChannelRecord& record = counting.counting()[channel];
    // Only counts strictly above the limit warn: a counter at exactly 1,000,000 gives no warning,
    // while 1,000,001 does.
    if (record.machineCount <= kCounterWarningLimit) continue;
    const QString coinValue = QString::number(record.coinValue);
    dialogs.show(DialogIcon::Confirmation,
                 QStringLiteral("Počítadlo ") + coinValue + QStringLiteral(" překročilo 1000000 ks.\r") +
                     QStringLiteral("Prosím příležitostně vynulujte šachtu:") + coinValue,
                 platform::DialogButtons::Ok);
  }
  // Without the flag, the reset goes ahead with no question.
  bool reset = true;
  if (settings.flag(settings::Setting::nulovani)) {
    reset = dialogs.ask(DialogIcon::Confirmation, QStringLiteral("Chcete opravdu opravdovsky vynulovat sumu?"));
  }
  if (!reset) return;
  // A false return means the port was closed and the reset is left pending; the operator is
  // informed that the counting itself is saved.
  if (!counting.resetSumAfterSaving()) {
    dialogs.inform(
        QStringLiteral("Spojení se strojem je přerušeno, sumu nelze vynulovat hned.\r"
                       "Vynuluje se, jakmile bude spojení obnoveno.\rPočítání je uloženo."));
  }
}

}  // namespace zoren::counting
