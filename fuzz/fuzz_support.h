// What the fuzz targets share: reading every byte of a picture (so a wild
// write or a byte left undefined shows under the sanitizers), and extra
// coverage counters for the structure of inputs that an uninstrumented
// library reads.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/picture.h"

namespace pagebits::fuzz {

// Where the sums go, so that the compiler cannot drop the reads.
inline volatile std::uint32_t touched_sum;

// Sums every byte of every row.
inline std::uint32_t TouchPicture(const imaging::Picture& picture) {
  std::uint32_t sum = 0;
  for (int y = 0; y < picture.height(); ++y) {
    const std::uint8_t* row = picture.Row(y);
    for (int i = 0; i < picture.pitch(); ++i) sum += row[i];
  }
  touched_sum = sum;
  return sum;
}

inline constexpr std::size_t kExtraCounters = 1 << 14;
// libFuzzer counts these like its own coverage.
__attribute__((used, section("__libfuzzer_extra_counters"))) inline std::uint8_t extra_counters[kExtraCounters];

// Marks that an input showed `value` of one `kind` of structure.
inline void Count(std::uint32_t kind, std::uint32_t value) {
  std::uint32_t h = kind * 0x9E3779B1u ^ value * 0x85EBCA77u;
  h ^= h >> 15;
  std::uint8_t& counter = extra_counters[h % kExtraCounters];
  if (counter != 255) ++counter;
}

}  // namespace pagebits::fuzz
