// Small helpers shared by the engine's units: ASCII case and little-endian numbers.
//
// Turning to upper or lower case in the engine changes only the ASCII letters a-z and A-Z;
// every other byte (code-page letters included) stays as it is.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zoren::storage {

char toUpperAscii(char c);
std::string toUpperAscii(std::string_view text);
std::string toLowerAscii(std::string_view text);
bool equalsIgnoreCaseAscii(std::string_view a, std::string_view b);

// The folder part of path (up to and including the last '/'), and the file name after it.
std::string folderOf(const std::string& path);
std::string fileNameOf(const std::string& path);

// Little-endian integers inside a byte buffer. The caller guarantees offset + width <= size.
std::uint16_t getLE16(std::span<const std::uint8_t> bytes, std::size_t offset);
std::uint32_t getLE32(std::span<const std::uint8_t> bytes, std::size_t offset);
void putLE16(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value);
void putLE32(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value);

}  // namespace zoren::storage
