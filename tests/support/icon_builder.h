// Icon files for tests, made byte by byte: images as device-independent
// bitmaps (colour rows and AND mask) or any bytes (a PNG), and the directory.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "tests/support/bmp_builder.h"
#include "tests/support/byte_builder.h"

namespace pagebits::testing {

// One bitmap image of an icon.
struct IconDib {
  int width = 1;
  int height = 1;
  int bits = 32;
  std::vector<std::uint32_t> palette;  // colours of the table (1, 4, 8 bits)
  std::uint32_t colours_used = 0;      // written as is; 0 means a table of 2^bits
  // 1, 4, 8 bits: the colour index; 24, 32 bits: the colour, alpha in bits 24-31.
  PixelValue pixel = [](int, int) { return 0u; };
  // The AND mask bit (true: transparent); null means every bit 0.
  std::function<bool(int x, int y)> transparent;
  int mask_rows = -1;  // rows of the mask written, from the bottom; -1: all
  std::uint32_t compression = 0;
  std::uint32_t header_size = 40;
  std::optional<std::int32_t> height_field;  // default: twice the height
};

inline std::vector<std::uint8_t> BuildIconDib(const IconDib& d) {
  ByteBuilder b;
  b.U32(d.header_size)
      .S32(d.width)
      .S32(d.height_field.value_or(2 * d.height))
      .U16(1)
      .U16(static_cast<std::uint32_t>(d.bits))
      .U32(d.compression)
      .U32(0)
      .U32(0)
      .U32(0)
      .U32(d.colours_used)
      .U32(0);
  if (d.header_size > b.size()) b.Fill(d.header_size - b.size());
  for (const std::uint32_t colour : d.palette) b.U8((colour >> 16) & 0xFF).U8((colour >> 8) & 0xFF).U8(colour & 0xFF).U8(0);
  const bool direct = d.bits > 8;
  b.Append(PackRows(d.width, d.height, d.bits, false, [&](int x, int y) {
    return direct ? StoredWord(d.pixel(x, y)) : d.pixel(x, y);
  }));
  const auto mask = PackRows(d.width, d.height, 1, false, [&](int x, int y) {
    return d.transparent && d.transparent(x, y) ? 1u : 0u;
  });
  const std::size_t mask_stride = mask.size() / static_cast<std::size_t>(d.height);
  const std::size_t rows = d.mask_rows < 0 ? static_cast<std::size_t>(d.height) : static_cast<std::size_t>(d.mask_rows);
  b.Append(std::vector<std::uint8_t>(mask.begin(), mask.begin() + static_cast<std::ptrdiff_t>(rows * mask_stride)));
  return b.bytes();
}

// One directory entry and its image bytes.
struct IconImage {
  int width = 16;  // directory sizes: 256 is written as 0
  int height = 16;
  int bits = 32;
  std::vector<std::uint8_t> data;
  std::optional<std::uint32_t> offset;  // default: where the data is
  std::optional<std::uint32_t> size;    // default: the data's length
};

struct IconFile {
  std::uint16_t reserved = 0;
  std::uint16_t type = 1;
  std::optional<std::uint16_t> count;  // default: the number of images
  std::vector<IconImage> images;
};

inline std::vector<std::uint8_t> BuildIcon(const IconFile& f) {
  ByteBuilder b;
  b.U16(f.reserved).U16(f.type).U16(f.count.value_or(static_cast<std::uint16_t>(f.images.size())));
  std::size_t offset = 6 + 16 * f.images.size();
  for (const IconImage& image : f.images) {
    b.U8(image.width & 0xFF).U8(image.height & 0xFF).U8(image.bits <= 8 ? (1u << image.bits) & 0xFF : 0).U8(0);
    b.U16(1).U16(static_cast<std::uint32_t>(image.bits));
    b.U32(image.size.value_or(static_cast<std::uint32_t>(image.data.size())));
    b.U32(image.offset.value_or(static_cast<std::uint32_t>(offset)));
    offset += image.data.size();
  }
  for (const IconImage& image : f.images) b.Append(image.data);
  return b.bytes();
}

// An icon of one bitmap image.
inline std::vector<std::uint8_t> MakeIcon(const IconDib& dib) {
  IconFile f;
  f.images.push_back({dib.width, dib.height, dib.bits, BuildIconDib(dib), {}, {}});
  return BuildIcon(f);
}

}  // namespace pagebits::testing
