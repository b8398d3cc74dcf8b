#include "settings/settings_record.h"

#include <gtest/gtest.h>

#include <vector>

namespace zoren::settings {
namespace {

TEST(SettingsRecord, StartsWithTheDefaults) {
  const SettingsRecord record;
  const char* coinValues[] = {"1", "2", "5", "10", "20", "50"};
  const char* capacities[] = {"1000", "1000", "1000", "500", "500", "500"};
  const bool detects[] = {true, true, true, true, true, false};
  for (const Channel channel : kChannels) {
    EXPECT_EQ(record.text(coinValueOf(channel)), coinValues[slotOf(channel)]);
    EXPECT_EQ(record.text(capacityOf(channel)), capacities[slotOf(channel)]);
    EXPECT_EQ(record.flag(detectOf(channel)), detects[slotOf(channel)]);
  }
  EXPECT_EQ(record.number(Setting::vypnuti), 200);
  EXPECT_EQ(record.number(Setting::ucpani), 50);
  EXPECT_EQ(record.number(Setting::dobareverse), 10);
  EXPECT_EQ(record.number(Setting::limitreverse), 150);
  EXPECT_TRUE(record.machineKeyboardOn());
  EXPECT_EQ(record.klavesyCaption(), "Vypnout");
  EXPECT_FALSE(record.flag(Setting::zalohovani));
  EXPECT_TRUE(record.flag(Setting::nulovani));
  EXPECT_FALSE(record.flag(Setting::logfile));
  EXPECT_FALSE(record.flag(Setting::hlidani));
  EXPECT_FALSE(record.flag(Setting::tlacitkorevers));
  EXPECT_EQ(record.text(Setting::adresar), "c:\\");
  EXPECT_EQ(record.backupPickerStart(), "c:\\");
  EXPECT_EQ(record.text(Setting::mena), QStringLiteral("Kč"));
  EXPECT_EQ(record.text(Setting::firma), "");
  EXPECT_EQ(record.text(Setting::cislouctu), "");
  EXPECT_EQ(record.text(Setting::Edit1), "varek");
  EXPECT_EQ(record.text(Setting::Edit2), "varek");
}

TEST(SettingsRecord, NumbersAreHeldToTheirRange) {
  struct Case {
    Setting setting;
    int set;
    int held;
  };
  for (const Case& c :
       {Case{Setting::dobareverse, 60, 50}, Case{Setting::dobareverse, 0, 1}, Case{Setting::vypnuti, 256, 255},
        Case{Setting::ucpani, -7, 1}, Case{Setting::limitreverse, 255, 255}, Case{Setting::ucpani, 1, 1}}) {
    SettingsRecord record;
    record.setNumber(c.setting, c.set);
    EXPECT_EQ(record.number(c.setting), c.held) << nameOf(c.setting).toStdString() << " := " << c.set;
  }
}

TEST(SettingsRecord, AnnouncesOnlyRealChanges) {
  SettingsRecord record;
  std::vector<Setting> changes;
  const platform::Subscription listening = record.onChanged([&](Setting setting) { changes.push_back(setting); });
  record.setText(Setting::uh, "1");            // as it was
  record.setNumber(Setting::dobareverse, 10);  // as it was
  record.setNumber(Setting::dobareverse, 50);
  record.setNumber(Setting::dobareverse, 70);  // held to 50: no change
  record.setFlag(Setting::ZDU, true);
  record.setText(capacityOf(Channel::X), "600");
  record.setBackupPickerStart("d:\\");  // not a setting of its own
  EXPECT_EQ(changes, (std::vector<Setting>{Setting::dobareverse, Setting::ZDU, Setting::xz}));
}

TEST(SettingsRecord, ASettingIsReadAndWrittenOnlyAsItsKind) {
  SettingsRecord record;
  EXPECT_THROW(record.setNumber(Setting::uh, 3), std::logic_error);
  EXPECT_THROW((void)record.flag(Setting::mena), std::logic_error);
}

TEST(Channels, LettersAndSettingsBelongTogether) {
  EXPECT_EQ(letterOf(Channel::U), 'U');
  EXPECT_EQ(letterOf(Channel::Z), 'Z');
  EXPECT_EQ(channelOfLetter('X'), Channel::X);
  EXPECT_EQ(channelOfLetter('T'), std::nullopt);
  EXPECT_EQ(channelOfLetter('x'), std::nullopt);
  EXPECT_EQ(nameOf(coinValueOf(Channel::W)), "wh");
  EXPECT_EQ(nameOf(capacityOf(Channel::Y)), "yz");
  EXPECT_EQ(nameOf(detectOf(Channel::W)), "wdu");
  EXPECT_EQ(nameOf(detectOf(Channel::Z)), "ZDU");
  EXPECT_EQ(channelOf(Setting::YDU), Channel::Y);
  EXPECT_EQ(channelOf(Setting::vypnuti), std::nullopt);
}

}  // namespace
}  // namespace zoren::settings
