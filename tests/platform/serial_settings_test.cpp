#include "platform/serial_port.h"
#include "platform/sim/memory_settings_store.h"

#include <gtest/gtest.h>

namespace zoren::platform {
namespace {

const QString kKey = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\ZOREN\\ComPort");

TEST(SerialSettingsStore, NothingStoredKeepsTheMachineDefaults) {
  MemorySettingsStore store;
  const SerialSettings loaded = loadSerialSettings(store, kKey);
  EXPECT_EQ(loaded, SerialSettings{});
  EXPECT_EQ(loaded.port, "COM1");
  EXPECT_EQ(loaded.baudRate, 38400);
}

TEST(SerialSettingsStore, StoredSettingsComeBackAsTheyWere) {
  MemorySettingsStore store;
  for (const SerialSettings& settings :
       {SerialSettings{"/dev/ttyUSB0", 9600, 7, Parity::Even, StopBits::Two, FlowControl::Hardware},
        SerialSettings{"COM3", 250000, 8, Parity::Mark, StopBits::OneAndHalf, FlowControl::Software}}) {
    storeSerialSettings(store, kKey, settings);
    EXPECT_EQ(loadSerialSettings(store, kKey), settings);
  }
  EXPECT_EQ(store.value(kKey, "BaudRate"), "Custom");
  EXPECT_EQ(store.value(kKey, "CustomBaudRate"), "250000");
}

TEST(SerialSettingsStore, UnreadableValuesKeepTheirDefaultsAndDoNotStopTheOthers) {
  MemorySettingsStore store;
  store.setValue(kKey, "Port", "COM2");
  store.setValue(kKey, "BaudRate", "fast");
  store.setValue(kKey, "DataBits", "12");
  store.setValue(kKey, "Parity", "Sometimes");
  store.setValue(kKey, "StopBits", "2");
  const SerialSettings loaded = loadSerialSettings(store, kKey);
  EXPECT_EQ(loaded.port, "COM2");
  EXPECT_EQ(loaded.baudRate, 38400);
  EXPECT_EQ(loaded.dataBits, 8);
  EXPECT_EQ(loaded.parity, Parity::None);
  EXPECT_EQ(loaded.stopBits, StopBits::Two);
}

}  // namespace
}  // namespace zoren::platform
