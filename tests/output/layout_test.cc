#include "output/layout.h"

#include "tests/support/bitmap_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pagebits::output {
namespace {

using Pattern = std::function<bool(int, int)>;

picture::Bitmap Make(int width, int height, const Pattern& lit) {
  picture::Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) bitmap.Set(x, y, lit(x, y));
  }
  return bitmap;
}

// The expected bytes, worked out from the byte side: for each byte and each
// of its bits, which pixel it stands for (the code under test goes the other way).
std::vector<std::uint8_t> ExpectedBytes(int width, int height, Layout layout, const Pattern& lit) {
  std::vector<std::uint8_t> bytes;
  const bool pages = layout == Layout::kPages || layout == Layout::kPagesMsb;
  const int stride = (width + 7) / 8;
  const int count = pages ? width * ((height + 7) / 8) : stride * height;
  for (int i = 0; i < count; ++i) {
    int value = 0;
    for (int bit = 0; bit < 8; ++bit) {
      int x = 0;
      int y = 0;
      switch (layout) {
        case Layout::kPages: x = i % width, y = (i / width) * 8 + bit; break;
        case Layout::kPagesMsb: x = i % width, y = (i / width) * 8 + (7 - bit); break;
        case Layout::kRows: x = (i % stride) * 8 + (7 - bit), y = i / stride; break;
        case Layout::kRowsLsb: x = (i % stride) * 8 + bit, y = i / stride; break;
      }
      if (x < width && y < height && lit(x, y)) value |= 1 << bit;
    }
    bytes.push_back(static_cast<std::uint8_t>(value));
  }
  return bytes;
}

struct Size {
  int width;
  int height;
};
constexpr Size kSizes[] = {{1, 1}, {7, 3}, {9, 5}, {257, 33}, {128, 64}, {84, 48}, {8, 8}, {16, 9}};
constexpr Layout kLayouts[] = {Layout::kPages, Layout::kPagesMsb, Layout::kRows, Layout::kRowsLsb};

const std::vector<Pattern>& Patterns() {
  static const std::vector<Pattern> patterns = {
      [](int, int) { return true; },
      [](int x, int y) { return ((x * 31 + y * 17 + x * y) % 7) < 3; },
      [](int x, int y) { return x == y; },
      [](int x, int) { return x % 3 == 0; },
  };
  return patterns;
}

TEST(LayoutTest, EveryLayoutAndSizeGivesTheBytesWorkedOutFromTheBitSide) {
  for (const Size size : kSizes) {
    for (const Layout layout : kLayouts) {
      for (std::size_t p = 0; p < Patterns().size(); ++p) {
        const Pattern& lit = Patterns()[p];
        const auto expected = ExpectedBytes(size.width, size.height, layout, lit);
        EXPECT_EQ(PackBitmap(Make(size.width, size.height, lit), layout), expected)
            << size.width << "x" << size.height << " " << LayoutName(layout) << " pattern " << p;
        EXPECT_EQ(PackedByteCount(size.width, size.height, layout), expected.size());
      }
    }
  }
}

TEST(LayoutTest, SmallBitmapsByHand) {
  // 7x3, pixels (0,0), (6,0), (3,1), (0,2), (6,2) lit.
  const picture::Bitmap corners =
      Make(7, 3, [](int x, int y) { return (y != 1 && (x == 0 || x == 6)) || (x == 3 && y == 1); });
  struct Case {
    Layout layout;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      // Columns 0..6 of the one page: rows 0 and 2 are bits 0 and 2 (pages) or 7 and 5 (msb).
      {Layout::kPages, {0x05, 0x00, 0x00, 0x02, 0x00, 0x00, 0x05}},
      {Layout::kPagesMsb, {0xA0, 0x00, 0x00, 0x40, 0x00, 0x00, 0xA0}},
      // One byte a row: x=0 is bit 7 and x=6 bit 1 (rows), bit 0 and bit 6 (rows-lsb).
      {Layout::kRows, {0x82, 0x10, 0x82}},
      {Layout::kRowsLsb, {0x41, 0x08, 0x41}},
  };
  for (const Case& c : cases) EXPECT_EQ(PackBitmap(corners, c.layout), c.bytes) << LayoutName(c.layout);

  // 9x5, only the ninth column lit: rows spill into a second byte; pages keep one page.
  const picture::Bitmap last_column = Make(9, 5, [](int x, int) { return x == 8; });
  EXPECT_EQ(PackBitmap(last_column, Layout::kRows),
            (std::vector<std::uint8_t>{0, 0x80, 0, 0x80, 0, 0x80, 0, 0x80, 0, 0x80}));
  EXPECT_EQ(PackBitmap(last_column, Layout::kRowsLsb),
            (std::vector<std::uint8_t>{0, 0x01, 0, 0x01, 0, 0x01, 0, 0x01, 0, 0x01}));
  EXPECT_EQ(PackBitmap(last_column, Layout::kPages), (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0x1F}));
  EXPECT_EQ(PackBitmap(last_column, Layout::kPagesMsb), (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0xF8}));

  // 1x1 lit: one byte, the bit each layout names.
  const picture::Bitmap one = Make(1, 1, [](int, int) { return true; });
  EXPECT_EQ(PackBitmap(one, Layout::kPages), std::vector<std::uint8_t>{0x01});
  EXPECT_EQ(PackBitmap(one, Layout::kPagesMsb), std::vector<std::uint8_t>{0x80});
  EXPECT_EQ(PackBitmap(one, Layout::kRows), std::vector<std::uint8_t>{0x80});
  EXPECT_EQ(PackBitmap(one, Layout::kRowsLsb), std::vector<std::uint8_t>{0x01});
}

