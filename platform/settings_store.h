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

  // Where the values are kept, to be named when they could not be written: the settings file,
  // or the registry on Windows.
  [[nodiscard]] virtual QString location() const = 0;
};

// The message for values that could not be written to `store`: `message`, then where they were to go.
inline QString notWrittenMessage(const QString& message, const SettingsStore& store) {
  return message + QStringLiteral("\r") + store.location();
}

}  // namespace zoren::platform
