// Cutting keys from records and ordering them.
#include "storage/index_key.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

namespace zoren::storage {
namespace {

constexpr std::uint8_t kBlank = 0x20;

std::uint8_t foldCase(std::uint8_t byte) {
  return (byte >= 'a' && byte <= 'z') ? static_cast<std::uint8_t>(byte - 'a' + 'A') : byte;
}

double numberFromText(std::span<const std::uint8_t> text) {
  std::string_view view(reinterpret_cast<const char*>(text.data()), text.size());
  const auto first = view.find_first_not_of(" \0", 0, 2);
  if (first == std::string_view::npos) return 0.0;
  view.remove_prefix(first);
  double value = 0.0;
  const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
  (void)end;
  return error == std::errc() ? value : 0.0;
}

}  // namespace

IndexKey makeIndexKey(const TIndexLayout& layout, std::span<const std::uint8_t> fieldBytes) {
  IndexKey key(static_cast<std::size_t>(layout.keyLength));
  cutIndexKey(layout, fieldBytes, key.data());
  return key;
}

void cutIndexKey(const TIndexLayout& layout, std::span<const std::uint8_t> fieldBytes, std::uint8_t* key) {
  const auto keyLength = static_cast<std::size_t>(layout.keyLength);
  std::memset(key, kBlank, keyLength);
  if (layout.characterKeys()) {
    const auto usable = fieldBytes.first(std::min(fieldBytes.size(), keyLength));
    const auto end = std::find(usable.begin(), usable.end(), std::uint8_t{0});
    std::copy(usable.begin(), end, key);
  } else {
    const double value = numberFromText(fieldBytes);
    std::memcpy(key, &value, sizeof value);
  }
}

int compareIndexKeys(const TIndexLayout& layout, const std::uint8_t* a, const std::uint8_t* b) {
  if (!layout.characterKeys()) {
    double x = 0.0;
    double y = 0.0;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    return x < y ? -1 : (y < x ? 1 : 0);
  }
  for (int i = 0; i < layout.keyLength; ++i) {
    if (b[i] == 0) return 0;
    const std::uint8_t x = foldCase(a[i]);
    const std::uint8_t y = foldCase(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

}  // namespace zoren::storage
