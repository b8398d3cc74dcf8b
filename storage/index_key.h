// Index keys: how a key is cut from a record and how two keys are ordered.
//
// A character key is the key field's bytes as stored in the record, copied up to a 0x00 byte if
// one occurs and filled with blanks to the key length. Two character keys compare byte by byte
// as unsigned values with the ASCII letters a-z taken as A-Z ("abc" equals "ABC"); bytes from
// 0x80 up (the code page's letters) compare by their code, so they sort after every ASCII
// letter and digit. A numeric key holds an IEEE double in its first 8 bytes.
#pragma once

#include "storage/index_header.h"

#include <cstdint>
#include <span>
#include <vector>

namespace zoren::storage {

using IndexKey = std::vector<std::uint8_t>;

// The key of a record whose key field holds fieldBytes: layout.keyLength bytes. For a numeric
// key the field's text is read as a decimal number (blank or unreadable text gives 0).
IndexKey makeIndexKey(const TIndexLayout& layout, std::span<const std::uint8_t> fieldBytes);
// The same key written to key (layout.keyLength bytes) instead of a new vector.
void cutIndexKey(const TIndexLayout& layout, std::span<const std::uint8_t> fieldBytes, std::uint8_t* key);

// Orders key a against key b, both layout.keyLength bytes: negative when a sorts first, 0 when
// equal, positive when b sorts first. Character keys stop comparing at a 0x00 in b.
int compareIndexKeys(const TIndexLayout& layout, const std::uint8_t* a, const std::uint8_t* b);

}  // namespace zoren::storage
