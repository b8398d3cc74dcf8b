#include "settings/settings_persistence.h"

#include "platform/settings_store.h"
#include "settings/settings_record.h"

#include <array>
#include <optional>

namespace zoren::settings {
namespace {

enum class Property { Checked, Value, Text, Caption, Down, InitialDir };

struct StoredProperty {
  Setting setting;
  Property property;
};

// In the order the store writes and reads them.
constexpr std::array<StoredProperty, 39> kStoredProperties = {{
    {Setting::zalohovani, Property::Checked},
    {Setting::nulovani, Property::Checked},
    {Setting::logfile, Property::Checked},
    {Setting::hlidani, Property::Checked},
    {Setting::ucpani, Property::Value},
    {Setting::Edit2, Property::Text},
    {Setting::mena, Property::Text},
    {Setting::firma, Property::Text},
    {Setting::cislouctu, Property::Text},
    {Setting::uh, Property::Text},
    {Setting::uz, Property::Text},
    {Setting::VDU, Property::Checked},
    {Setting::vh, Property::Text},
    {Setting::vz, Property::Text},
    {Setting::UDU, Property::Checked},
    {Setting::wdu, Property::Checked},
    {Setting::wh, Property::Text},
    {Setting::wz, Property::Text},
    {Setting::xdu, Property::Checked},
    {Setting::YDU, Property::Checked},
    {Setting::xh, Property::Text},
    {Setting::xz, Property::Text},
    {Setting::yh, Property::Text},
    {Setting::yz, Property::Text},
    {Setting::ZDU, Property::Checked},
    {Setting::zh, Property::Text},
    {Setting::zz, Property::Text},
    {Setting::klavesy, Property::Caption},
    {Setting::klavesy, Property::Down},
    {Setting::Edit1, Property::Text},
    {Setting::adresar, Property::Text},
    {Setting::tlacitkorevers, Property::Checked},
    {Setting::limitreverse, Property::Value},
    {Setting::dobareverse, Property::Value},
    {Setting::adresar, Property::InitialDir},
    {Setting::centrala, Property::Checked},
    {Setting::server, Property::Text},
    {Setting::serverheslo, Property::Text},
    {Setting::konzole, Property::Text},
}};

QString propertyName(Property property) {
  switch (property) {
    case Property::Checked: return QStringLiteral("Checked");
    case Property::Value: return QStringLiteral("Value");
    case Property::Text: return QStringLiteral("Text");
    case Property::Caption: return QStringLiteral("Caption");
    case Property::Down: return QStringLiteral("Down");
    case Property::InitialDir: return QStringLiteral("InitialDir");
  }
  return {};
}

QString valueName(const StoredProperty& stored) {
  return nameOf(stored.setting) + QLatin1Char('_') + propertyName(stored.property);
}

QString flagText(bool flag) { return flag ? QStringLiteral("True") : QStringLiteral("False"); }

std::optional<bool> flagOf(const QString& text) {
  if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
  if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
  return std::nullopt;
}

QString textForm(const SettingsRecord& record, const StoredProperty& stored) {
  switch (stored.property) {
    case Property::Checked:
    case Property::Down: return flagText(record.flag(stored.setting));
    case Property::Value: return QString::number(record.number(stored.setting));
    case Property::Text: return storedText(record.text(stored.setting));
    case Property::Caption: return record.klavesyCaption();
    case Property::InitialDir: return storedText(record.backupPickerStart());
  }
  return {};
}

void restoreOne(SettingsRecord& record, const StoredProperty& stored, const QString& text) {
  switch (stored.property) {
    case Property::Checked:
    case Property::Down:
      if (const auto flag = flagOf(text)) record.setFlag(stored.setting, *flag);
      break;
    case Property::Value:
      // Not a number reads as 0, which the range turns into the minimum.
      record.setNumber(stored.setting, text.trimmed().toInt());
      break;
    case Property::Text: record.setText(stored.setting, text); break;
    case Property::Caption:
      // The caption follows the switch; "Down", restored next, has the last word.
      if (text == QLatin1String("Zapnout")) record.setFlag(Setting::klavesy, true);
      if (text == QLatin1String("Vypnout")) record.setFlag(Setting::klavesy, false);
      break;
    case Property::InitialDir: record.setBackupPickerStart(text); break;
  }
}

}  // namespace

QString storedText(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text.at(begin).unicode() <= u' ') ++begin;
  while (end > begin && text.at(end - 1).unicode() <= u' ') --end;
  return text.mid(begin, end - begin);
}

void restoreSettings(SettingsRecord& record, const platform::SettingsStore& store) {
  for (const StoredProperty& stored : kStoredProperties) {
    if (const auto text = store.value(kSettingsKey, valueName(stored))) restoreOne(record, stored, *text);
  }
}

bool saveSettings(const SettingsRecord& record, platform::SettingsStore& store) {
  for (const StoredProperty& stored : kStoredProperties) {
    store.setValue(kSettingsKey, valueName(stored), textForm(record, stored));
  }
  store.setValue(kSettingsKey, QStringLiteral("FormVersion"), QStringLiteral("0"));
  return store.sync();
}

void SettingsKeeper::restore() {
  restoreSettings(record_, store_);
  savedSinceRestore_ = false;
}

bool SettingsKeeper::save() {
  savedSinceRestore_ = saveSettings(record_, store_);
  return savedSinceRestore_;
}

bool SettingsKeeper::saveAtEnd() { return savedSinceRestore_ || save(); }

QString defaultBackupDirectory(const QString& programDirectory) {
#if defined(Q_OS_WIN)
  (void)programDirectory;
  return QString::fromUtf8(infoOf(Setting::adresar).defaultText);
#else
  return programDirectory + QStringLiteral("zaloha/");
#endif
}

MainWindowValues restoreMainWindowValues(const platform::SettingsStore& store) {
  MainWindowValues values;
  if (const auto marker = store.value(kMainWindowKey, QStringLiteral("start_Caption"))) {
    values.firstRunMarker = *marker;
  }
  if (const auto checked = store.value(kMainWindowKey, QStringLiteral("Provdtdotaz1_Checked"))) {
    values.askBeforeResets = flagOf(*checked).value_or(values.askBeforeResets);
  }
  return values;
}

bool saveMainWindowValues(const MainWindowValues& values, platform::SettingsStore& store) {
  store.setValue(kMainWindowKey, QStringLiteral("start_Caption"), values.firstRunMarker);
  store.setValue(kMainWindowKey, QStringLiteral("Provdtdotaz1_Checked"), flagText(values.askBeforeResets));
  return store.sync();
}

}  // namespace zoren::settings
