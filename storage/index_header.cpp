// Building, reading and checking the header page of an index file.
#include "storage/index_header.h"

#include "storage/common.h"
#include "storage/index_errors.h"
#include "storage/messages.h"

#include <algorithm>

namespace zoren::storage {
namespace {

constexpr std::size_t kRootOffset = 0;
constexpr std::size_t kLastPageOffset = 4;
constexpr std::size_t kKeyTypeOffset = 9;
constexpr std::size_t kSignatureOffset = 10;
constexpr std::uint16_t kSignature = 0x5800;
constexpr std::size_t kKeyLengthOffset = 12;
constexpr std::size_t kMaxKeysOffset = 14;
constexpr std::size_t kEntryLengthOffset = 18;
constexpr std::size_t kExpressionOffset = 24;
// The expression is read up to its 0x00, at most this far (to the end of the header).
constexpr std::size_t kExpressionReadLimit = 232;

}  // namespace

TIndexLayout layoutForKeyLength(int keyLength) {
  TIndexLayout layout;
  layout.keyLength = std::max(keyLength, 0);
  layout.entryLength = layout.keyLength + 8;
  layout.maxKeys = kIndexEntryArea / layout.entryLength;
  return layout;
}

bool keyLengthFitsIndex(int keyLength) {
  return keyLength >= 0 && layoutForKeyLength(keyLength).maxKeys >= kMinKeysPerPage;
}

TIndexHeader TIndexHeader::forNewIndex(int keyLength, const std::string& keyFieldName) {
  TIndexHeader header;
  header.layout = layoutForKeyLength(keyLength);
  header.keyExpression = toUpperAscii(keyFieldName).substr(0, kMaxKeyExpression);
  return header;
}

TIndexHeader TIndexHeader::decode(std::span<const std::uint8_t> bytes, const std::string& fileName) {
  TIndexHeader header;
  header.rootPage = getLE32(bytes, kRootOffset);
  header.lastPage = getLE32(bytes, kLastPageOffset);
  header.layout.keyType = bytes[kKeyTypeOffset];
  header.layout.keyLength = getLE16(bytes, kKeyLengthOffset);
  header.layout.maxKeys = getLE16(bytes, kMaxKeysOffset);
  header.layout.entryLength = getLE16(bytes, kEntryLengthOffset);

  const TIndexLayout& layout = header.layout;
  const bool numericKeyFits = layout.characterKeys() || layout.keyLength >= 8;
  if (layout.entryLength < layout.keyLength + 8 || layout.maxKeys < kMinKeysPerPage ||
      std::int64_t{layout.maxKeys} * layout.entryLength > kIndexEntryArea || !numericKeyFits) {
    throw EIndexError(formatMessage(index_messages::kBadLayout, {fileName, toText(layout.keyLength),
                                                                 toText(layout.entryLength), toText(layout.maxKeys)}));
  }

  const auto expression = bytes.subspan(kExpressionOffset, kExpressionReadLimit);
  const auto end = std::find(expression.begin(), expression.end(), std::uint8_t{0});
  header.keyExpression.assign(expression.begin(), end);
  return header;
}

void TIndexHeader::encode(std::span<std::uint8_t> bytes) const {
  std::fill(bytes.begin(), bytes.begin() + kIndexHeaderSize, std::uint8_t{0});
  putLE32(bytes, kRootOffset, rootPage);
  putLE32(bytes, kLastPageOffset, lastPage);
  bytes[kKeyTypeOffset] = layout.keyType;
  putLE16(bytes, kSignatureOffset, kSignature);
  putLE16(bytes, kKeyLengthOffset, static_cast<std::uint16_t>(layout.keyLength));
  putLE16(bytes, kMaxKeysOffset, static_cast<std::uint16_t>(layout.maxKeys));
  putLE16(bytes, kEntryLengthOffset, static_cast<std::uint16_t>(layout.entryLength));
  const std::size_t length = std::min<std::size_t>(keyExpression.size(), kMaxKeyExpression);
  std::copy_n(keyExpression.begin(), length, bytes.begin() + kExpressionOffset);
}

}  // namespace zoren::storage
