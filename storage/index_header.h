// The header page of an .NDX index file: what the engine writes when it creates an index, how it
// is read back, and the checks that keep a damaged header from steering the tree code into
// nonsense (a key that does not fit a page, a root outside the file).
//
// Header, page 0, 512 bytes, numbers little-endian:
//
//   offset  size  meaning
//        0     4  number of the root page (1 when created)
//        4     4  number of the last page allocated (1 when created)
//        8     1  0
//        9     1  key type: 'C' (0x43) for a character key, anything else a numeric key
//       10     2  0x5800 (bytes 0x00, 0x58)
//       12     2  key length in bytes
//       14     2  maximum keys per page: 504 div (key length + 8)
//       16     2  0
//       18     2  entry length: key length + 8
//       20     4  0
//       24   256  key expression (the key field's name, upper case), ended by 0x00
//      280   232  0
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace zoren::storage {

inline constexpr int kIndexPageSize = 512;
inline constexpr int kIndexHeaderSize = 512;
inline constexpr std::uint8_t kCharacterKeyType = 'C';
// Entries start after the 4-byte key count; the last 8 bytes of an entry area are the page
// pointer and record number of an inner page's trailing entry.
inline constexpr int kIndexEntryArea = 504;
// The tree splits a full page at no fewer than 2 keys on either side, so a page must hold 4.
inline constexpr int kMinKeysPerPage = 4;
inline constexpr int kMaxKeyExpression = 255;

// Sizes of one entry and one page's worth of entries for a key length.
struct TIndexLayout {
  std::uint8_t keyType = kCharacterKeyType;
  int keyLength = 0;
  int entryLength = 8;
  int maxKeys = 0;

  bool characterKeys() const { return keyType == kCharacterKeyType; }
};

// The layout the engine gives a new index on a key of keyLength bytes.
TIndexLayout layoutForKeyLength(int keyLength);

// True when the engine can build a tree with this key length (at least kMinKeysPerPage keys per
// page).
bool keyLengthFitsIndex(int keyLength);

struct TIndexHeader {
  std::uint32_t rootPage = 1;
  std::uint32_t lastPage = 1;
  TIndexLayout layout;
  std::string keyExpression;

  // A new header for a key field (name upper-cased and cut to kMaxKeyExpression characters).
  static TIndexHeader forNewIndex(int keyLength, const std::string& keyFieldName);

  // Reads the header from its 512 bytes. Throws EIndexError naming fileName when the layout
  // fields cannot describe a usable tree; the root page is checked by the tree when it loads.
  static TIndexHeader decode(std::span<const std::uint8_t> bytes, const std::string& fileName);

  // Writes the header into 512 bytes; every byte not in the table above becomes 0.
  void encode(std::span<std::uint8_t> bytes) const;
};

}  // namespace zoren::storage