TEST(LayoutTest, PaddingAndMissingRowsStayZero) {
  // All lit 257x33: page layouts have a fifth page with only row 32; rows have 33 bytes a row, the last holding x=256.
  const picture::Bitmap all = Make(257, 33, [](int, int) { return true; });
  const auto pages = PackBitmap(all, Layout::kPages);
  ASSERT_EQ(pages.size(), 257u * 5);
  EXPECT_EQ(pages[257 * 4], 0x01);
  EXPECT_EQ(pages[257 * 4 - 1], 0xFF);
  EXPECT_EQ(PackBitmap(all, Layout::kPagesMsb)[257 * 4], 0x80);
  const auto rows = PackBitmap(all, Layout::kRows);
  ASSERT_EQ(rows.size(), 33u * 33);
  EXPECT_EQ(rows[32], 0x80);
  EXPECT_EQ(rows[31], 0xFF);
  EXPECT_EQ(PackBitmap(all, Layout::kRowsLsb)[32], 0x01);
}

TEST(LayoutTest, UnpackUndoesPack) {
  for (const Size size : kSizes) {
    for (const Layout layout : kLayouts) {
      for (const Pattern& lit : Patterns()) {
        const picture::Bitmap bitmap = Make(size.width, size.height, lit);
        const auto bytes = PackBitmap(bitmap, layout);
        EXPECT_EQ(UnpackBitmap(bytes, size.width, size.height, layout), bitmap)
            << size.width << "x" << size.height << " " << LayoutName(layout);
      }
    }
  }
}

TEST(LayoutTest, UnpackReadsEachBitWhereTheLayoutPutsIt) {
  // One set bit at a time in a 9x5 byte block lights exactly the pixel the layout names.
  struct Case {
    Layout layout;
    std::size_t index;
    std::uint8_t value;
    int x, y;
  };
  const Case cases[] = {
      {Layout::kPages, 3, 0x10, 3, 4},   {Layout::kPagesMsb, 3, 0x10, 3, 3},
      {Layout::kRows, 4, 0x40, 1, 2},    {Layout::kRowsLsb, 4, 0x40, 6, 2},
      {Layout::kRows, 1, 0x80, 8, 0},    {Layout::kRowsLsb, 9, 0x01, 8, 4},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes(PackedByteCount(9, 5, c.layout), 0);
    bytes[c.index] = c.value;
    picture::Bitmap expected(9, 5);
    expected.Set(c.x, c.y, true);
    EXPECT_EQ(UnpackBitmap(bytes, 9, 5, c.layout), expected) << LayoutName(c.layout) << " byte " << c.index;
  }
  // Padding bits and a page's missing rows are not pixels: setting them lights nothing.
  EXPECT_EQ(UnpackBitmap(std::vector<std::uint8_t>(10, 0x7F), 9, 5, Layout::kRows),
            Make(9, 5, [](int x, int) { return x >= 1 && x <= 7; }));
  EXPECT_EQ(UnpackBitmap(std::vector<std::uint8_t>(9, 0xE0), 9, 5, Layout::kPages), picture::Bitmap(9, 5));
}

TEST(LayoutTest, ShortOrEmptyBytesReadAsUnlit) {
  const std::vector<std::uint8_t> three(3, 0xFF);
  const picture::Bitmap unpacked = UnpackBitmap(three, 9, 5, Layout::kPages);
  EXPECT_EQ(unpacked, Make(9, 5, [](int x, int) { return x < 3; }));
  EXPECT_EQ(UnpackBitmap({}, 7, 3, Layout::kRows), picture::Bitmap(7, 3));
}

TEST(LayoutTest, NamesParseBackAndNothingElseParses) {
  const std::pair<const char*, Layout> names[] = {
      {"pages", Layout::kPages}, {"pages-msb", Layout::kPagesMsb}, {"rows", Layout::kRows}, {"rows-lsb", Layout::kRowsLsb}};
  for (const auto& [text, layout] : names) {
    EXPECT_EQ(ParseLayout(text), layout);
    EXPECT_EQ(LayoutName(layout), text);
  }
  for (const char* wrong : {"", "Pages", "page", "rows_lsb", "rows-lsb ", "msb"}) {
    EXPECT_FALSE(ParseLayout(wrong).has_value()) << wrong;
  }
}

}  // namespace
}  // namespace pagebits::output
