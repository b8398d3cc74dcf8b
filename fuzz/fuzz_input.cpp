// Splitting and joining the fuzzer's input.
#include "fuzz/fuzz_input.h"

#include <algorithm>

namespace zoren::fuzz {

TableAndIndex splitInput(std::span<const std::uint8_t> input) {
  if (input.size() < 4) return {};
  const std::uint32_t declared = static_cast<std::uint32_t>(input[0]) | static_cast<std::uint32_t>(input[1]) << 8 |
                                 static_cast<std::uint32_t>(input[2]) << 16 |
                                 static_cast<std::uint32_t>(input[3]) << 24;
  const auto rest = input.subspan(4);
  const std::size_t tableSize = std::min<std::size_t>(declared, rest.size());
  return {{rest.begin(), rest.begin() + static_cast<long>(tableSize)},
          {rest.begin() + static_cast<long>(tableSize), rest.end()}};
}

std::vector<std::uint8_t> joinInput(const TableAndIndex& files) {
  const auto size = static_cast<std::uint32_t>(files.table.size());
  std::vector<std::uint8_t> out = {static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
                                   static_cast<std::uint8_t>(size >> 16), static_cast<std::uint8_t>(size >> 24)};
  out.insert(out.end(), files.table.begin(), files.table.end());
  out.insert(out.end(), files.index.begin(), files.index.end());
  return out;
}

}  // namespace zoren::fuzz
