// The settings record: all configuration of the console, one value per setting, living for the
// whole run. Numbers are held to their range on every set. Every set that really changes a value
// is announced to the listeners, whoever makes it (the operator, a reply of the machine, the
// counting): the settings transfer marks what must go to the machine from these announcements.
#pragma once

#include "platform/observable.h"
#include "settings/setting.h"

#include <QString>

#include <array>
#include <functional>
#include <variant>

namespace zoren::settings {

class SettingsRecord {
 public:
  using ChangeListener = std::function<void(Setting)>;

  // Every setting at its default.
  SettingsRecord();

  [[nodiscard]] const QString& text(Setting setting) const;
  [[nodiscard]] bool flag(Setting setting) const;
  [[nodiscard]] int number(Setting setting) const;

  // Each setter requires a setting of its kind (std::logic_error otherwise).
  void setText(Setting setting, const QString& value);
  void setFlag(Setting setting, bool value);
  // Held to the setting's range: below the minimum becomes the minimum, above the maximum the
  // maximum.
  void setNumber(Setting setting, int value);

  // The machine keyboard switch: its caption is "Vypnout" while the keyboard is on (switch up)
  // and "Zapnout" while it is off (switch down).
  [[nodiscard]] bool machineKeyboardOn() const { return !flag(Setting::klavesy); }
  [[nodiscard]] QString klavesyCaption() const;

  // Where the backup directory picker starts (`adresar`'s InitialDir); not announced as a change.
  [[nodiscard]] const QString& backupPickerStart() const { return backupPickerStart_; }
  void setBackupPickerStart(const QString& directory) { backupPickerStart_ = directory; }

  // The listener is called after a value has changed, while the returned subscription lasts.
  platform::Subscription onChanged(ChangeListener listener) { return listeners_.add(std::move(listener)); }

 private:
  using Value = std::variant<QString, bool, int>;

  void store(Setting setting, Value value);

  std::array<Value, kSettingCount> values_;
  QString backupPickerStart_ = QStringLiteral("c:\\");
  platform::Listeners<Setting> listeners_;
};

}  // namespace zoren::settings
