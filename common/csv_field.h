// One value as a field of a CSV line (RFC 4180), for every CSV the console and its tools write.
#pragma once

#include <string>
#include <string_view>

namespace zoren {

// value as one CSV field: quoted (with inner quotes doubled) when it holds a comma, a quote,
// a line break, or blanks at either end.
inline std::string csvField(std::string_view value) {
  const bool quote = value.find_first_of(",\"\r\n") != std::string_view::npos ||
                     (!value.empty() && (value.front() == ' ' || value.back() == ' '));
  if (!quote) return std::string(value);
  std::string out = "\"";
  for (char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

}  // namespace zoren
