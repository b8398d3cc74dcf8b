#include "settings/setting.h"

#include <array>

namespace zoren::settings {
namespace {

constexpr SettingInfo text(const char* name, const char* defaultText) {
  return {name, SettingKind::Text, defaultText, false, 0, 0, 0};
}
constexpr SettingInfo flag(const char* name, bool defaultFlag) {
  return {name, SettingKind::Flag, "", defaultFlag, 0, 0, 0};
}
constexpr SettingInfo number(const char* name, int defaultNumber, int minimum, int maximum) {
  return {name, SettingKind::Number, "", false, defaultNumber, minimum, maximum};
}

// In the order of the enumeration.
// clang-format off
constexpr std::array<SettingInfo, kSettingCount> kSettings = {
    text("uh", "1"), text("vh", "2"), text("wh", "5"),
    text("xh", "10"), text("yh", "20"), text("zh", "50"),
    text("uz", "1000"), text("vz", "1000"), text("wz", "1000"),
    text("xz", "500"), text("yz", "500"), text("zz", "500"),
    flag("UDU", true), flag("VDU", true), flag("wdu", true),
    flag("xdu", true), flag("YDU", true), flag("ZDU", false),
    number("vypnuti", 200, 1, 255), number("ucpani", 50, 1, 255),
    number("dobareverse", 10, 1, 50), number("limitreverse", 150, 1, 255),
    flag("klavesy", false),
    flag("zalohovani", false), text("adresar", "c:\\"), flag("nulovani", true),
    flag("logfile", false), flag("hlidani", false), flag("tlacitkorevers", false),
    text("firma", ""), text("cislouctu", ""), text("mena", "Kč"),
    text("Edit1", "varek"), text("Edit2", "varek"),
    flag("centrala", false), text("server", ""), text("serverheslo", ""), text("konzole", ""),
};
// clang-format on

}  // namespace

const SettingInfo& infoOf(Setting setting) { return kSettings[static_cast<std::size_t>(setting)]; }

}  // namespace zoren::settings
