// Checked 32-bit arithmetic for counts and sums: a result outside the signed 32-bit range raises
// IntegerOverflow instead of wrapping, so that the step that caused it is abandoned.
#pragma once

#include <cstdint>
#include <stdexcept>

namespace zoren {

class IntegerOverflow : public std::overflow_error {
 public:
  IntegerOverflow() : std::overflow_error("Přetečení celočíselného výpočtu.") {}
};

inline std::int32_t checkedAdd(std::int32_t a, std::int32_t b) {
  std::int32_t result = 0;
  if (__builtin_add_overflow(a, b, &result)) throw IntegerOverflow();
  return result;
}

inline std::int32_t checkedSub(std::int32_t a, std::int32_t b) {
  std::int32_t result = 0;
  if (__builtin_sub_overflow(a, b, &result)) throw IntegerOverflow();
  return result;
}

inline std::int32_t checkedMul(std::int32_t a, std::int32_t b) {
  std::int32_t result = 0;
  if (__builtin_mul_overflow(a, b, &result)) throw IntegerOverflow();
  return result;
}

// A wider value brought into the 32-bit range.
inline std::int32_t checkedNarrow(std::int64_t value) {
  if (value < INT32_MIN || value > INT32_MAX) throw IntegerOverflow();
  return static_cast<std::int32_t>(value);
}

}  // namespace zoren
