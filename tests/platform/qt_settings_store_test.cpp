#include "platform/qt/qt_settings_store.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zoren::platform {
namespace {

TEST(QtSettingsStore, KeepsValuesUnderTheirKeyPathsAcrossInstances) {
  QTemporaryDir dir;
  const QString file = dir.filePath("zoren.conf");
  const QString settingsKey = QStringLiteral("HKEY_CURRENT_USER\\zoren\\Tzorennastaveni");
  const QString portKey = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\ZOREN\\ComPort");
  {
    QtSettingsStore store(file);
    store.setValue(settingsKey, "mena_Text", QStringLiteral("Kč"));
    store.setValue(portKey, "Port", "/dev/pts/7");
    EXPECT_TRUE(store.sync());
  }
  QtSettingsStore reopened(file);
  EXPECT_EQ(reopened.value(settingsKey, "mena_Text"), QStringLiteral("Kč"));
  EXPECT_EQ(reopened.value(portKey, "Port"), "/dev/pts/7");
  EXPECT_EQ(reopened.value(portKey, "mena_Text"), std::nullopt);
}

}  // namespace
}  // namespace zoren::platform
