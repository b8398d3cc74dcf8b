/*
 * Maps registry-style key paths onto QSettings objects, opened on first use and cached in
 * settings_ by file name. On Windows without an INI path each key path is opened as its own native
 * settings object, the registry key of that name, and values sit at its top level. Everywhere else
 * every key path becomes a slash-separated group inside one shared object: the INI file, or the
 * user-scope native store. value() and setValue() send HKEY_LOCAL_MACHINE paths through a fallback
 * to the same path under HKEY_CURRENT_USER, then call read() or write(), which join the group and
 * the name. sync() flushes every cached object.
 */
#include "platform/qt/qt_settings_store.h"

#include <QSettings>

namespace zoren::platform {
namespace {

#ifdef Q_OS_WIN
const QString kLocalMachine = QStringLiteral("HKEY_LOCAL_MACHINE\\");
const QString kCurrentUser = QStringLiteral("HKEY_CURRENT_USER\\");

// The prefix match ignores case, so "hkey_local_machine\zoren" counts as machine-wide too.
bool isMachineWide(const QString& keyPath) { return keyPath.startsWith(kLocalMachine, Qt::CaseInsensitive); }

// The same key under HKEY_CURRENT_USER.
QString usersKeyFor(const QString& keyPath) { return kCurrentUser + keyPath.mid(kLocalMachine.size()); }
#endif

}  // namespace

QtSettingsStore::QtSettingsStore() = default;

QtSettingsStore::QtSettingsStore(const QString& iniPath) : iniPath_(iniPath) {}

QtSettingsStore::~QtSettingsStore() = default;

// This is const but fills the mutable cache. For example, off Windows "HKEY_CURRENT_USER\zoren\X"
// gives the file "" and the group "HKEY_CURRENT_USER/zoren/X", with the hive name kept in the
// group.
QSettings& QtSettingsStore::settingsFor(const QString& keyPath, QString& group) const {
  QString file;
#ifdef Q_OS_WIN
  if (iniPath_.isEmpty()) file = keyPath;
#endif
  group = file.isEmpty() ? QString(keyPath).replace(QLatin1Char('\\'), QLatin1Char('/')) : QString();
  auto& settings = settings_[file];
  // Each file is opened once and then reused, so a value set but not yet synced is seen by later
  // reads.
  if (!settings) settings = openSettings(file);
  return *settings;
}

std::unique_ptr<QSettings> QtSettingsStore::openSettings(const QString& file) const {
  // With an INI path the file is always empty, so every key path shares this one object.
  if (!iniPath_.isEmpty()) return std::make_unique<QSettings>(iniPath_, QSettings::IniFormat);
  if (!file.isEmpty()) return std::make_unique<QSettings>(file, QSettings::NativeFormat);
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("ZOREN"),
                                     QStringLiteral("zoren"));
}

std::optional<QString> QtSettingsStore::value(const QString& keyPath, const QString& name) const {
#ifdef Q_OS_WIN
  if (iniPath_.isEmpty() && isMachineWide(keyPath)) {
    // A value found here wins even when it is empty. Only a missing value falls back to
    // HKEY_CURRENT_USER.
    if (const auto machineWide = read(keyPath, name)) return machineWide;
    return read(usersKeyFor(keyPath), name);
  }
#endif
  return read(keyPath, name);
}

void QtSettingsStore::setValue(const QString& keyPath, const QString& name, const QString& value) {
#ifdef Q_OS_WIN
  if (iniPath_.isEmpty() && isMachineWide(keyPath)) {
    QString group;
    // isWritable() decides. A key the user may not write sends the value to HKEY_CURRENT_USER,
    // where value() finds it only while the machine-wide key lacks that name.
    if (settingsFor(keyPath, group).isWritable()) return write(keyPath, name, value);
    return write(usersKeyFor(keyPath), name, value);
  }
#endif
  write(keyPath, name, value);
}

std::optional<QString> QtSettingsStore::read(const QString& keyPath, const QString& name) const {
  QString group;
  QSettings& settings = settingsFor(keyPath, group);
  const QString key = group.isEmpty() ? name : group + QLatin1Char('/') + name;
  const QVariant stored = settings.value(key);
  // An invalid variant means no value of that name. Any stored value is returned as its string
  // form.
  if (!stored.isValid()) return std::nullopt;
  return stored.toString();
}

void QtSettingsStore::write(const QString& keyPath, const QString& name, const QString& value) {
  QString group;
  QSettings& settings = settingsFor(keyPath, group);
  settings.setValue(group.isEmpty() ? name : group + QLatin1Char('/') + name, value);
}

bool QtSettingsStore::sync() {
  bool ok = true;
  for (auto& [file, settings] : settings_) {
    settings->sync();
    // QSettings keeps the first error it met, so a line it could not read when it first read the
    // file hides how every later write went. The file is read afresh: a write that went through
    // has rewritten it without the line; one that failed has left it as it was.
    if (settings->status() == QSettings::FormatError) settings = openSettings(file);
    // Every object is still synced after one fails; ok only records whether all of them ended
    // without error.
    ok = ok && settings->status() == QSettings::NoError;
  }
  return ok;
}

QString QtSettingsStore::location() const {
  if (!iniPath_.isEmpty()) return iniPath_;
  QString group;
  // On Windows this opens the native object for HKEY_CURRENT_USER\zoren and names its registry
  // path. Elsewhere it names the shared settings file.
  return settingsFor(QStringLiteral("HKEY_CURRENT_USER\\zoren"), group).fileName();
}

}  // namespace zoren::platform
