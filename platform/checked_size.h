// Overflow-safe size arithmetic for everything that is computed from the
// fields of a file before memory is reserved for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace pagebits::platform {

// a + b, or nullopt when the sum does not fit in size_t.
inline std::optional<std::size_t> CheckedAdd(std::size_t a, std::size_t b) {
  std::size_t sum;
  if (__builtin_add_overflow(a, b, &sum)) return std::nullopt;
  return sum;
}

// a + b in 64 bits, for counts of memory that may be beyond counting
// already: nullopt when either is, or when the sum does not fit.
inline std::optional<std::uint64_t> CheckedAdd64(std::optional<std::uint64_t> a, std::optional<std::uint64_t> b) {
  std::uint64_t sum;
  if (!a || !b || __builtin_add_overflow(*a, *b, &sum)) return std::nullopt;
  return sum;
}

// a * b (* c) in the unsigned type T, or nullopt when the product does not fit.
template <typename T>
std::optional<T> CheckedProduct(T a, T b) {
  T product;
  if (__builtin_mul_overflow(a, b, &product)) return std::nullopt;
  return product;
}
template <typename T>
std::optional<T> CheckedProduct(T a, T b, T c) {
  const auto ab = CheckedProduct(a, b);
  if (!ab) return std::nullopt;
  return CheckedProduct(*ab, c);
}

// a * b (* c), or nullopt when the product does not fit in size_t.
inline std::optional<std::size_t> CheckedMul(std::size_t a, std::size_t b) { return CheckedProduct(a, b); }
inline std::optional<std::size_t> CheckedMul(std::size_t a, std::size_t b, std::size_t c) {
  return CheckedProduct(a, b, c);
}

// The same in 64 bits, for counts that need not fit in memory (the pixels or
// bits a file could give): where size_t has 32 bits (32-bit Windows)
// CheckedMul would cut such counts first.
inline std::optional<std::uint64_t> CheckedMul64(std::uint64_t a, std::uint64_t b) { return CheckedProduct(a, b); }
inline std::optional<std::uint64_t> CheckedMul64(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
  return CheckedProduct(a, b, c);
}

}  // namespace pagebits::platform
