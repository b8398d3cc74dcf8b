// The lines the machine sends, composed as contents without the CR LF that ends each of them on
// the wire. Data lines end with the two-digit line checksum; the acknowledgement and the version
// line carry none. Numbers are upper-case hexadecimal of fixed width; a value too wide for its
// field is written by its low digits, as the machine's fixed-width registers hold it.
#pragma once

#include "machine/machine_settings.h"

#include <array>
#include <cstdint>
#include <string>

namespace zoren::machine {

// Six-digit counters and the sum base wrap at this value.
inline constexpr std::uint32_t kCounterModulus = 0x1000000;

// Count report, 57 characters with the checksum:
//
//   offset  size  meaning
//   0       1     "U"
//   1       6     count of channel U, hex
//   7       2     " V"
//   9       6     count of channel V
//   15      2     " W"
//   17      6     count of channel W
//   23      2     " X"
//   25      6     count of channel X
//   31      2     " Y"
//   33      6     count of channel Y
//   39      2     " Z"
//   41      6     count of channel Z
//   47      2     " S"
//   49      6     sum base, hex
//   55      2     line checksum
std::string countReport(const std::array<std::uint32_t, kChannelCount>& counts, std::uint32_t sumBase);

// Motor reports: "M1" + checksum; "M0 " + reason letter + checksum (offset 2 is a space,
// offset 3 the reason).
std::string motorRunningReport();
std::string motorStoppedReport(char reason);

// Replies to the queries, each with its checksum.
//   "P?"  "P" + reverse time, 2 hex                     e.g. "P0A" + "9A"
//   "Q?"  "Q" + reverse current limit, 2 hex
//   "N?"  "N" + switch-off delay, 2 hex
//   "O?"  "O" + jam time, 2 hex
//   "L?"  "L" + "1" keyboard on / "0" off               e.g. "L1" + "7D"
//   "C?"  "C:" then per channel letter, "=", capacity in 4 hex:
//         "C:U=03E8V=03E8W=03E8X=01F4Y=01F4Z=01F4"     (U's field at offset 4, Z's at 34)
//   "J?"  "J:" then per channel letter, "=", coin value in 2 hex:
//         "J:U=01V=02W=05X=0AY=14Z=32"                 (U's field at offset 4, Z's at 24)
//   "F?"  "F:" then per channel letter, "=", "1" or "0":
//         "F:U=1V=1W=1X=1Y=1Z=0"                       (U's flag at offset 4, Z's at 19)
std::string reverseTimeReply(const MachineSettings& settings);
std::string reverseCurrentLimitReply(const MachineSettings& settings);
std::string switchOffDelayReply(const MachineSettings& settings);
std::string jamTimeReply(const MachineSettings& settings);
std::string keyboardReply(const MachineSettings& settings);
std::string capacityReply(const MachineSettings& settings);
std::string coinValueReply(const MachineSettings& settings);
std::string detectReply(const MachineSettings& settings);

// The acknowledgement: "O K" ("O" at offset 0 and "K" at offset 2), no checksum.
std::string acknowledgement();

// How a line goes on the wire. Anything but Intact serves the tests of a console that must
// survive a bad line.
enum class Garble {
  Intact,       // content + CR LF
  BadChecksum,  // the last character of the content changed, + CR LF
  Truncated,    // the first half of the content + CR LF
  NoLineEnd,    // the content alone, so it runs into the next line
};

// The bytes that carry `content` on the wire.
std::string onTheWire(const std::string& content, Garble garble);

// Upper-case hexadecimal of exactly `width` digits: the low digits of `value`.
std::string fixedHex(std::uint32_t value, int width);

}  // namespace zoren::machine
