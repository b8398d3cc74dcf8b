#include "platform/qt/qt_settings_store.h"

#include <QFile>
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

// A malformed line read from the file is the read's fault, not the write's: every save still
// succeeds (and the rewritten file no longer holds the line); only a write that fails is reported,
// naming its file.
TEST(QtSettingsStore, ReportsAFailureOnlyWhenTheWriteFailed) {
  QTemporaryDir dir;
  const QString file = dir.filePath("zoren.conf");
  const QString settingsKey = QStringLiteral("HKEY_CURRENT_USER\\zoren\\Tzorennastaveni");
  {
    QFile malformed(file);
    ASSERT_TRUE(malformed.open(QIODevice::WriteOnly));
    malformed.write("[HKEY_CURRENT_USER]\nzoren\\Tzorennastaveni\\mena_Text=EUR\na line without its value\n");
  }
  QtSettingsStore store(file);
  EXPECT_EQ(store.value(settingsKey, "mena_Text"), QStringLiteral("EUR"));
  for (const char* currency : {"Kč", "USD"}) {
    store.setValue(settingsKey, "mena_Text", QString::fromUtf8(currency));
    EXPECT_TRUE(store.sync()) << currency;
  }
  EXPECT_EQ(QtSettingsStore(file).value(settingsKey, "mena_Text"), QStringLiteral("USD"));
  EXPECT_EQ(store.location(), file);

  // A file under a path that cannot hold it: the write fails and the file is named.
  const QString blocked = dir.filePath("not-a-directory/zoren.conf");
  {
    QFile plainFile(dir.filePath("not-a-directory"));
    ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
  }
  QtSettingsStore unwritable(blocked);
  unwritable.setValue(settingsKey, "mena_Text", QStringLiteral("Kč"));
  EXPECT_FALSE(unwritable.sync());
  EXPECT_EQ(unwritable.location(), blocked);
}

}  // namespace
}  // namespace zoren::platform
