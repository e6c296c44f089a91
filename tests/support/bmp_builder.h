// BMP files for tests and benchmarks, made byte by byte, and a whole-picture
// comparison for what a reader made of them.
//
//   auto bytes = MakeBmp24(7, 3, [](int x, int y) { return picture::MakeColour(x * 30, y * 80, 0); });
//   EXPECT_EQ(ComparePicture(*picture, 7, 3, colour_function), "");
//
// Colours are ColourWords (red in bits 0-7, green 8-15, blue 16-23); where a
// picture or file has alpha, it is bits 24-31.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "picture/image_store.h"  // ColourWord, MakeColour
#include "picture/picture.h"
#include "tests/support/byte_builder.h"

namespace pagebits::testing {

// A colour per pixel, (0, 0) the top-left corner.
using PixelColour = std::function<std::uint32_t(int x, int y)>;
// A pixel as a file row stores it: a colour index for 1, 4 and 8 bits, else
// the little-endian word of 16, 24 or 32 bits.
using PixelValue = std::function<std::uint32_t(int x, int y)>;

// The stored word of a colour in blue, green, red (, alpha) byte order.
inline std::uint32_t StoredWord(std::uint32_t colour) {
  return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF) | (colour & 0xFF000000);
}

enum class BmpHeader : std::uint32_t {
  kCore = 12,  // 16-bit sizes, 3-byte colour table entries
  kInfo = 40,
  kV2 = 52,  // + red, green, blue masks
  kV3 = 56,  // + alpha mask
  kOs2 = 64,
  kV4 = 108,
  kV5 = 124,
};

// Every field of a BMP file that the tests vary; BuildBmp writes it out.
struct BmpFile {
  std::int64_t width = 1;
  std::int64_t height = 1;  // rows; written negated when top_down
  bool top_down = false;
  int bits = 24;
  std::uint32_t compression = 0;  // 0 plain, 1 RLE8, 2 RLE4, 3 bit fields, 6 bit fields with alpha
  BmpHeader header = BmpHeader::kInfo;
  std::vector<std::uint32_t> palette;   // colours of the colour table
  std::uint32_t colours_used = 0;       // written as is; 0 means a table of 2^bits
  std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha (header, or after a 40-byte one)
  std::vector<std::uint8_t> pixels;     // the pixel data, as stored
  std::size_t gap = 0;                  // zero bytes between the colour table and the pixels
  std::optional<std::uint32_t> data_offset;  // the offset field; default: where the pixels are
};

inline std::vector<std::uint8_t> BuildBmp(const BmpFile& f) {
  const auto header_size = static_cast<std::uint32_t>(f.header);
  ByteBuilder info;
  if (f.header == BmpHeader::kCore) {
    info.U32(12).U16(static_cast<std::uint32_t>(f.width)).U16(static_cast<std::uint32_t>(f.height)).U16(1).U16(
        static_cast<std::uint32_t>(f.bits));
  } else {
    const std::int64_t height = f.top_down ? -f.height : f.height;
    info.U32(header_size)
        .U32(static_cast<std::uint32_t>(f.width))
        .U32(static_cast<std::uint32_t>(height))
        .U16(1)
        .U16(static_cast<std::uint32_t>(f.bits))
        .U32(f.compression)
        .U32(static_cast<std::uint32_t>(f.pixels.size()))
        .U32(2835)
        .U32(2835)
        .U32(f.colours_used)
        .U32(0);
    if (f.header != BmpHeader::kOs2 && header_size >= 52) info.U32(f.masks[0]).U32(f.masks[1]).U32(f.masks[2]);
    if (f.header != BmpHeader::kOs2 && header_size >= 56) info.U32(f.masks[3]);
    if (header_size >= 108 && f.header != BmpHeader::kOs2) info.U32(0x73524742);  // "sRGB"
    info.Fill(header_size - info.size());
    if (f.header == BmpHeader::kInfo && f.compression == 3) info.U32(f.masks[0]).U32(f.masks[1]).U32(f.masks[2]);
    if (f.header == BmpHeader::kInfo && f.compression == 6)
      info.U32(f.masks[0]).U32(f.masks[1]).U32(f.masks[2]).U32(f.masks[3]);
  }
  for (const std::uint32_t colour : f.palette) {
    info.U8((colour >> 16) & 0xFF).U8((colour >> 8) & 0xFF).U8(colour & 0xFF);
    if (f.header != BmpHeader::kCore) info.U8(0);
  }
  info.Fill(f.gap);
  const auto offset = static_cast<std::uint32_t>(14 + info.size());
  ByteBuilder file;
  file.Text("BM")
      .U32(static_cast<std::uint32_t>(offset + f.pixels.size()))
      .U32(0)
      .U32(f.data_offset.value_or(offset))
      .Append(info.bytes())
      .Append(f.pixels);
  return file.bytes();
}

