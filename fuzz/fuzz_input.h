// The fuzzer's input: one table file and one index file in a single byte string.
//
//   offset  size        meaning
//        0     4        n: length of the table file, little-endian (cut to what follows)
//        4     n        the table file
//    4 + n     rest     the index file
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zoren::fuzz {

struct TableAndIndex {
  std::vector<std::uint8_t> table;
  std::vector<std::uint8_t> index;
};

TableAndIndex splitInput(std::span<const std::uint8_t> input);
std::vector<std::uint8_t> joinInput(const TableAndIndex& files);

}  // namespace zoren::fuzz
