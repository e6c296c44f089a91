/*
 * Builds BMP files in memory, reads them and compares the pictures with colours computed from the
 * pixel's position or listed in a table. Most tests fill a BmpFile, turn it into bytes with
 * BuildBmp and pass these to ReadBoth; ComparePicture then gives an empty string when the pixels
 * agree, and a refused file gives a null picture. Two tests read through a stream that counts the
 * bytes handed out, to bound how much of a file is touched. The last test takes files from disk
 * through LoadPicture and the decoder registry into a slot of an ImageStore.
 */
#include "readers/bmp_reader.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "picture/image_store.h"
#include "readers/picture_loader.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/bmp_formats.h"
#include "tests/support/byte_builder.h"
#include "tests/support/counting_stream.h"
#include "tests/support/reader_check.h"
#include "tests/support/temp_dir.h"

namespace pagebits::readers {
namespace {

using picture::ColourWord;
using picture::MakeColour;
using testing::BmpFile;
using testing::CountingStream;
using testing::OpenCounting;
using testing::BmpHeader;
using testing::BuildBmp;
using testing::ByteBuilder;
using testing::ComparePicture;
using testing::PackRows;
using testing::PixelColour;
using testing::StoredWord;

using testing::Fixture;
using testing::Format;
using testing::FormatFixture;
using testing::Index;
using testing::kFormats;
using testing::Rle8;
using testing::Loaded;
using testing::Palette;
using testing::PaletteColour;
using testing::Pattern;

Loaded ReadBoth(const std::vector<std::uint8_t>& bytes) { return testing::ReadBoth(bytes, ReadBmpRows, true); }

const BmpHeader kHeaders[] = {BmpHeader::kCore, BmpHeader::kInfo, BmpHeader::kV2, BmpHeader::kV3,
                              BmpHeader::kOs2,  BmpHeader::kV4,   BmpHeader::kV5};
// At 24 bits the widths 1, 7 and 9 need row padding and 4 needs none; at 1 bit a row of 257 ends
// in a byte with a single used bit.
const std::pair<int, int> kSizes[] = {{1, 1}, {7, 3}, {9, 5}, {4, 4}, {257, 33}, {2, 130}};

class BmpFormatTest : public ::testing::TestWithParam<Format> {};

// Every header kind that can carry the format, every size of the matrix, both
// row orders: the picture is upright, 24 bits, and every pixel is right.
TEST_P(BmpFormatTest, ReadsEverySizeHeaderAndRowOrder) {
  const Format& format = GetParam();
  for (const BmpHeader header : kHeaders) {
    const bool plain = format.compression == 0;
    // The core header has no compression field, and an OS/2 header gives compression 3 another
    // meaning, which a later test expects to be refused. Both kinds therefore carry only
    // uncompressed formats here.
    if ((header == BmpHeader::kCore || header == BmpHeader::kOs2) && !plain) continue;
    for (const auto& [w, h] : kSizes) {
      for (const bool top_down : {false, true}) {
        // A top-down file is marked by a negative height, and the core header's height is an
        // unsigned 16-bit number.
        if (header == BmpHeader::kCore && top_down) continue;
        SCOPED_TRACE(std::to_string(static_cast<int>(header)) + "-byte header, " + std::to_string(w) + "x" +
                     std::to_string(h) + (top_down ? " top-down" : " bottom-up"));
        const Fixture fixture = FormatFixture(format, header, w, h, top_down);
        const Loaded loaded = ReadBoth(BuildBmp(fixture.file));
        ASSERT_NE(loaded.picture, nullptr);
        EXPECT_EQ(loaded.picture->bits_per_pixel(), 24);
        // Even a 32-bit file ends up as 24 bits, so no alpha remains; the file's own bit count
        // survives only as source_depth.
        EXPECT_FALSE(picture::HasAlpha(loaded.picture.get()));
        EXPECT_EQ(loaded.source_depth, format.bits);
        EXPECT_EQ(ComparePicture(*loaded.picture, w, h, fixture.expected), "");
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, BmpFormatTest, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<Format>& p) { return std::string(p.param.name); });

TEST(BmpReaderTest, TopLeftPixelComesFromTheRightRowInBothOrders) {
  // A 2x2 picture with four different colours, stored both ways.
  const ColourWord colours[2][2] = {{MakeColour(1, 2, 3), MakeColour(4, 5, 6)}, {MakeColour(7, 8, 9), MakeColour(10, 11, 12)}};
  for (const bool top_down : {false, true}) {
    const auto bytes = testing::MakeBmp24(2, 2, [&](int x, int y) { return colours[y][x]; }, top_down);
    const Loaded loaded = ReadBoth(bytes);
    ASSERT_NE(loaded.picture, nullptr);
    const std::uint8_t* top_left = loaded.picture->MemoryRow(1);  // the top row is the last in memory
    // Bytes in memory run blue, green, red, so MakeColour(1, 2, 3) reads back as 3, 2, 1.
    EXPECT_EQ(top_left[0], 3);
    EXPECT_EQ(top_left[1], 2);
    EXPECT_EQ(top_left[2], 1);
    EXPECT_EQ(loaded.picture->MemoryRow(0)[5], 10);
  }
}

TEST(BmpReaderTest, PaddingBytesOfThePictureAreZeroWhateverTheFileHolds) {
  BmpFile f;
  f.width = 7;
  f.height = 3;
  f.pixels = PackRows(7, 3, 24, false, [](int x, int y) { return StoredWord(Pattern(x, y)); });
  // A row has 7 * 3 = 21 colour bytes, padded to 24. Bytes 21 to 23 get a value that would show up
  // in the picture if the reader copied whole rows.
  for (std::size_t r = 0; r < 3; ++r)
    for (std::size_t i = 21; i < 24; ++i) f.pixels[r * 24 + i] = 0xAA;
  for (const bool top_down : {false, true}) {
    f.top_down = top_down;
    const Loaded loaded = ReadBoth(BuildBmp(f));
    ASSERT_NE(loaded.picture, nullptr);
    for (int r = 0; r < 3; ++r)
      for (int i = 21; i < 24; ++i) EXPECT_EQ(loaded.picture->MemoryRow(r)[i], 0) << "row " << r;
  }
}

// Colour tables: short tables, indices beyond them, tables cut by the pixel data.
TEST(BmpReaderTest, ColourTableLengthsAndIndicesBeyondThem) {
  struct Case {
    const char* name;
    int bits;
    std::uint32_t colours_used;
    unsigned written;  // entries in the file
    unsigned usable;   // entries that give colours
  };
  // The cases cover tables shorter or longer than the bit count asks for. A count of 0 stands for
  // the full 256 at 8 bits, so in the fifth case the reader must stop at the 5 entries before the
  // pixel data instead of taking pixel bytes as colours. With 20 entries at 4 bits, the last four
  // can never be named by an index.
  const Case cases[] = {
      {"three colours of 256", 8, 3, 3, 3},
      {"zero means a full table", 8, 0, 256, 256},
      {"more declared than the bits reach", 4, 20, 20, 16},
      {"one colour of two", 1, 1, 1, 1},
      {"table cut short by the pixel data", 8, 0, 5, 5},
      {"no table at all", 4, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const unsigned indices = 1u << c.bits;
    BmpFile f;
    f.width = 9;
    f.height = 5;
    f.bits = c.bits;
    f.colours_used = c.colours_used;
    f.palette = Palette(c.written);
    // Index gets the full range of the bit count, not the length of the table, so pixels can point
    // beyond a short one.
    f.pixels = PackRows(9, 5, c.bits, false, [=](int x, int y) { return Index(x, y, indices); });
    const Loaded loaded = ReadBoth(BuildBmp(f));
    ASSERT_NE(loaded.picture, nullptr);
    EXPECT_EQ(loaded.source_depth, c.bits);
    EXPECT_EQ(ComparePicture(*loaded.picture, 9, 5, [&](int x, int y) {
                const unsigned i = Index(x, y, indices);
                return i < c.usable ? PaletteColour(i) : 0u;
              }),
              "");
  }
}

// A channel is the masked value scaled from the mask's own maximum to 0..255 and rounded. Mask 0x5
// with the word 0x4 gives 4 / 5 of 255 = 204, so the gap in the mask is not squeezed out;
// squeezing would give 2 / 3, or 170.
TEST(BmpReaderTest, BitFieldMasksZeroOverlappingOrAtTheTopBit) {
  struct Case {
    const char* name;
    int bits;
    std::array<std::uint32_t, 3> masks;
    std::uint32_t word;
    ColourWord colour;
  };
  // A zero mask gives 0 and must not lead to a division by zero. With the whole word as mask,
  // 0x80000000 is just over half and rounds to 128; under the mask 0xFFFF, 0x00FF scales to 0.99
  // and rounds to 1. In a 16-bit pixel the mask 0xFFFF0000 finds no bits, so red stays 0.
  const Case cases[] = {
      {"all masks zero", 32, {0, 0, 0}, 0xFFFFFFFF, MakeColour(0, 0, 0)},
      {"only green", 32, {0, 0xFF00, 0}, 0xFFFFFFFF, MakeColour(0, 255, 0)},
      {"every mask the whole word", 32, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, 0x80000000, MakeColour(128, 128, 128)},
      {"one-bit channels", 32, {0x1, 0x2, 0x80000000}, 0x80000001, MakeColour(255, 0, 255)},
      {"overlapping 16-bit masks", 16, {0xFFFF, 0x00FF, 0xFF00}, 0x00FF, MakeColour(1, 255, 0)},
      {"masks beyond a 16-bit pixel", 16, {0xFFFF0000, 0x0000FFFF, 0}, 0xFFFF, MakeColour(0, 255, 0)},
      {"non-contiguous mask", 16, {0x5, 0, 0}, 0x4, MakeColour(204, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BmpFile f;
    f.width = 3;
    f.height = 2;
    f.bits = c.bits;
    f.compression = 3;
    f.masks = {c.masks[0], c.masks[1], c.masks[2], 0};
    f.pixels = PackRows(3, 2, c.bits, false, [&](int, int) { return c.word; });
    const Loaded loaded = ReadBoth(BuildBmp(f));
    ASSERT_NE(loaded.picture, nullptr);
    EXPECT_EQ(ComparePicture(*loaded.picture, 3, 2, [&](int, int) { return c.colour; }), "");
  }
}

// Run-length pictures, written as rows of colour indices from the top
// ('.' = black: no code wrote the pixel, or its index has no colour).
struct RleCase {
  const char* name;
  std::uint32_t compression;
  int width;
  int height;
  // The codes paint from the bottom row up, while rows lists the result from the top, so the first
  // codes appear in the last string.
  std::vector<std::uint8_t> data;
  std::vector<std::string> rows;
};

// No index gives black: index 0 is already (10, 20, 30), so a pixel painted with it differs from
// one left unpainted.
ColourWord RleColour(unsigned i) { return MakeColour(static_cast<int>(10 + i), static_cast<int>(20 + i), static_cast<int>(30 + i)); }

// Pixels past the row end are dropped but their bytes are still consumed: in the RLE4 clipping
// case the nibbles 4 to A land beyond the row, yet the end-of-row code behind their four bytes is
// found. A delta or end of row beyond the top ends the picture, as does running out of data, and a
// literal run that is cut short paints none of its pixels.
TEST(BmpReaderTest, RunLengthCodesEveryEscapeClippingAndEnds) {
  // In the first case the run 03 01 and the literals 2, 3, 4 fill the bottom row as 111234. The
  // next row gets 55; the delta of two right and one up then goes from column 2 of row 1 to column
  // 4 of row 2, where 66 lands. The top row starts with the literals 7 to A, and the end code
  // keeps the run of B from being painted.
  const RleCase cases[] = {
      {"RLE8 with every escape", 1, 6, 4,
       {0x03, 0x01,                          // run of three 1s
        0x00, 0x03, 0x02, 0x03, 0x04, 0x00,  // three literals, padded
        0x00, 0x00,                          // end of row
        0x02, 0x05,                          //
        0x00, 0x02, 0x02, 0x01,              // two right, one up
        0x02, 0x06,                          //
        0x00, 0x00,                          //
        0x00, 0x04, 0x07, 0x08, 0x09, 0x0A,  // four literals, no padding
        0x00, 0x01,                          // end of picture
        0x03, 0x0B},                         // never read
       {"789A..", "....66", "55....", "111234"}},
      {"RLE8 runs past the row end are clipped, not wrapped", 1, 4, 2,
       {0x06, 0x01, 0x02, 0x02, 0x00, 0x00, 0x00, 0x05, 0x03, 0x03, 0x03, 0x03, 0x03, 0x00, 0x01, 0x04, 0x00, 0x01},
       {"3333", "1111"}},
      {"RLE8 delta past the top stops", 1, 3, 2, {0x03, 0x01, 0x00, 0x02, 0x00, 0x05, 0x03, 0x02}, {"...", "111"}},
      {"RLE8 end of row past the top stops", 1, 2, 1, {0x02, 0x01, 0x00, 0x00, 0x02, 0x02}, {"11"}},
      {"RLE8 delta right past the row end", 1, 3, 2, {0x01, 0x01, 0x00, 0x02, 0x09, 0x00, 0x02, 0x02, 0x00, 0x00, 0x01, 0x03},
       {"3..", "1.."}},
      {"RLE8 without an end code", 1, 2, 2, {0x02, 0x01, 0x00, 0x00, 0x02, 0x03}, {"33", "11"}},
      {"RLE8 cut inside a literal run", 1, 4, 2, {0x02, 0x01, 0x00, 0x04, 0x02, 0x02}, {"....", "11.."}},
      {"RLE8 cut inside a delta", 1, 4, 1, {0x02, 0x01, 0x00, 0x02, 0x01}, {"11.."}},
      {"RLE8 index beyond the colour table", 1, 3, 1, {0x02, 0x20, 0x01, 0x05}, {"..5"}},
      {"RLE4 with every escape", 2, 7, 3,
       {0x05, 0x12,                    // 1 2 1 2 1
        0x00, 0x00,                    //
        0x00, 0x03, 0x34, 0x50,        // three literal nibbles in two bytes
        0x00, 0x02, 0x01, 0x00,        // one right
        0x03, 0x67,                    // 6 7 6
        0x00, 0x00,                    //
        0x00, 0x05, 0x89, 0xAB, 0xC0,  // five literal nibbles in three bytes
        0x00,                          // padding
        0x00, 0x01},
       {"89ABC..", "345.676", "12121.."}},
      {"RLE4 runs past the row end are clipped", 2, 3, 2, {0x07, 0x12, 0x00, 0x07, 0x45, 0x67, 0x89, 0xA0, 0x00, 0x00, 0x01, 0xF0},
       {"F..", "121"}},
      {"RLE4 literal run ending the data", 2, 4, 1, {0x00, 0x03, 0x12}, {"...."}},
  };
  for (const RleCase& c : cases) {
    SCOPED_TRACE(c.name);
    BmpFile f;
    f.width = c.width;
    f.height = c.height;
    f.bits = c.compression == 1 ? 8 : 4;
    f.compression = c.compression;
    f.palette = {RleColour(0), RleColour(1), RleColour(2),  RleColour(3),  RleColour(4),  RleColour(5),
                 RleColour(6), RleColour(7), RleColour(8),  RleColour(9),  RleColour(10), RleColour(11),
                 RleColour(12), RleColour(13), RleColour(14), RleColour(15)};
    // Given as 16 because 0 would mean 256 at 8 bits. Index 0x20 in one case then lies beyond the
    // table and must stay black.
    f.colours_used = 16;
    f.pixels = c.data;
    const Loaded loaded = ReadBoth(BuildBmp(f));
    ASSERT_NE(loaded.picture, nullptr);
    EXPECT_EQ(loaded.source_depth, f.bits);
    EXPECT_EQ(ComparePicture(*loaded.picture, c.width, c.height, [&](int x, int y) {
                const char ch = c.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
                return ch == '.' ? 0u : RleColour(static_cast<unsigned>(std::stoi(std::string(1, ch), nullptr, 16)));
              }),
              "");
  }
}

BmpFile Plain24(int w, int h) {
  BmpFile f;
  f.width = w;
  f.height = h;
  f.pixels = PackRows(w, h, 24, false, [](int x, int y) { return StoredWord(Pattern(x, y)); });
  return f;
}

TEST(BmpReaderTest, UncompressedDataMustHoldEveryPixelButNotTheLastPadding) {
  // 7x3 at 24 bits: rows of 21 bytes padded to 24.
  BmpFile f = Plain24(7, 3);
  ASSERT_EQ(f.pixels.size(), 72u);
  // Two whole rows of 24 bytes and the 21 colour bytes of the third make 69, the least that holds
  // every pixel.
  f.pixels.resize(69);  // the last row's padding is gone
  const Loaded loaded = ReadBoth(BuildBmp(f));
  ASSERT_NE(loaded.picture, nullptr);
  EXPECT_EQ(ComparePicture(*loaded.picture, 7, 3, Pattern), "");
  for (const std::size_t size : {68u, 48u, 24u, 0u}) {
    SCOPED_TRACE(size);
    f.pixels.resize(size);
    EXPECT_EQ(ReadBoth(BuildBmp(f)).picture, nullptr);
  }
}

TEST(BmpReaderTest, RunLengthPicturesLargerThanTheirDataCouldFillAreRefused) {
  // Four bytes of codes paint at most 4 * 255 pixels.
  const std::vector<std::uint8_t> codes = {0x00, 0x00, 0x00, 0x01};
  // 1020 pixels are exactly the bound, so the file is accepted although these codes, an end of row
  // and an end of picture, paint nothing.
  EXPECT_NE(ReadBoth(BuildBmp(Rle8(1020, 1, codes))).picture, nullptr);
  EXPECT_NE(ReadBoth(BuildBmp(Rle8(20, 51, codes))).picture, nullptr);
  // One pixel more is refused, and so are the 900 million pixels that the next file claims for its
  // four bytes.
  EXPECT_EQ(ReadBoth(BuildBmp(Rle8(1021, 1, codes))).picture, nullptr);
  EXPECT_EQ(ReadBoth(BuildBmp(Rle8(30000, 30000, codes))).picture, nullptr);
}

// Files that must fail in both readers.
TEST(BmpReaderTest, HostileAndUnsupportedFilesFail) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  auto with = [](BmpFile f, auto change) {
    change(f);
    return BuildBmp(f);
  };
  // At 4 pixels a row is 12 bytes with no padding, so all 24 pixel bytes are needed: a data offset
  // two bytes too late leaves 22 and must fail.
  auto plain = Plain24(4, 2);
  auto file_bytes = BuildBmp(plain);
  const auto length = static_cast<std::uint32_t>(file_bytes.size());
  // The height INT32_MIN has no positive counterpart in 32 bits, so a reader must not simply
  // negate it as an int. A 30000x30000 picture at 24 bits would need 2.7 GB, which has to be
  // checked against the 100 bytes present.
  std::vector<Case> cases = {
      {"empty", {}},
      {"one byte", {'B'}},
      {"only the magic", {'B', 'M'}},
      {"only the file header", std::vector<std::uint8_t>(file_bytes.begin(), file_bytes.begin() + 14)},
      {"cut inside the info header", std::vector<std::uint8_t>(file_bytes.begin(), file_bytes.begin() + 30)},
      {"wrong magic", [&] {
         auto bytes = file_bytes;
         bytes[1] = 'A';
         return bytes;
       }()},
      {"width 0", with(plain, [](BmpFile& f) { f.width = 0; })},
      {"height 0", with(plain, [](BmpFile& f) { f.height = 0; })},
      {"negative width", with(plain, [](BmpFile& f) { f.width = -4; })},
      {"width 32768", with(plain, [](BmpFile& f) { f.width = 32768; })},
      {"height 32768", with(plain, [](BmpFile& f) { f.height = 32768; })},
      {"top-down height 32768", with(plain, [](BmpFile& f) { f.height = 32768; f.top_down = true; })},
      {"height INT32_MIN", with(plain, [](BmpFile& f) { f.height = INT32_MIN; })},
      {"core width 40000", with(plain, [](BmpFile& f) { f.header = BmpHeader::kCore; f.width = 40000; })},
      {"30000x30000 in a hundred bytes", with(plain, [](BmpFile& f) { f.width = 30000; f.height = 30000; f.pixels.resize(100); })},
      {"data offset past the end", with(plain, [&](BmpFile& f) { f.data_offset = length + 1; })},
      {"data offset 0xFFFFFFFF", with(plain, [](BmpFile& f) { f.data_offset = 0xFFFFFFFF; })},
      {"data offset 0", with(plain, [](BmpFile& f) { f.data_offset = 0; })},
      {"data offset inside the info header", with(plain, [](BmpFile& f) { f.data_offset = 50; })},
      {"data offset leaves too little data", with(plain, [](BmpFile& f) { f.data_offset = 14 + 40 + 2; })},
      {"run-length data offset at the end", with(Rle8(1, 1, {0, 1}), [](BmpFile& f) { f.data_offset = 14 + 40 + 16 + 2; })},
      {"bit count 0", with(plain, [](BmpFile& f) { f.bits = 0; })},
      {"bit count 2", with(plain, [](BmpFile& f) { f.bits = 2; })},
      {"bit count 3", with(plain, [](BmpFile& f) { f.bits = 3; })},
      {"bit count 64", with(plain, [](BmpFile& f) { f.bits = 64; })},
      {"RLE8 of 4 bits", with(Rle8(2, 2, {0, 1}), [](BmpFile& f) { f.bits = 4; })},
      {"RLE4 of 8 bits", with(Rle8(2, 2, {0, 1}), [](BmpFile& f) { f.compression = 2; })},
      {"top-down run-length picture", with(Rle8(2, 2, {2, 1, 0, 0, 2, 1}), [](BmpFile& f) { f.top_down = true; })},
      {"JPEG compression", with(plain, [](BmpFile& f) { f.compression = 4; })},
      {"PNG compression", with(plain, [](BmpFile& f) { f.compression = 5; })},
      {"compression 7", with(plain, [](BmpFile& f) { f.compression = 7; })},
      {"bit fields at 24 bits", with(plain, [](BmpFile& f) { f.compression = 3; })},
      {"bit fields at 8 bits", with(plain, [](BmpFile& f) { f.compression = 3; f.bits = 8; })},
      {"OS/2 header with compression 3", with(plain, [](BmpFile& f) { f.header = BmpHeader::kOs2; f.bits = 16; f.compression = 3; })},
  };
  // The info header starts at byte 14, behind the file header, with its own size. 41 is one more
  // than the usual 40, so a test for a minimum size alone would let it through.
  for (const std::uint32_t size : {0u, 20u, 41u, 200u}) {
    auto bytes = file_bytes;
    ByteBuilder patched;
    patched.Append(bytes).PatchU32(14, size);
    cases.push_back({"info header size", patched.bytes()});
  }
  {
    // Bit field masks after a 40-byte header, cut by the end of the file.
    BmpFile f;
    f.bits = 16;
    f.compression = 3;
    f.masks = {0xF800, 0x07E0, 0x001F, 0};
    auto bytes = BuildBmp(f);
    // Three masks of four bytes follow the 40-byte header; six bytes leave the red mask and half
    // of the green one.
    bytes.resize(14 + 40 + 6);
    cases.push_back({"masks cut short", bytes});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadBoth(c.bytes).picture, nullptr);
  }
}

TEST(BmpReaderTest, LargestSidesAreRead) {
  // 32767 is the largest side allowed. The wide row has 98301 colour bytes plus 3 of padding; the
  // tall picture is top-down, so its rows must also be turned over.
  const Loaded wide = ReadBoth(testing::MakeBmp24(32767, 1, Pattern));
  ASSERT_NE(wide.picture, nullptr);
  EXPECT_EQ(ComparePicture(*wide.picture, 32767, 1, Pattern), "");
  const Loaded tall = ReadBoth(testing::MakeBmp24(1, 32767, Pattern, true));
  ASSERT_NE(tall.picture, nullptr);
  EXPECT_EQ(ComparePicture(*tall.picture, 1, 32767, Pattern), "");
}

TEST(BmpReaderTest, OtherFilesAreRejectedAfterTheirFirstTwoBytes) {
  CountingStream stream;
  stream.bytes.assign(100000, 0x42);
  stream.bytes[1] = 'A';  // "BA..."
  std::FILE* file = OpenCounting(stream);
  if (!testing::kHasCountingStream) GTEST_SKIP() << "no counting stream on this platform";
  ASSERT_NE(file, nullptr);
  const PictureRead read = ReadWholePicture(ReadBmpRows, file, std::nullopt);
  std::fclose(file);
  EXPECT_EQ(read.picture, nullptr);
  EXPECT_EQ(read.status.problem, picture::LoadProblem::kUnknownFormat);
  // At most the two magic bytes may be taken out of 100000; reading ahead through a larger buffer
  // would fail here.
  EXPECT_LE(stream.handed_out, 2u);
}

TEST(BmpReaderTest, OnlyHeadersAndPixelsAreReadFromTheFile) {
  // A 24-bit picture followed by a megabyte that is not part of it.
  CountingStream stream;
  stream.bytes = testing::MakeBmp24(64, 64, Pattern);
  const std::size_t length = stream.bytes.size();
  stream.bytes.resize(length + (1u << 20), 0x55);
  std::FILE* file = OpenCounting(stream);
  if (!testing::kHasCountingStream) GTEST_SKIP() << "no counting stream on this platform";
  ASSERT_NE(file, nullptr);
  const PictureRead read = ReadWholePicture(ReadBmpRows, file, std::nullopt);
  std::fclose(file);
  const auto& picture = read.picture;
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(ComparePicture(*picture, 64, 64, Pattern), "");
  EXPECT_LT(stream.handed_out, length + 2048);
}

TEST(BmpReaderTest, LoadPictureFillsTheSlotWithA24BitPicture) {
  testing::TempDir dir;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int source_depth;
    PixelColour colour;
  };
  // The three files have 8, 32 and 24 bits and must all end as 24. The 32-bit one has 0x7F in the
  // fourth byte of its pixels, which must not reach the colours compared.
  const Case cases[] = {
      {"palette.bmp", testing::MakeBmpIndexed(9, 5, 8, Palette(256), [](int x, int y) { return Index(x, y, 256); }), 8,
       [](int x, int y) { return PaletteColour(Index(x, y, 256)); }},
      {"alpha.bmp", testing::MakeBmp32(7, 3, [](int x, int y) { return Pattern(x, y) | 0x7F000000u; }), 32, Pattern},
      {"plain.bmp", testing::MakeBmp24(257, 33, Pattern, true), 24, Pattern},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    picture::ImageStore store;
    DecoderRegistry registry;
    RegisterPictureDecoders(registry);
    const std::string path = dir.Write(c.name, c.bytes);
    picture::Picture* picture = LoadPicture(store, picture::kWorkingSlot, path, registry);
    ASSERT_NE(picture, nullptr);
    const picture::ImageSlot* slot = store.Slot(picture::kWorkingSlot);
    EXPECT_EQ(slot->depth, 24);
    EXPECT_EQ(slot->source_depth, c.source_depth);
    EXPECT_FALSE(picture::HasAlpha(picture));
    // ReadPixel gives 0 unless access was begun, so this must come before the comparison.
    ASSERT_TRUE(store.BeginPixelAccess(picture::kWorkingSlot));
    const int w = store.SlotWidth(picture::kWorkingSlot);
    const int h = store.SlotHeight(picture::kWorkingSlot);
    // Holds the first wrong pixel as "x,y" and ends both loops, so a failure gives one position
    // and not thousands.
    std::string first_wrong;
    for (int y = 0; y < h && first_wrong.empty(); ++y)
      for (int x = 0; x < w && first_wrong.empty(); ++x)
        if (store.ReadPixel(x, y) != c.colour(x, y)) first_wrong = std::to_string(x) + "," + std::to_string(y);
    store.EndPixelAccess();
    EXPECT_EQ(first_wrong, "");
  }
}

}  // namespace
}  // namespace pagebits::readers
