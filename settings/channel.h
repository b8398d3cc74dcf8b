// The six channels of the machine, numbered 1 to 6 in the order U, V, W, X, Y, Z: the protocol
// letters and the first letter of the per-channel control names. U carries the smallest coin,
// Z the largest.
#pragma once

#include <array>
#include <optional>

namespace zoren::settings {

enum class Channel { U, V, W, X, Y, Z };

inline constexpr std::array kChannels = {Channel::U, Channel::V, Channel::W, Channel::X, Channel::Y, Channel::Z};
inline constexpr int kChannelCount = static_cast<int>(kChannels.size());

// 0 for U … 5 for Z.
constexpr int indexOf(Channel channel) { return static_cast<int>(channel); }
constexpr std::size_t slotOf(Channel channel) { return static_cast<std::size_t>(channel); }

// The protocol letter, "U" … "Z".
constexpr char letterOf(Channel channel) { return static_cast<char>('U' + indexOf(channel)); }

// The channel of a protocol letter (upper case only), or nothing.
constexpr std::optional<Channel> channelOfLetter(char letter) {
  if (letter < 'U' || letter > 'Z') return std::nullopt;
  return static_cast<Channel>(letter - 'U');
}

}  // namespace zoren::settings
