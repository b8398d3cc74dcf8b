#include "settings/channel_number.h"

#include "settings/settings_record.h"

namespace zoren::settings {

std::optional<qint32> channelNumber(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  for (const QChar c : trimmed) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  }
  bool ok = false;
  const int value = trimmed.toInt(&ok);
  if (!ok || value <= 0) return std::nullopt;
  return value;
}

std::optional<qint32> channelNumber(const SettingsRecord& record, Setting setting) {
  return channelNumber(record.text(setting));
}

}  // namespace zoren::settings
