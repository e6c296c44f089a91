// The icon images the reader tests are drawn with, shared with the
// seed-corpus writer.
#pragma once

#include <png.h>

#include <cstdint>
#include <vector>

#include "picture/image_store.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/icon_builder.h"
#include "tests/support/reader_check.h"

namespace pagebits::testing {

// Which pixels the icon fixtures mask out, and the alpha a mask bit gives.
inline bool Masked(int x, int y) { return (x + 2 * y) % 3 == 0; }
inline std::uint32_t Opaque(bool transparent) { return transparent ? 0u : 0xFF000000u; }

// An icon image of `bits` with a pattern of colours and of mask bits, and
// the picture it must become.
struct DibFixture {
  IconDib dib;
  PixelColour expected;
};

inline DibFixture PatternDib(int w, int h, int bits) {
  DibFixture f;
  f.dib.width = w;
  f.dib.height = h;
  f.dib.bits = bits;
  f.dib.transparent = Masked;
  if (bits <= 8) {
    const unsigned count = 1u << bits;
    f.dib.palette = Palette(count);
    f.dib.pixel = [=](int x, int y) { return Index(x, y, count); };
    f.expected = [=](int x, int y) { return PaletteColour(Index(x, y, count)) | Opaque(Masked(x, y)); };
  } else {
    // A 32-bit image whose fourth bytes are all 0 takes its alpha from the mask too.
    f.dib.pixel = Pattern;
    f.expected = [](int x, int y) { return Pattern(x, y) | Opaque(Masked(x, y)); };
  }
  return f;
}


// An image of one colour, w x h, whose directory entry says dir_w x dir_h of dir_bits.
inline IconImage Solid(int dir_w, int dir_h, int dir_bits, int w, int h, picture::ColourWord colour) {
  IconDib dib;
  dib.width = w;
  dib.height = h;
  dib.bits = 24;
  dib.pixel = [=](int, int) { return colour; };
  return IconImage{dir_w, dir_h, dir_bits, BuildIconDib(dib), {}, {}};
}

// A PNG file made with libpng; `alpha` adds an alpha channel.
inline std::vector<std::uint8_t> MakePng(int w, int h, bool alpha, const PixelColour& colour) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  const int channels = alpha ? 4 : 3;
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t c = colour(x, y);
      pixels.push_back(static_cast<std::uint8_t>(c & 255));
      pixels.push_back(static_cast<std::uint8_t>((c >> 8) & 255));
      pixels.push_back(static_cast<std::uint8_t>((c >> 16) & 255));
      if (alpha) pixels.push_back(static_cast<std::uint8_t>(c >> 24));
    }
  }
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), w * channels, nullptr)) return {};
  std::vector<std::uint8_t> bytes(size);
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), w * channels, nullptr)) return {};
  bytes.resize(size);
  return bytes;
}

}  // namespace pagebits::testing
