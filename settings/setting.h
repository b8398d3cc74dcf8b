// The names of the settings record: every configuration value under the name of the control that
// shows it in the settings window, with its kind, default and range.
#pragma once

#include "settings/channel.h"

#include <QString>

#include <optional>

namespace zoren::settings {

enum class Setting {
  // clang-format off
  // coin value of one coin, whole crowns, as text
  uh, vh, wh, xh, yh, zh,
  // hopper capacity, pieces, as text
  uz, vz, wz, xz, yz, zz,
  // detect flag
  UDU, VDU, wdu, xdu, YDU, ZDU,
  // clang-format on
  // machine settings
  vypnuti,       // motor switch-off delay after the coins are counted out, 0.01 s, 1-255
  ucpani,        // jam time of a blocked coin track, 0.01 s, 1-255
  dobareverse,   // reverse time, 0.01 s, 1-50
  limitreverse,  // reverse current limit, 0.01 A, 1-255
  klavesy,       // machine keyboard switch: down means the machine's keyboard is off
  // console options
  zalohovani,      // back up the counting table on exit
  adresar,         // backup directory
  nulovani,        // ask before the sum reset after saving
  logfile,         // keep the transfer log
  hlidani,         // watch the link
  tlacitkorevers,  // show the reverse button on the main window
  firma,           // company name on the count sheet
  cislouctu,       // account number on the count sheet
  mena,            // currency text
  Edit1,           // administrator password as typed
  Edit2,           // administrator password, confirmation: the one the login compares against
  // the site's central database
  centrala,     // send the countings to the central database
  server,       // the server: a libpq connection string or URI
  serverheslo,  // the password on the server, apart from the connection string
  konzole,      // this console's name within the site
};

inline constexpr int kSettingCount = static_cast<int>(Setting::konzole) + 1;

enum class SettingKind { Text, Flag, Number };

struct SettingInfo {
  const char* name;
  SettingKind kind;
  const char* defaultText;  // for Text
  bool defaultFlag;         // for Flag
  int defaultNumber;        // for Number
  int minimum;              // for Number
  int maximum;              // for Number
};

[[nodiscard]] const SettingInfo& infoOf(Setting setting);
[[nodiscard]] inline QString nameOf(Setting setting) { return QString::fromLatin1(infoOf(setting).name); }

// The settings of a channel.
constexpr Setting coinValueOf(Channel channel) { return static_cast<Setting>(indexOf(channel)); }
constexpr Setting capacityOf(Channel channel) { return static_cast<Setting>(6 + indexOf(channel)); }
constexpr Setting detectOf(Channel channel) { return static_cast<Setting>(12 + indexOf(channel)); }

// The channel whose coin value, capacity or detect flag `setting` is; nothing for the others.
constexpr std::optional<Channel> channelOf(Setting setting) {
  const int index = static_cast<int>(setting);
  if (index >= 18) return std::nullopt;
  return static_cast<Channel>(index % 6);
}

}  // namespace zoren::settings
