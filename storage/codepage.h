// Code pages of the stored bytes: 852 (OEM Central European) for text inside table files and
// 1250 (Windows Central European) for the transfer log. Text inside the program is UTF-8; these
// two functions are the only place where it meets the stored bytes.
#pragma once

#include <string>
#include <string_view>

namespace zoren::storage {

enum class CodePage { Cp852, Cp1250 };

// What a character becomes when the other side has no place for it.
inline constexpr char kUnmappable = '?';

// UTF-8 text to code-page bytes. A character the code page lacks, and every byte of a malformed
// UTF-8 sequence, becomes kUnmappable; ASCII passes unchanged.
std::string toCodePage(std::string_view utf8, CodePage page);

// Code-page bytes to UTF-8. A byte the code page leaves undefined (five in 1250) becomes
// kUnmappable.
std::string fromCodePage(std::string_view bytes, CodePage page);

}  // namespace zoren::storage
