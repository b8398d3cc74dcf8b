#include "settings/settings_record.h"

#include <algorithm>
#include <stdexcept>

namespace zoren::settings {
namespace {

void requireKind(Setting setting, SettingKind kind) {
  if (infoOf(setting).kind != kind) {
    throw std::logic_error(std::string("setting of another kind: ") + infoOf(setting).name);
  }
}

}  // namespace

SettingsRecord::SettingsRecord() {
  for (int index = 0; index < kSettingCount; ++index) {
    const SettingInfo& info = infoOf(static_cast<Setting>(index));
    Value& value = values_[static_cast<std::size_t>(index)];
    switch (info.kind) {
      case SettingKind::Text: value = QString::fromUtf8(info.defaultText); break;
      case SettingKind::Flag: value = info.defaultFlag; break;
      case SettingKind::Number: value = info.defaultNumber; break;
    }
  }
}

const QString& SettingsRecord::text(Setting setting) const {
  requireKind(setting, SettingKind::Text);
  return std::get<QString>(values_[static_cast<std::size_t>(setting)]);
}

bool SettingsRecord::flag(Setting setting) const {
  requireKind(setting, SettingKind::Flag);
  return std::get<bool>(values_[static_cast<std::size_t>(setting)]);
}

int SettingsRecord::number(Setting setting) const {
  requireKind(setting, SettingKind::Number);
  return std::get<int>(values_[static_cast<std::size_t>(setting)]);
}

void SettingsRecord::setText(Setting setting, const QString& value) {
  requireKind(setting, SettingKind::Text);
  store(setting, value);
}

void SettingsRecord::setFlag(Setting setting, bool value) {
  requireKind(setting, SettingKind::Flag);
  store(setting, value);
}

void SettingsRecord::setNumber(Setting setting, int value) {
  requireKind(setting, SettingKind::Number);
  const SettingInfo& info = infoOf(setting);
  store(setting, std::clamp(value, info.minimum, info.maximum));
}

QString SettingsRecord::klavesyCaption() const {
  return machineKeyboardOn() ? QStringLiteral("Vypnout") : QStringLiteral("Zapnout");
}

void SettingsRecord::store(Setting setting, Value value) {
  Value& current = values_[static_cast<std::size_t>(setting)];
  if (current == value) return;
  current = std::move(value);
  listeners_.notify(setting);
}

}  // namespace zoren::settings
