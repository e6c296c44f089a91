/*
 * Checks the steps that turn stored bitmap rows into output pixels: sizing a row, reading the
 * palette, converting a row and picking out single pixel values. Expected numbers are written out
 * by hand instead of being computed with the code under test. The conversion cases compare the
 * whole output buffer, so bytes that must stay untouched are checked along with those written.
 */
#include "readers/dib_rows.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace pagebits::readers {
namespace {

TEST(DibRowSizeTest, StrideIsPaddedToFourBytesAndBytesToWholeBytes) {
  struct Case {
    std::size_t width;
    std::size_t bits;
    std::size_t bytes;   // ceil(width * bits / 8), by hand
    std::size_t stride;  // ceil(width * bits / 32) * 4, by hand
  };
  // For example, 9 pixels of 1 bit need 2 bytes and are padded to 4, while 257 pixels of 24 bits
  // need 771 bytes and are padded to 772. A width of 0 is valid and gives 0 for both.
  const Case cases[] = {
      {1, 1, 1, 4},     {7, 1, 1, 4},    {9, 1, 2, 4},       {33, 1, 5, 8},       {257, 1, 33, 36},
      {7, 4, 4, 4},     {9, 4, 5, 8},    {1, 8, 1, 4},       {9, 8, 9, 12},       {1, 24, 3, 4},
      {7, 24, 21, 24},  {257, 24, 771, 772}, {5, 32, 20, 20}, {257, 32, 1028, 1028}, {0, 24, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.bits) + " bits");
    const auto size = DibRowSizeOf(c.width, c.bits);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->bytes, c.bytes);
    EXPECT_EQ(size->stride, c.stride);
  }
  constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
  EXPECT_FALSE(DibRowSizeOf(kMax / 2, 4)) << "width * bits overflows";
  // Rounding up to 32 bits adds 31, which wraps for kMax - 10. With kMax - 31 the sum is exactly
  // kMax, so that is the largest 1-bit width that still fits.
  EXPECT_FALSE(DibRowSizeOf(kMax - 10, 1)) << "rounding up to a word overflows";
  EXPECT_TRUE(DibRowSizeOf(kMax - 31, 1));
}

TEST(DibPaletteTest, ReadsEntriesOfThreeOrFourBytesAndStopsAtTheEnd) {
  // The 9s sit where a four-byte entry has its unused last byte. Read as three-byte entries, the
  // same data shifts, and the first 9 becomes the start of entry 1.
  const std::vector<std::uint8_t> four = {1, 2, 3, 9, 4, 5, 6, 9, 7};
  platform::ByteCursor cursor(four);
  DibPalette palette{};
  ASSERT_TRUE(ReadDibPalette(cursor, 2, 4, palette));
  EXPECT_EQ(palette[0], (std::array<std::uint8_t, 3>{1, 2, 3}));
  EXPECT_EQ(palette[1], (std::array<std::uint8_t, 3>{4, 5, 6}));
  EXPECT_EQ(palette[2], (std::array<std::uint8_t, 3>{0, 0, 0}));
  // Two entries of 4 bytes use 8 of the 9, so the cursor stops right after the entries asked for.
  EXPECT_EQ(cursor.remaining(), 1u);

  platform::ByteCursor three(four);
  DibPalette core{};
  ASSERT_TRUE(ReadDibPalette(three, 3, 3, core));
  EXPECT_EQ(core[1], (std::array<std::uint8_t, 3>{9, 4, 5}));
  EXPECT_EQ(core[2], (std::array<std::uint8_t, 3>{6, 9, 7}));

  platform::ByteCursor short_table(four);
  DibPalette cut{};
  EXPECT_FALSE(ReadDibPalette(short_table, 3, 4, cut)) << "9 bytes hold two entries of 4, not three";
}

// Palette entry i is blue i, green 255 - i, red i / 2.
DibPalette TestPalette() {
  DibPalette palette{};
  for (int i = 0; i < 256; ++i)
    palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                                            static_cast<std::uint8_t>(i / 2)};
  return palette;
}

TEST(ConvertDibRowTest, EachDepthAndOutputStep) {
  constexpr std::uint8_t S = 0xEE;  // what the output held before: stays where nothing is written
  struct Case {
    const char* name;
    int bits;
    int width;
    std::vector<std::uint8_t> row;
    int step;
    // Each buffer ends with one byte beyond the last pixel, which must still hold S; a write past
    // the row's end would change it.
    std::vector<std::uint8_t> expected;  // the whole output buffer afterwards
  };
  // Palette depths look up an index: 0x40 starts with bits 0 and 1, giving 0, 255, 0 and then 1,
  // 254, 0. In the 4-bit row the high half of a byte comes first, so 0xA5 is 10 and then 5, and
  // the low half of 0xF0 is padding.
  const Case cases[] = {
      // 1 bit, 9 pixels 1 0 1 1 0 0 1 0 | 1, the leftmost in the high bit.
      {"1 bit", 1, 9, {0xB2, 0x80}, 3,
       {1, 254, 0, 0, 255, 0, 1, 254, 0, 1, 254, 0, 0, 255, 0, 0, 255, 0, 1, 254, 0, 0, 255, 0, 1, 254, 0, S}},
      {"1 bit into 4-byte pixels", 1, 2, {0x40}, 4, {0, 255, 0, S, 1, 254, 0, S, S}},
      // 4 bits, 3 pixels 10, 5, 15.
      {"4 bits", 4, 3, {0xA5, 0xF0}, 3, {10, 245, 5, 5, 250, 2, 15, 240, 7, S}},
      {"8 bits", 8, 3, {0, 255, 7}, 4, {0, 255, 0, S, 255, 0, 127, S, 7, 248, 3, S, S}},
      {"24 bits", 24, 2, {1, 2, 3, 4, 5, 6}, 3, {1, 2, 3, 4, 5, 6, S}},
      {"24 bits into 4-byte pixels", 24, 2, {1, 2, 3, 4, 5, 6}, 4, {1, 2, 3, S, 4, 5, 6, S, S}},
      {"32 bits drop the fourth byte", 32, 2, {1, 2, 3, 4, 5, 6, 7, 8}, 3, {1, 2, 3, 5, 6, 7, S}},
      {"32 bits keep the fourth byte", 32, 2, {1, 2, 3, 4, 5, 6, 7, 8}, 4, {1, 2, 3, 4, 5, 6, 7, 8, S}},
  };
  const DibPalette palette = TestPalette();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> out(c.expected.size(), S);
    ConvertDibRow(c.row, c.width, c.bits, palette, out.data(), c.step);
    EXPECT_EQ(out, c.expected);
  }
}

TEST(DibPixelValueTest, ReadsMaskBitsLeftmostFirst) {
  const std::vector<std::uint8_t> mask = {0x81, 0x40};
  // 0x81 sets pixels 0 and 7. Pixel 8 starts the second byte, where 0x40 sets pixel 9.
  const unsigned expected[] = {1, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0};
  for (int x = 0; x < 11; ++x) EXPECT_EQ(DibPixelValue(mask, x, 1), expected[x]) << "pixel " << x;
}

}  // namespace
}  // namespace pagebits::readers
