// The studio benchmarks' photo: a JPEG file of smooth shades with fine
// grain, as a photo has, so resampling and dithering see real work.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/support/jpeg_writer.h"

namespace pagebits::bench {

inline std::vector<std::uint8_t> PhotoJpeg(int width, int height) {
  testing::JpegWriteOptions options;
  options.width = width;
  options.height = height;
  std::uint32_t grain = 12345;
  return testing::WriteJpeg(options, [&grain](int x, int y, int c) {
    if (c == 0) grain = grain * 1664525u + 1013904223u;
    const double shade = 0.5 + 0.5 * std::sin(x * 0.002) * std::cos(y * 0.003);
    const int level = static_cast<int>(shade * (200 + 20 * c)) + static_cast<int>(grain >> 28) - 8;
    return static_cast<std::uint8_t>(level < 0 ? 0 : (level > 255 ? 255 : level));
  });
}

}  // namespace pagebits::bench
