// Named string values under registry-style key paths such as
// "HKEY_CURRENT_USER\zoren\Tzorennastaveni". The program keeps them with QSettings in the native
// format; tests keep them in memory.
#pragma once

#include <QString>

#include <optional>

namespace zoren::platform {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  // The stored value, or nothing when the key holds no value of that name.
  [[nodiscard]] virtual std::optional<QString> value(const QString& keyPath, const QString& name) const = 0;

  virtual void setValue(const QString& keyPath, const QString& name, const QString& value) = 0;

  // Writes what was set to lasting storage; false when the store could not be written.
  virtual bool sync() = 0;
};

}  // namespace zoren::platform
