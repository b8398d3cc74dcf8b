// The reset menu (`PopupMenu2` of the main window) and the sum reset after a saved counting.
//
// The menu resets the machine's sum, all its channels or one channel. A left click on "RESET"
// (`resetovacClick`) opens it only between countings; a right click on "RESET" or "ZPĚTNÝ CHOD"
// opens it at the mouse with no condition. Each item asks its question when "Dotazovat se" is
// checked and then sends its command; the baselines move through the reset hook of SendCommand
// (counting/baseline_rule.h), not here.
//
// Items in order: `sdfvdsfv1` "Reset sumy", `sdfvsdfv1` "Reset všeho", `Resetachty1K1` …
// `Resetachty50K1` (channels U … Z, "Reset šachty: " + coin value + ",- " + currency), the
// separator `N1` and the check item `Provdtdotaz1` "Dotazovat se".
#pragma once

#include "platform/observable.h"
#include "settings/channel.h"

#include <QPoint>
#include <QString>

#include <vector>

namespace zoren::platform {
class Dialogs;
}
namespace zoren::settings {
class SettingsRecord;
struct MainWindowValues;
}  // namespace zoren::settings
namespace zoren::link {
class CommandSender;
}

namespace zoren::counting {

class Form1;
using settings::Channel;

// One line of the menu as the window shows it.
struct ResetMenuEntry {
  QString name;     // the item's control name
  QString caption;  // empty for the separator
  bool separator = false;
  bool checkable = false;
  bool checked = false;
};

class ResetMenu final : public platform::Observable {
 public:
  // Where a left click on "RESET" opens the menu, in screen pixels.
  static constexpr QPoint kResetButtonPopup{304, 128};

  // The check mark of "Dotazovat se" starts as `storedValues.askBeforeResets` and is written back
  // there whenever it changes, to be kept with the main window's values. Every argument must
  // outlive the menu.
  ResetMenu(Form1& counting, settings::SettingsRecord& settings, link::CommandSender& commands,
            platform::Dialogs& dialogs, settings::MainWindowValues& storedValues);

  // Left click on "RESET": only while the stop prompt is hidden, the motor is not shown running
  // and the sum label reads exactly "0", the menu pops up at (304, 128) and the source picker is
  // enabled. Otherwise nothing happens.
  void resetovacClick();
  // Right click on "RESET" or "ZPĚTNÝ CHOD" at `screenPosition`: the menu pops up there.
  void popupAt(QPoint screenPosition);
  // The menu closed without a choice.
  void dismiss();

  // The items. Each closes the menu first, as a chosen item does.
  void sdfvdsfv1Click();                    // "Reset sumy": "R=S"
  void sdfvsdfv1Click();                    // "Reset všeho": "R=G"
  void resetChannelClick(Channel channel);  // "Reset šachty: …": "R=" + the channel letter
  void Resetachty1K1Click() { resetChannelClick(Channel::U); }
  void Resetachty2K1Click() { resetChannelClick(Channel::V); }
  void Resetachty5K1Click() { resetChannelClick(Channel::W); }
  void Resetachty10K1Click() { resetChannelClick(Channel::X); }
  void Resetachty20K1Click() { resetChannelClick(Channel::Y); }
  void Resetachty50K1Click() { resetChannelClick(Channel::Z); }
  // "Dotazovat se": inverts the setting `nulovani`, then the check mark follows the setting.
  void Provdtdotaz1Click();
  // The item of that control name was chosen (an entry's `name`); other names do nothing.
  void choose(const QString& itemName);

  [[nodiscard]] bool visible() const { return visible_; }
  [[nodiscard]] QPoint position() const { return position_; }
  [[nodiscard]] bool askBeforeResets() const;
  // The ten entries with their current captions (the channel captions follow the coin values
  // and the currency of the counting).
  [[nodiscard]] std::vector<ResetMenuEntry> entries() const;

 private:
  // Asks `question` when "Dotazovat se" is checked; true when the reset may go ahead.
  bool confirmed(const QString& question);
  void close();

  Form1& counting_;
  settings::SettingsRecord& settings_;
  link::CommandSender& commands_;
  platform::Dialogs& dialogs_;
  settings::MainWindowValues& storedValues_;
  bool visible_ = false;
  QPoint position_;
};

// The last step of saving a counting (`checkCountersAndResetSum`): a warning for every channel
// whose machine count has passed 1,000,000 (U … Z in order, one each), then, unless the operator
// declines the question that the setting `nulovani` asks for, every baseline := its machine count
// and "R=S" with the log text "Nulovana suma". With the port closed the reset cannot reach the
// machine: the baselines stay, the operator is told, and both happen when the port opens again
// (Form1::resetSumAfterSaving); moving them now would bring the old sum back as unsaved.
void checkCountersAndResetSum(Form1& counting, const settings::SettingsRecord& settings, platform::Dialogs& dialogs);

}  // namespace zoren::counting
