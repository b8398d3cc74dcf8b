#include "admin/settings/central_settings.h"

#include "settings/settings_record.h"

#include <QSysInfo>

namespace zoren::settings {

QString defaultConsoleName() { return QSysInfo::machineHostName(); }

central::CentralConfig centralConfigOf(const SettingsRecord& record) {
  central::CentralConfig config;
  config.enabled = record.flag(Setting::centrala);
  config.connection = record.text(Setting::server).trimmed().toStdString();
  // A password may well begin or end with a blank: it is taken as typed.
  config.password = record.text(Setting::serverheslo).toStdString();
  const QString name = record.text(Setting::konzole).trimmed();
  config.consoleName = (name.isEmpty() ? defaultConsoleName() : name).toStdString();
  return config;
}

}  // namespace zoren::settings
