// The line checksum of the machine's data lines: two upper-case hexadecimal digits equal to the
// sum of the character codes (0-255) of everything before them, modulo 256. "L1" goes on the line
// as "L17D", "P32" as "P32B5". Both ends of the line use it: the console checks it, the machine
// stand-in writes it.
#pragma once

#include <string>
#include <string_view>

namespace zoren::link {

// The two checksum characters of `content`.
inline std::string lineChecksum(std::string_view content) {
  unsigned sum = 0;
  for (const char c : content) sum += static_cast<unsigned char>(c);
  constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[(sum >> 4) & 0xFu], kDigits[sum & 0xFu]};
}

// `content` followed by its checksum.
inline std::string withLineChecksum(std::string_view content) { return std::string(content) + lineChecksum(content); }

}  // namespace zoren::link
