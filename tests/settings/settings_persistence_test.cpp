#include "platform/sim/memory_settings_store.h"
#include "settings/settings_persistence.h"
#include "settings/settings_record.h"

#include <gtest/gtest.h>

namespace zoren::settings {
namespace {

using platform::MemorySettingsStore;

QString stored(const MemorySettingsStore& store, const char* name) {
  return store.value(kSettingsKey, QString::fromLatin1(name)).value_or("<missing>");
}

TEST(SettingsPersistence, SavesEveryStoredPropertyUnderItsNameInItsTextForm) {
  SettingsRecord record;
  record.setFlag(Setting::logfile, true);
  record.setNumber(Setting::ucpani, 60);
  record.setText(Setting::mena, QStringLiteral("  Kč\t\r\n"));
  record.setFlag(Setting::klavesy, true);
  record.setText(Setting::firma, QStringLiteral("\x01Pekárna U Mlýna "));
  MemorySettingsStore store;
  ASSERT_TRUE(saveSettings(record, store));

  EXPECT_EQ(stored(store, "logfile_Checked"), "True");
  EXPECT_EQ(stored(store, "zalohovani_Checked"), "False");
  EXPECT_EQ(stored(store, "ucpani_Value"), "60");
  EXPECT_EQ(stored(store, "mena_Text"), QStringLiteral("Kč"));
  EXPECT_EQ(stored(store, "firma_Text"), QStringLiteral("Pekárna U Mlýna"));
  EXPECT_EQ(stored(store, "uz_Text"), "1000");
  EXPECT_EQ(stored(store, "ZDU_Checked"), "False");
  EXPECT_EQ(stored(store, "wdu_Checked"), "True");
  EXPECT_EQ(stored(store, "klavesy_Caption"), "Zapnout");
  EXPECT_EQ(stored(store, "klavesy_Down"), "True");
  EXPECT_EQ(stored(store, "Edit1_Text"), "varek");
  EXPECT_EQ(stored(store, "adresar_Text"), "c:\\");
  EXPECT_EQ(stored(store, "adresar_InitialDir"), "c:\\");
  EXPECT_EQ(stored(store, "dobareverse_Value"), "10");
  EXPECT_EQ(stored(store, "limitreverse_Value"), "150");
  EXPECT_EQ(stored(store, "FormVersion"), "0");
  EXPECT_EQ(stored(store, "centrala_Checked"), "False");
  EXPECT_EQ(stored(store, "konzole_Text"), "");
  EXPECT_EQ(stored(store, "vypnuti_Value"), "<missing>");
  EXPECT_EQ(store.size(), 40);
}

TEST(SettingsPersistence, RestoreBringsBackWhatWasSavedButNotTheSwitchOffDelay) {
  SettingsRecord changed;
  for (const Channel channel : kChannels) {
    changed.setText(coinValueOf(channel), QString::number(indexOf(channel) + 3));
    changed.setText(capacityOf(channel), QString::number(700 + indexOf(channel)));
    changed.setFlag(detectOf(channel), channel == Channel::V);
  }
  changed.setNumber(Setting::vypnuti, 120);
  changed.setNumber(Setting::ucpani, 33);
  changed.setNumber(Setting::dobareverse, 44);
  changed.setNumber(Setting::limitreverse, 200);
  changed.setFlag(Setting::klavesy, true);
  for (const Setting flag : {Setting::zalohovani, Setting::logfile, Setting::hlidani, Setting::tlacitkorevers}) {
    changed.setFlag(flag, true);
  }
  changed.setFlag(Setting::nulovani, false);
  changed.setText(Setting::adresar, "/srv/zaloha/");
  changed.setBackupPickerStart("/srv");
  changed.setText(Setting::firma, QStringLiteral("Nápoje s.r.o."));
  changed.setText(Setting::cislouctu, "123-456/0100");
  changed.setText(Setting::mena, "EUR");
  changed.setText(Setting::Edit1, "tajne");
  changed.setText(Setting::Edit2, "tajne");
  changed.setFlag(Setting::centrala, true);
  changed.setText(Setting::server, "host=server.pokladna dbname=zoren sslmode=require");
  changed.setText(Setting::serverheslo, QStringLiteral("tajné heslo"));
  changed.setText(Setting::konzole, QStringLiteral("Pokladna 2"));
  MemorySettingsStore store;
  ASSERT_TRUE(saveSettings(changed, store));

  SettingsRecord restored;
  restoreSettings(restored, store);
  for (int index = 0; index < kSettingCount; ++index) {
    const auto setting = static_cast<Setting>(index);
    if (setting == Setting::vypnuti) continue;
    switch (infoOf(setting).kind) {
      case SettingKind::Text: EXPECT_EQ(restored.text(setting), changed.text(setting)); break;
      case SettingKind::Flag: EXPECT_EQ(restored.flag(setting), changed.flag(setting)); break;
      case SettingKind::Number: EXPECT_EQ(restored.number(setting), changed.number(setting)); break;
    }
  }
  EXPECT_EQ(restored.backupPickerStart(), "/srv");
  EXPECT_EQ(restored.number(Setting::vypnuti), 200);
}

TEST(SettingsPersistence, BadStoredValuesNeverStopTheOthers) {
  MemorySettingsStore store;
  store.setValue(kSettingsKey, "ucpani_Value", "abc");
  store.setValue(kSettingsKey, "dobareverse_Value", "99");
  store.setValue(kSettingsKey, "limitreverse_Value", "");
  store.setValue(kSettingsKey, "logfile_Checked", "Maybe");
  store.setValue(kSettingsKey, "hlidani_Checked", "true");
  store.setValue(kSettingsKey, "mena_Text", "CZK");
  SettingsRecord record;
  restoreSettings(record, store);
  EXPECT_EQ(record.number(Setting::ucpani), 1);
  EXPECT_EQ(record.number(Setting::dobareverse), 50);
  EXPECT_EQ(record.number(Setting::limitreverse), 1);
  EXPECT_FALSE(record.flag(Setting::logfile));
  EXPECT_TRUE(record.flag(Setting::hlidani));
  EXPECT_EQ(record.text(Setting::mena), "CZK");
}

TEST(SettingsPersistence, AFirstRunWithNothingStoredKeepsEveryDefault) {
  MemorySettingsStore empty;
  SettingsRecord record;
  int changes = 0;
  const platform::Subscription listening = record.onChanged([&](Setting) { ++changes; });
  restoreSettings(record, empty);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(record.text(Setting::Edit1), "varek");
  EXPECT_EQ(record.text(Setting::Edit2), "varek");

  const MainWindowValues values = restoreMainWindowValues(empty);
  EXPECT_EQ(values.firstRunMarker, "0");
  EXPECT_TRUE(values.askBeforeResets);
}

// The end of the program saves the record only when nothing saved it since the last restore, and
// whatever changed meanwhile (a reply of the machine, say) is in what it saves.
TEST(SettingsPersistence, TheEndSavesWhatWasNotSavedSinceTheLastRestore) {
  MemorySettingsStore store;
  SettingsRecord record;
  SettingsKeeper keeper(record, store);
  keeper.restore();
  record.setNumber(Setting::ucpani, 33);
  EXPECT_FALSE(keeper.savedSinceRestore());
  ASSERT_TRUE(keeper.saveAtEnd());
  EXPECT_EQ(stored(store, "ucpani_Value"), "33");

  keeper.restore();
  ASSERT_TRUE(keeper.save());  // the settings window saved it
  store.setValue(kSettingsKey, QStringLiteral("ucpani_Value"), QStringLiteral("7"));
  record.setNumber(Setting::ucpani, 99);
  ASSERT_TRUE(keeper.saveAtEnd());
  EXPECT_EQ(stored(store, "ucpani_Value"), "7");  // not saved a second time
}

TEST(SettingsPersistence, TheDefaultBackupDirectoryNamesADirectoryOfThisSystem) {
#if defined(Q_OS_WIN)
  EXPECT_EQ(defaultBackupDirectory(QStringLiteral("C:/ZOREN/")), QStringLiteral("c:\\"));
#else
  EXPECT_EQ(defaultBackupDirectory(QStringLiteral("/opt/zoren/")), QStringLiteral("/opt/zoren/zaloha/"));
#endif
}

TEST(SettingsPersistence, TheMainWindowKeepsItsTwoValuesApart) {
  MemorySettingsStore store;
  ASSERT_TRUE(saveMainWindowValues({QStringLiteral("1"), false}, store));
  EXPECT_EQ(store.value(kMainWindowKey, "start_Caption"), "1");
  EXPECT_EQ(store.value(kMainWindowKey, "Provdtdotaz1_Checked"), "False");
  EXPECT_EQ(store.value(kSettingsKey, "start_Caption"), std::nullopt);
  const MainWindowValues restored = restoreMainWindowValues(store);
  EXPECT_EQ(restored.firstRunMarker, "1");
  EXPECT_FALSE(restored.askBeforeResets);
}

}  // namespace
}  // namespace zoren::settings
