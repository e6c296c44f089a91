// The BMP pixel formats the reader tests are drawn in (how to make a file of
// each and what it must read as), shared with the seed-corpus writer.
#pragma once

#include <cstdint>
#include <vector>

#include "picture/image_store.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/reader_check.h"

namespace pagebits::testing {

// A stored pixel word and the colour it must become.
struct Anchor {
  std::uint32_t word;
  picture::ColourWord colour;
};

// 5-5-5: each 5-bit value v becomes v * 255 / 31, rounded; bit 15 is unused.
inline const std::vector<Anchor> k555 = {
    {0x0000, picture::MakeColour(0, 0, 0)},   {0x7FFF, picture::MakeColour(255, 255, 255)},
    {0x7C00, picture::MakeColour(255, 0, 0)}, {0x03E0, picture::MakeColour(0, 255, 0)},
    {0x001F, picture::MakeColour(0, 0, 255)}, {0x0010, picture::MakeColour(0, 0, 132)},
    {0x0001, picture::MakeColour(0, 0, 8)},   {0x4210, picture::MakeColour(132, 132, 132)},
    {0x8000, picture::MakeColour(0, 0, 0)},   {0x0421, picture::MakeColour(8, 8, 8)},
};
// 5-6-5 masks.
inline const std::vector<Anchor> k565 = {
    {0x0000, picture::MakeColour(0, 0, 0)},   {0xFFFF, picture::MakeColour(255, 255, 255)},
    {0xF800, picture::MakeColour(255, 0, 0)}, {0x07E0, picture::MakeColour(0, 255, 0)},
    {0x001F, picture::MakeColour(0, 0, 255)}, {0x0020, picture::MakeColour(0, 4, 0)},
    {0x0400, picture::MakeColour(0, 130, 0)}, {0x8410, picture::MakeColour(132, 130, 132)},
};
// 10-10-10 masks in a 32-bit word (the top two bits unused).
inline const std::vector<Anchor> k101010 = {
    {0x3FF00000, picture::MakeColour(255, 0, 0)}, {0x20000000, picture::MakeColour(128, 0, 0)},
    {0x000FFC00, picture::MakeColour(0, 255, 0)}, {0x00000400, picture::MakeColour(0, 0, 0)},
    {0x00000C00, picture::MakeColour(0, 1, 0)},   {0x000003FF, picture::MakeColour(0, 0, 255)},
    {0xC0000000, picture::MakeColour(0, 0, 0)},   {0xFFFFFFFF, picture::MakeColour(255, 255, 255)},
};

struct Fixture {
  BmpFile file;
  PixelColour expected;
};

// One pixel format: how to make a file of it and what it must read as.
struct Format {
  const char* name;
  int bits;
  std::uint32_t compression;
  Fixture (*make)(int width, int height, bool top_down, int bits);
};

inline Fixture Indexed(int w, int h, bool top_down, int bits) {
  const unsigned count = 1u << bits;
  Fixture f;
  f.file.bits = bits;
  f.file.palette = Palette(count);
  f.file.pixels = PackRows(w, h, bits, top_down, [=](int x, int y) { return Index(x, y, count); });
  f.expected = [=](int x, int y) { return PaletteColour(Index(x, y, count)); };
  return f;
}

inline Fixture FromAnchors(int w, int h, bool top_down, int bits, const std::vector<Anchor>& anchors) {
  Fixture f;
  f.file.bits = bits;
  const auto n = static_cast<unsigned>(anchors.size());
  f.file.pixels = PackRows(w, h, bits, top_down, [&anchors, n](int x, int y) { return anchors[Index(x, y, n)].word; });
  f.expected = [&anchors, n](int x, int y) { return anchors[Index(x, y, n)].colour; };
  return f;
}

inline const Format kFormats[] = {
    {"bits1", 1, 0, Indexed},
    {"bits4", 4, 0, Indexed},
    {"bits8", 8, 0, Indexed},
    {"bits16_555", 16, 0, [](int w, int h, bool t, int b) { return FromAnchors(w, h, t, b, k555); }},
    {"bits16_565", 16, 3,
     [](int w, int h, bool t, int b) {
       auto f = FromAnchors(w, h, t, b, k565);
       f.file.masks = {0xF800, 0x07E0, 0x001F, 0};
       return f;
     }},
    {"bits24", 24, 0,
     [](int w, int h, bool t, int) {
       Fixture f;
       f.file.pixels = PackRows(w, h, 24, t, [](int x, int y) { return StoredWord(Pattern(x, y)); });
       f.expected = Pattern;
       return f;
     }},
    {"bits32", 32, 0,
     [](int w, int h, bool t, int) {
       Fixture f;
       f.file.bits = 32;
       // The fourth byte varies; it never arrives.
       f.file.pixels = PackRows(w, h, 32, t, [](int x, int y) {
         return StoredWord(Pattern(x, y)) | (static_cast<std::uint32_t>(x * y + 1) & 255) << 24;
       });
       f.expected = Pattern;
       return f;
     }},
    {"bits32_101010", 32, 3,
     [](int w, int h, bool t, int b) {
       auto f = FromAnchors(w, h, t, b, k101010);
       f.file.masks = {0x3FF00000, 0x000FFC00, 0x000003FF, 0};
       return f;
     }},
    {"bits32_alpha_fields", 32, 6,
     [](int w, int h, bool t, int) {
       // Red in the low byte, alpha on top: the masks decide, not the byte order.
       Fixture f;
       f.file.bits = 32;
       f.file.masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};
       f.file.pixels = PackRows(w, h, 32, t, [](int x, int y) { return Pattern(x, y) | 0x80000000u; });
       f.expected = Pattern;
       return f;
     }},
};

// The file of `format` at w x h with `header`, in the given row order, and
// what it must read as.
inline Fixture FormatFixture(const Format& format, BmpHeader header, int w, int h, bool top_down) {
  Fixture fixture = format.make(w, h, top_down, format.bits);
  fixture.file.width = w;
  fixture.file.height = h;
  fixture.file.top_down = top_down;
  fixture.file.header = header;
  fixture.file.compression = format.compression;
  return fixture;
}

// An 8-bit run-length picture of four colours; `data` is its codes.
inline BmpFile Rle8(int w, int h, std::vector<std::uint8_t> data) {
  BmpFile f;
  f.width = w;
  f.height = h;
  f.bits = 8;
  f.compression = 1;
  f.palette = Palette(4);
  f.colours_used = 4;
  f.pixels = std::move(data);
  return f;
}

}  // namespace pagebits::testing
