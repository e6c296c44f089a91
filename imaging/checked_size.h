// Overflow-safe size arithmetic for everything that is computed from the
// fields of a file before memory is reserved for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace pagebits::imaging {

// a + b, or nullopt when the sum does not fit in size_t.
inline std::optional<std::size_t> CheckedAdd(std::size_t a, std::size_t b) {
  std::size_t sum;
  if (__builtin_add_overflow(a, b, &sum)) return std::nullopt;
  return sum;
}

// a * b, or nullopt when the product does not fit in size_t.
inline std::optional<std::size_t> CheckedMul(std::size_t a, std::size_t b) {
  std::size_t product;
  if (__builtin_mul_overflow(a, b, &product)) return std::nullopt;
  return product;
}

// a * b * c, or nullopt on overflow.
inline std::optional<std::size_t> CheckedMul(std::size_t a, std::size_t b, std::size_t c) {
  auto ab = CheckedMul(a, b);
  if (!ab) return std::nullopt;
  return CheckedMul(*ab, c);
}

}  // namespace pagebits::imaging
