// The settings store of the program, on QSettings in the native format. On Windows each key path
// is the registry key of that name. A key under HKEY_LOCAL_MACHINE (the port settings, where an
// installation keeps them) is read there first and then from the same path under
// HKEY_CURRENT_USER; it is written there when the user may, and otherwise under
// HKEY_CURRENT_USER, so that a normal user can still keep every value. Elsewhere all key paths are
// groups of one settings file in the user's configuration directory.
#pragma once

#include "platform/settings_store.h"

#include <QString>

#include <map>
#include <memory>

class QSettings;

namespace zoren::platform {

class QtSettingsStore final : public SettingsStore {
 public:
  // The store of the user's account.
  QtSettingsStore();
  // A store kept in the file `iniPath` on every system; for tests and the demo set-up.
  explicit QtSettingsStore(const QString& iniPath);
  ~QtSettingsStore() override;
  QtSettingsStore(const QtSettingsStore&) = delete;
  QtSettingsStore& operator=(const QtSettingsStore&) = delete;

  [[nodiscard]] std::optional<QString> value(const QString& keyPath, const QString& name) const override;
  void setValue(const QString& keyPath, const QString& name, const QString& value) override;
  // A line of the file that could not be read makes no write fail: what the write itself did
  // decides.
  bool sync() override;
  [[nodiscard]] QString location() const override;

 private:
  // The settings object and the group within it that hold `keyPath`.
  QSettings& settingsFor(const QString& keyPath, QString& group) const;
  [[nodiscard]] std::unique_ptr<QSettings> openSettings(const QString& file) const;
  [[nodiscard]] std::optional<QString> read(const QString& keyPath, const QString& name) const;
  void write(const QString& keyPath, const QString& name, const QString& value);

  QString iniPath_;
  mutable std::map<QString, std::unique_ptr<QSettings>> settings_;
};

}  // namespace zoren::platform
