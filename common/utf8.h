// The one UTF-8 codec of the program: a strict decoder that refuses every malformed sequence,
// and the matching encoder. Text inside the program is UTF-8; the code pages and the
// case-insensitive search read and write it through these two functions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zoren::utf8 {

// What next() gives for a malformed sequence.
inline constexpr char32_t kInvalid = 0xFFFFFFFF;

// Reads one UTF-8 sequence at text[pos] (pos < text.size()) and moves pos past it. A malformed
// sequence (a stray continuation byte, a lead byte without its continuation bytes, an overlong
// form, a surrogate, anything above U+10FFFF) gives kInvalid and moves pos one byte on, so that
// every bad byte is met once.
inline char32_t next(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos++]);
  if (lead < 0x80) return lead;
  std::size_t extra = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    value = lead & 0x1Fu;
    minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    value = lead & 0x0Fu;
    minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    value = lead & 0x07u;
    minimum = 0x10000;
  } else {
    return kInvalid;
  }
  if (pos + extra > text.size()) return kInvalid;
  for (std::size_t i = 0; i < extra; ++i) {
    const auto continuation = static_cast<unsigned char>(text[pos + i]);
    if ((continuation & 0xC0) != 0x80) return kInvalid;
    value = (value << 6) | (continuation & 0x3Fu);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return kInvalid;
  pos += extra;
  return value;
}

// Appends cp, a code point up to U+10FFFF, as UTF-8.
inline void append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace zoren::utf8
