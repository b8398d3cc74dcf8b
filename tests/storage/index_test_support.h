// Small helpers for the index tests: keys from text, and a fresh index file in memory.
#pragma once

#include "storage/file.h"
#include "storage/index_file.h"

#include <algorithm>
#include <memory>
#include <string>

namespace zoren::storage::testing {

// text blank-filled (or cut) to length bytes.
inline IndexKey keyOf(const std::string& text, int length = 20) {
  IndexKey key(static_cast<std::size_t>(length), ' ');
  std::copy_n(text.begin(), std::min(text.size(), key.size()), key.begin());
  return key;
}

// A new index for a key field of keyLength bytes at offset 1 in its records.
inline std::unique_ptr<TIndexFile> newIndex(FileSystem& fs, const std::string& path = "/I.NDX", int keyLength = 20) {
  auto index = std::make_unique<TIndexFile>(fs, path, PagedFileMode::Create);
  index->writeNewHeader(1, keyLength, "TYP");
  return index;
}

// Ascending keys "K0001", "K0002", … for record numbers 1, 2, ….
inline std::string ascendingKey(int n) {
  std::string digits = std::to_string(n);
  return "K" + std::string(4 - std::min<std::size_t>(4, digits.size()), '0') + digits;
}

}  // namespace zoren::storage::testing
