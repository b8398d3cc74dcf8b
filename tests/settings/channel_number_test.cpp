// A channel's coin value and capacity read from their setting texts: the one rule for every reader.
#include "settings/channel_number.h"
#include "settings/settings_record.h"

#include <gtest/gtest.h>

namespace zoren::settings {
namespace {

TEST(ChannelNumber, AWholeDecimalNumberAboveZeroAndNothingElse) {
  const struct {
    const char* text;
    std::optional<qint32> number;
  } cases[] = {
      {"1", 1},           {"50", 50},          {" 20 ", 20},     {"0050", 50}, {"2147483647", 2147483647},
      {"", {}},           {"   ", {}},         {"0", {}},        {"-5", {}},   {"+5", {}},
      {"1,5", {}},        {"2.0", {}},         {"0x10", {}},     {"5 Kč", {}}, {"1 000", {}},
      {"2147483648", {}}, {"99999999999", {}}, {"\xD9\xA3", {}},  // an Arabic-Indic three: a digit, not a decimal one
  };
  for (const auto& [text, number] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(channelNumber(QString::fromUtf8(text)), number);
  }
}

TEST(ChannelNumber, ReadsWhatTheRecordKeeps) {
  SettingsRecord record;
  record.setText(Setting::uz, " 750");
  record.setText(Setting::vh, "abc");
  EXPECT_EQ(channelNumber(record, Setting::uz), 750);
  EXPECT_EQ(channelNumber(record, Setting::vh), std::nullopt);
}

}  // namespace
}  // namespace zoren::settings