// Rows of `bits` per pixel, each padded to 4 bytes, in file order: the bottom
// row first, or the top row first when `top_down`.
inline std::vector<std::uint8_t> PackRows(int width, int height, int bits, bool top_down, const PixelValue& value) {
  ByteBuilder rows;
  for (int r = 0; r < height; ++r) {
    const int y = top_down ? r : height - 1 - r;
    std::uint32_t byte = 0;
    int filled = 0;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t v = value(x, y);
      if (bits < 8) {
        byte = (byte << bits) | (v & ((1u << bits) - 1));
        filled += bits;
        if (filled == 8) {
          rows.U8(byte);
          byte = 0;
          filled = 0;
        }
      } else {
        for (int i = 0; i < bits / 8; ++i) rows.U8((v >> (8 * i)) & 0xFF);
      }
    }
    if (filled > 0) rows.U8(byte << (8 - filled));
    rows.Align(4);
  }
  return rows.bytes();
}

// A plain 24-bit file.
inline std::vector<std::uint8_t> MakeBmp24(int width, int height, const PixelColour& colour, bool top_down = false) {
  BmpFile f;
  f.width = width;
  f.height = height;
  f.top_down = top_down;
  f.pixels = PackRows(width, height, 24, top_down, [&](int x, int y) { return StoredWord(colour(x, y)); });
  return BuildBmp(f);
}

// A plain 32-bit file; bits 24-31 of the colour fill the fourth byte.
inline std::vector<std::uint8_t> MakeBmp32(int width, int height, const PixelColour& colour, bool top_down = false) {
  BmpFile f;
  f.width = width;
  f.height = height;
  f.top_down = top_down;
  f.bits = 32;
  f.pixels = PackRows(width, height, 32, top_down, [&](int x, int y) { return StoredWord(colour(x, y)); });
  return BuildBmp(f);
}

// A plain file of 1, 4 or 8 bits with a colour table.
inline std::vector<std::uint8_t> MakeBmpIndexed(int width, int height, int bits, std::vector<std::uint32_t> palette,
                                                const PixelValue& index, bool top_down = false) {
  BmpFile f;
  f.width = width;
  f.height = height;
  f.top_down = top_down;
  f.bits = bits;
  f.colours_used = static_cast<std::uint32_t>(palette.size());
  f.palette = std::move(palette);
  f.pixels = PackRows(width, height, bits, top_down, index);
  return BuildBmp(f);
}

// Writes `bytes` to `path`; false when that fails.
inline bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return std::fclose(out) == 0 && ok;
}

// The colour of pixel (x, y) of a 24- or 32-bit picture, alpha in bits 24-31 for 32 bits.
inline std::uint32_t PictureColour(const picture::Picture& picture, int x, int y) {
  const std::uint8_t* p = picture.Row(y) + static_cast<std::size_t>(x) * picture.bytes_per_pixel();
  std::uint32_t colour = p[2] | (p[1] << 8) | (static_cast<std::uint32_t>(p[0]) << 16);
  if (picture.bits_per_pixel() == 32) colour |= static_cast<std::uint32_t>(p[3]) << 24;
  return colour;
}

// "" when `picture` is width x height and every pixel has the expected colour
// (with alpha in bits 24-31 for a 32-bit picture); else what differs first.
inline std::string ComparePicture(const picture::Picture& picture, int width, int height, const PixelColour& expected) {
  if (picture.width() != width || picture.height() != height)
    return "size " + std::to_string(picture.width()) + "x" + std::to_string(picture.height()) + ", expected " +
           std::to_string(width) + "x" + std::to_string(height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t got = PictureColour(picture, x, y);
      const std::uint32_t want = expected(x, y);
      if (got != want) {
        char text[96];
        std::snprintf(text, sizeof text, "pixel (%d, %d) is 0x%08X, expected 0x%08X", x, y, got, want);
        return text;
      }
    }
  }
  return "";
}

}  // namespace pagebits::testing
