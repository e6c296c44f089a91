// Test pictures for the window tests: vertical bands of grey written as a
// plain 24-bit BMP file (54-byte header, bottom-up rows of blue, green, red
// padded to 4 bytes), and a reader of which bands a preview shows lit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picture/picture.h"
#include "tests/support/byte_builder.h"

namespace pagebits::editions::testing {

// A width x height picture of levels.size() equally wide vertical bands, each of one grey level.
inline std::vector<std::uint8_t> BandBmp(int width, int height, const std::vector<int>& levels) {
  const int pitch = (3 * width + 3) / 4 * 4;
  const auto image_size = static_cast<std::uint32_t>(pitch * height);
  pagebits::testing::ByteBuilder bmp;
  bmp.Text("BM").U32(54 + image_size).U32(0).U32(54);
  bmp.U32(40).S32(width).S32(height).U16(1).U16(24).U32(0).U32(image_size).U32(2835).U32(2835).U32(0).U32(0);
  for (int row = 0; row < height; ++row) {  // the bottom row first
    for (int x = 0; x < width; ++x) {
      const auto level = static_cast<std::uint32_t>(levels[static_cast<std::size_t>(x) * levels.size() / width]);
      bmp.U8(level).U8(level).U8(level);
    }
    bmp.Align(4);
  }
  return bmp.bytes();
}

// For each of `bands` equally wide bands: whether its centre pixel, half way
// down, is white.
inline std::vector<bool> LitBands(const picture::Picture& picture, int bands) {
  std::vector<bool> lit;
  for (int i = 0; i < bands; ++i) {
    const int x = (2 * i + 1) * picture.width() / (2 * bands);
    const std::uint8_t* p = picture.Row(picture.height() / 2) + static_cast<std::size_t>(x) * picture.bytes_per_pixel();
    lit.push_back(p[0] == 255 && p[1] == 255 && p[2] == 255);
  }
  return lit;
}

}  // namespace pagebits::editions::testing
