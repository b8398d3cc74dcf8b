// Settings kept in memory, for tests: the registry's key paths and value names, nothing on disk.
#pragma once

#include "platform/settings_store.h"

#include <QHash>

#include <utility>

namespace zoren::platform {

// Each value is keyed by the exact, case-sensitive pair of key path and name. There is no
// HKEY_LOCAL_MACHINE fallback, and sync always succeeds.
class MemorySettingsStore final : public SettingsStore {
 public:
  [[nodiscard]] std::optional<QString> value(const QString& keyPath, const QString& name) const override {
    const auto found = values_.constFind({keyPath, name});
    if (found == values_.constEnd()) return std::nullopt;
    return *found;
  }
  void setValue(const QString& keyPath, const QString& name, const QString& value) override {
    // Setting the same pair again replaces the earlier value.
    values_.insert({keyPath, name}, value);
  }
  bool sync() override { return true; }
  [[nodiscard]] QString location() const override { return QStringLiteral("(paměť)"); }

  // After remove, value() reports nothing for that pair, and size() counts one pair fewer.
  void remove(const QString& keyPath, const QString& name) { values_.remove({keyPath, name}); }
  [[nodiscard]] qsizetype size() const { return values_.size(); }

 private:
  QHash<std::pair<QString, QString>, QString> values_;
};

}  // namespace zoren::platform
