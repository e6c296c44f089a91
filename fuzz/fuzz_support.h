// What the fuzz targets share: reading every byte of a picture (so a wild
// write or a byte left undefined shows under the sanitizers), and extra
// coverage counters for the structure of inputs that an uninstrumented
// library reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>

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

// Runs a reader of ours on the bytes from memory and through a FILE over the
// same bytes, reads every byte of what each made, and stops the run when the
// two ways in disagree.
template <typename SpanReader, typename FileReader>
void ReadBothWays(const std::uint8_t* data, std::size_t size, SpanReader read_span, FileReader read_file) {
  int depth = 0;
  auto picture = read_span(std::span<const std::uint8_t>(data, size), depth);
  if (picture) TouchPicture(*picture);

  if (size == 0) return;
  std::FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  if (file == nullptr) return;
  int file_depth = 0;
  auto from_file = read_file(file, file_depth);
  std::fclose(file);
  if (from_file) TouchPicture(*from_file);

  if ((picture == nullptr) != (from_file == nullptr)) __builtin_trap();
  if (picture && (depth != file_depth || picture->byte_size() != from_file->byte_size() ||
                  std::memcmp(picture->bits(), from_file->bits(), picture->byte_size()) != 0))
    __builtin_trap();
}

}  // namespace pagebits::fuzz
