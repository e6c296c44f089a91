// The taps of the area resample along one axis, shared by the whole-picture
// resample and the one that takes rows as they come (see area_resample.cc).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pagebits::resample {

struct AxisTaps {
  std::vector<int> first;           // per destination pixel: its first source pixel
  std::vector<int> begin;           // and where its weights start in `weights`
  std::vector<std::uint32_t> weights;
  std::uint32_t total = 1;          // what the weights of every destination pixel add up to
  std::uint32_t whole = 1;          // the largest single weight

  int Count(std::size_t j) const { return begin[j + 1] - begin[j]; }
};

// The taps of `count` destination pixels over `n` source pixels.
AxisTaps BuildAxis(int count, int n);

// sums[x] += row[x] for x < length: the bulk of the work, one add per source byte.
void AddRow(std::uint16_t* sums, const std::uint8_t* row, std::size_t length);
// A 16-bit sum of whole rows is safe up to this many rows (257 * 255 = 65535).
inline constexpr int kRowsPerFlush = 257;

// One destination row from the weighted column sums of its source rows
// (`channels` values a pixel: 1, 3 or 4): each byte the sum of its taps across, divided
// by `divisor` (the product of both axes' weight sums), rounded half up.
void ReduceColumns(const std::uint32_t* column, const AxisTaps& across, std::uint64_t divisor, int channels,
                   int columns_out, std::uint8_t* out);

}  // namespace pagebits::resample
