/*
 * Composes each line the machine sends, and the bytes that carry it. The per-channel replies share
 * one builder that walks the channels in letter order. Data lines get their checksum from
 * withLineChecksum before they leave this file. Every number passes through fixedHex, so a value
 * too wide for its field keeps only its low digits. onTheWire then adds the line end and, for
 * tests, the chosen damage.
 */
#include "machine/machine_lines.h"

#include "link/line_checksum.h"

namespace zoren::machine {

using link::withLineChecksum;

namespace {

// A value above 255 keeps its low two digits, so 300 (0x12C) is written "2C".
std::string twoHex(int value) { return fixedHex(static_cast<std::uint32_t>(value), 2); }

// "<prefix>:" followed by "<letter>=<field>" for each channel in the order U to Z.
template <typename FieldOf>
std::string perChannelReply(char prefix, FieldOf fieldOf) {
  // The braced init gives the two characters prefix and colon, for example "C:".
  std::string content{prefix, ':'};
  for (int channel = 0; channel < kChannelCount; ++channel) {
    content += letterOfChannel(channel);
    content += '=';
    content += fieldOf(static_cast<std::size_t>(channel));
  }
  return withLineChecksum(content);
}

}  // namespace

// Fills from the rightmost digit, taking the low four bits each step, so value 0x1234567 with
// width 6 gives "234567" and 10 with width 2 gives "0A"; a position past the value's highest digit
// stays '0'.
std::string fixedHex(std::uint32_t value, int width) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string digits(static_cast<std::size_t>(width), '0');
  for (auto position = digits.rbegin(); position != digits.rend(); ++position) {
    *position = kDigits[value & 0xFu];
    value >>= 4;
  }
  return digits;
}

std::string countReport(const std::array<std::uint32_t, kChannelCount>& counts, std::uint32_t sumBase) {
  std::string content = "U";
  for (int channel = 0; channel < kChannelCount; ++channel) {
    // Channel U's letter is the leading "U", so only the later channels get a space and their
    // letter.
    if (channel > 0) {
      content += ' ';
      content += letterOfChannel(channel);
    }
    content += fixedHex(counts[static_cast<std::size_t>(channel)], 6);
  }
  content += " S";
  content += fixedHex(sumBase, 6);
  return withLineChecksum(content);
}

std::string motorRunningReport() { return withLineChecksum("M1"); }

std::string motorStoppedReport(char reason) { return withLineChecksum(std::string("M0 ") + reason); }

std::string reverseTimeReply(const MachineSettings& settings) {
  return withLineChecksum("P" + twoHex(settings.reverseTime));
}

std::string reverseCurrentLimitReply(const MachineSettings& settings) {
  return withLineChecksum("Q" + twoHex(settings.reverseCurrentLimit));
}

std::string switchOffDelayReply(const MachineSettings& settings) {
  return withLineChecksum("N" + twoHex(settings.switchOffDelay));
}

std::string jamTimeReply(const MachineSettings& settings) { return withLineChecksum("O" + twoHex(settings.jamTime)); }

std::string keyboardReply(const MachineSettings& settings) {
  return withLineChecksum(settings.keyboardOn ? "L1" : "L0");
}

std::string capacityReply(const MachineSettings& settings) {
  return perChannelReply(
      'C', [&](std::size_t channel) { return fixedHex(static_cast<std::uint32_t>(settings.capacities[channel]), 4); });
}

std::string coinValueReply(const MachineSettings& settings) {
  return perChannelReply('J', [&](std::size_t channel) { return twoHex(settings.coinValues[channel]); });
}

std::string detectReply(const MachineSettings& settings) {
  return perChannelReply('F', [&](std::size_t channel) { return std::string(settings.detect[channel] ? "1" : "0"); });
}

std::string acknowledgement() { return "O K"; }

std::string onTheWire(const std::string& content, Garble garble) {
  switch (garble) {
    case Garble::Intact: return content + "\r\n";
    case Garble::BadChecksum: {
      std::string changed = content;
      // This always changes the character: '0' becomes '1' and any other character becomes '0';
      // empty content stays empty.
      if (!changed.empty()) changed.back() = changed.back() == '0' ? '1' : '0';
      return changed + "\r\n";
    }
    // Integer halving rounds down, so the three-character "O K" goes out as "O".
    case Garble::Truncated: return content.substr(0, content.size() / 2) + "\r\n";
    case Garble::NoLineEnd: return content;
  }
  // Reached only for a Garble value outside the listed ones, which then goes out intact.
  return content + "\r\n";
}

}  // namespace zoren::machine
