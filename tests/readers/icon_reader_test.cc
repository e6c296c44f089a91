/*
 * Tests ReadIconRows on icons that are built in memory. A test describes an icon as a DIB or as a
 * list of images, MakeIcon or BuildIcon turns it into bytes, ReadBoth reads them, and the picture
 * is compared with a function that gives the expected colour of a pixel; a null picture means the
 * file was refused. Two tests read through a counting stream instead, to limit how many bytes are
 * fetched. The last one takes a file on disk through the decoder registry into an image slot.
 */
#include "readers/icon_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "picture/image_store.h"
#include "readers/picture_loader.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/counting_stream.h"
#include "tests/support/icon_builder.h"
#include "tests/support/icon_fixtures.h"
#include "tests/support/reader_check.h"
#include "tests/support/temp_dir.h"

namespace pagebits::readers {
namespace {

using testing::BuildIcon;
using testing::CountingStream;
using testing::OpenCounting;
using testing::BuildIconDib;
using testing::ComparePicture;
using testing::IconDib;
using testing::IconFile;
using testing::IconImage;
using testing::MakeIcon;

using testing::DibFixture;
using testing::MakePng;
using testing::Masked;
using testing::Opaque;
using testing::PatternDib;
using testing::Solid;

using testing::Index;
using testing::Loaded;
using testing::Palette;
using testing::PaletteColour;
using testing::Pattern;

Loaded ReadBoth(const std::vector<std::uint8_t>& bytes) { return testing::ReadBoth(bytes, ReadIconRows, false); }
TEST(IconReaderTest, BitmapImagesOfEveryDepthAndSize) {
  // DIB rows are padded to 4 bytes, and these widths leave different remainders: at 1 bit, 9
  // pixels need 2 bytes and 33 need 5, stored as 4 and 8. A width of 257 does not fit the one-byte
  // field of the icon directory, so it can only come from the image's own header.
  const std::pair<int, int> sizes[] = {{1, 1}, {7, 3}, {9, 5}, {16, 16}, {33, 32}, {257, 33}};
  for (const int bits : {1, 4, 8, 24, 32}) {
    for (const auto& [w, h] : sizes) {
      SCOPED_TRACE(std::to_string(bits) + " bits, " + std::to_string(w) + "x" + std::to_string(h));
      const DibFixture f = PatternDib(w, h, bits);
      const Loaded loaded = ReadBoth(MakeIcon(f.dib));
      ASSERT_NE(loaded.picture, nullptr);
      // The picture has 32 bits whatever the file held; the depth of the file is kept apart in
      // source_depth.
      EXPECT_EQ(loaded.picture->bits_per_pixel(), 32);
      EXPECT_EQ(loaded.source_depth, bits);
      EXPECT_EQ(ComparePicture(*loaded.picture, w, h, f.expected), "");
    }
  }
}

// The choice between alpha and mask is made for the whole image. In the first half the only pixel
// with alpha is in the bottom row, so a choice made row by row would apply the mask to the other
// four rows and fail.
TEST(IconReaderTest, AlphaChannelWinsOverTheMaskWhenAnyAlphaIsSet) {
  IconDib dib;
  dib.width = 9;
  dib.height = 5;
  dib.bits = 32;
  dib.transparent = Masked;
  // One pixel with alpha 1 and the rest 0: the channel counts, the mask does not.
  dib.pixel = [](int x, int y) { return Pattern(x, y) | (x == 8 && y == 4 ? 0x01000000u : 0u); };
  Loaded loaded = ReadBoth(MakeIcon(dib));
  ASSERT_NE(loaded.picture, nullptr);
  EXPECT_EQ(ComparePicture(*loaded.picture, 9, 5, dib.pixel), "");

  // Alpha now runs from 0 at (0, 0) to 8 * 29 + 4 = 236 at (8, 4), so the & 255 cuts nothing off.
  // The pixel with alpha 0 is still expected to keep its colour.
  dib.pixel = [](int x, int y) { return Pattern(x, y) | static_cast<std::uint32_t>((x * 29 + y) & 255) << 24; };
  loaded = ReadBoth(MakeIcon(dib));
  ASSERT_NE(loaded.picture, nullptr);
  EXPECT_EQ(ComparePicture(*loaded.picture, 9, 5, dib.pixel), "");
}

TEST(IconReaderTest, MissingMaskRowsAreOpaque) {
  for (const int rows : {0, 1, 4}) {
    SCOPED_TRACE(std::to_string(rows) + " mask rows");
    DibFixture f = PatternDib(7, 5, 8);
    f.dib.mask_rows = rows;
    const Loaded loaded = ReadBoth(MakeIcon(f.dib));
    ASSERT_NE(loaded.picture, nullptr);
    // Mask rows are stored from the bottom: row y has stored index 4 - y.
    EXPECT_EQ(ComparePicture(*loaded.picture, 7, 5, [&](int x, int y) {
                // With 1 stored row only y = 4 has a mask; with 4 rows all but y = 0 have one;
                // with 0 rows the whole picture is opaque.
                const bool present = 4 - y < rows;
                return PaletteColour(Index(x, y, 256)) | Opaque(present && Masked(x, y));
              }),
              "");
  }
}

TEST(IconReaderTest, ColourTableShorterThanTheBitsReach) {
  DibFixture f = PatternDib(9, 5, 8);
  // The pixels still use indexes up to 255, but only 0 to 9 have a colour. Index 10 and above must
  // read as black rather than from the bytes behind the table, and the mask applies to them as
  // usual.
  f.dib.palette = Palette(10);
  f.dib.colours_used = 10;
  const Loaded loaded = ReadBoth(MakeIcon(f.dib));
  ASSERT_NE(loaded.picture, nullptr);
  EXPECT_EQ(ComparePicture(*loaded.picture, 9, 5, [](int x, int y) {
              const unsigned i = Index(x, y, 256);
              return (i < 10 ? PaletteColour(i) : 0u) | Opaque(Masked(x, y));
            }),
            "");
}

// Every image has one colour, so the picture tells which was read.
TEST(IconReaderTest, LargestImageIsReadTiesToMoreBitsThenTheFirst) {
  // Solid takes the size and depth for the directory first, then the real side lengths and the
  // colour. The two sizes differ on purpose: the choice must follow the directory, while the
  // picture gets the size of the image itself.
  struct Case {
    const char* name;
    std::vector<IconImage> images;
    int chosen;
  };
  // The depth counts only between equal areas: 48 x 48 = 2304 at 8 bits beats 32 x 32 = 1024 at 32
  // bits. With 0 read as 256, the areas of the third case are 65025, 65536 and 65280, so the 4-bit
  // image in the middle wins.
  const Case cases[] = {
      {"largest area last", {Solid(16, 16, 32, 2, 2, 1), Solid(32, 16, 32, 3, 2, 2), Solid(48, 48, 8, 4, 4, 3)}, 2},
      {"largest area first", {Solid(48, 48, 8, 2, 2, 1), Solid(32, 32, 32, 3, 3, 2)}, 0},
      {"0 means 256", {Solid(255, 255, 32, 2, 2, 1), Solid(0, 0, 4, 3, 3, 2), Solid(255, 0, 32, 4, 4, 3)}, 1},
      {"same area, more bits", {Solid(32, 32, 8, 2, 2, 1), Solid(32, 32, 32, 3, 3, 2), Solid(32, 32, 24, 4, 4, 3)}, 1},
      {"same area and bits: the first", {Solid(16, 32, 32, 2, 2, 1), Solid(32, 16, 32, 3, 3, 2)}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IconFile f;
    f.images = c.images;
    const Loaded loaded = ReadBoth(BuildIcon(f));
    ASSERT_NE(loaded.picture, nullptr);
    // Image n of a case has colour n + 1 and side n + 2, so both the colour and the size show
    // which image was read.
    const auto colour = static_cast<picture::ColourWord>(c.chosen + 1);
    const int side = c.chosen + 2;
    EXPECT_EQ(ComparePicture(*loaded.picture, side, side, [=](int, int) { return colour | 0xFF000000u; }), "");
  }
}

// Needs the PNG decoder (DecodePngBytes).
TEST(IconReaderTest, PngImagesGoThroughThePngDecoder) {
  struct Case {
    const char* name;
    bool alpha;
    testing::PixelColour colour;
    testing::PixelColour expected;
  };
  // Alpha is at most 4 * 40 + 2 = 162 and so fits its byte. At (0, 0) it is 0 and the colour must
  // survive all the same; without an alpha channel every pixel must come out opaque.
  const Case cases[] = {
      {"with alpha", true, [](int x, int y) { return Pattern(x, y) | static_cast<std::uint32_t>(x * 40 + y) << 24; },
       [](int x, int y) { return Pattern(x, y) | static_cast<std::uint32_t>(x * 40 + y) << 24; }},
      {"without alpha", false, Pattern, [](int x, int y) { return Pattern(x, y) | 0xFF000000u; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto png = MakePng(5, 3, c.alpha, c.colour);
    ASSERT_FALSE(png.empty());
    // The directory entry of the PNG says 0 x 0, which counts as 256 x 256 and wins over 4 x 4.
    // The picture must still be 5 x 3, the size in the PNG data.
    IconFile f;
    // A smaller bitmap image first: the PNG is the larger one.
    f.images = {Solid(4, 4, 32, 4, 4, 9), IconImage{0, 0, 32, png, {}, {}}};
    const Loaded loaded = ReadBoth(BuildIcon(f));
    ASSERT_NE(loaded.picture, nullptr) << "the PNG decoder did not decode the image";
    EXPECT_EQ(loaded.picture->bits_per_pixel(), 32);
    EXPECT_GT(loaded.source_depth, 0);
    EXPECT_EQ(ComparePicture(*loaded.picture, 5, 3, c.expected), "");
  }
}

// A PNG image whose data break off: the rows libpng gave are the pattern,
// the rest black, opaque without alpha and all 0 with it, as the whole
// 24-bit picture made 32 bits and the whole 32-bit picture have them.
TEST(IconReaderTest, APngImageCutShortKeepsItsRowsAndBlackAfterThem) {
  // Large enough that libpng reads its data in several pieces.
  const int w = 201;
  const int h = 160;
  for (const bool alpha : {false, true}) {
    SCOPED_TRACE(alpha ? "with alpha" : "without alpha");
    // Colours that hardly compress, so that half the file holds many rows.
    const testing::PixelColour colour = [alpha](int x, int y) {
      const std::uint32_t noise = (static_cast<std::uint32_t>(x) * 2654435761u) ^ (static_cast<std::uint32_t>(y) * 40503u * 65537u);
      // The lowest alpha bit is always set, so no pixel of the pattern equals the all-zero black
      // that fills the missing rows.
      return (noise & 0xFFFFFFu) | (alpha ? (noise >> 24 | 1u) << 24 : 0u);
    };
    std::vector<std::uint8_t> png = MakePng(w, h, alpha, colour);
    ASSERT_FALSE(png.empty());
    png.resize(png.size() / 2);
    IconFile f;
    f.images = {IconImage{w, h, 32, png, {}, {}}};
    const Loaded loaded = ReadBoth(BuildIcon(f));
    ASSERT_NE(loaded.picture, nullptr);
    ASSERT_EQ(loaded.picture->bits_per_pixel(), 32);
    const std::uint32_t black = alpha ? 0u : 0xFF000000u;
    // This is or-ed onto the pattern: full alpha for a PNG without an alpha channel, nothing for
    // one that brings its own.
    const std::uint32_t opaque = alpha ? 0u : 0xFF000000u;
    // Rows from the top are whole until the first black one; black from there.
    int whole_rows = 0;
    // Column 1 serves as the probe because the noise is 0 at (0, 0), which could not be told from
    // black there. The loops below then check every pixel on both sides of the row found.
    while (whole_rows < h && testing::PictureColour(*loaded.picture, 1, whole_rows) == (colour(1, whole_rows) | opaque))
      ++whole_rows;
    // Both kinds of row must occur, or the comparison below would prove nothing about one of them.
    EXPECT_GT(whole_rows, 0);
    EXPECT_LT(whole_rows, h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const std::uint32_t want = y < whole_rows ? colour(x, y) | opaque : black;
        ASSERT_EQ(testing::PictureColour(*loaded.picture, x, y), want) << x << ", " << y;
      }
    }
  }
}

TEST(IconReaderTest, HostileAndUnsupportedFilesFail) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  const IconImage good = Solid(2, 2, 24, 2, 2, 5);
  // Both helpers start from an icon that is valid and change one thing, so that a refusal can be
  // put down to that change. This one alters the directory, the next one the image's own header.
  auto icon = [&](auto change) {
    IconFile f;
    f.images = {good};
    change(f);
    return BuildIcon(f);
  };
  // The height field counts colour and mask rows together, so 1 stands for no whole row, 65536 for
  // 32768 rows and 800 for 400. A colour count of 0x40000000 at 4 bytes each is 2 to the power 32,
  // which becomes 0 in 32-bit arithmetic.
  auto dib = [&](auto change) {
    IconDib d = PatternDib(4, 4, 8).dib;
    change(d);
    return MakeIcon(d);
  };
  // Length of the unchanged icon. An image that starts at length - 4 has 4 bytes left, and one
  // that claims length bytes runs past the end from any offset above 0.
  const std::size_t length = BuildIcon(IconFile{0, 1, {}, {good}}).size();
  std::vector<Case> cases = {
      {"empty", {}},
      {"only the directory head", {0, 0, 1, 0, 1, 0}},
      {"reserved not 0", icon([](IconFile& f) { f.reserved = 1; })},
      {"cursor, type 2", icon([](IconFile& f) { f.type = 2; })},
      {"count 0", icon([](IconFile& f) { f.count = 0; })},
      {"directory longer than the file", icon([](IconFile& f) { f.count = 500; })},
      {"image past the end", icon([&](IconFile& f) { f.images[0].offset = static_cast<std::uint32_t>(length - 4); })},
      {"image offset far past the end", icon([](IconFile& f) { f.images[0].offset = 0xFFFFFF00; })},
      {"image size past the end", icon([&](IconFile& f) { f.images[0].size = static_cast<std::uint32_t>(length); })},
      {"offset plus size overflows", icon([](IconFile& f) {
         // The sum is 0x100000010. Cut to 32 bits it would be 0x10, well inside the file, so the
         // check has to work without wrapping.
         f.images[0].offset = 0xFFFFFFF0;
         f.images[0].size = 0x20;
       })},
      {"image size 0", icon([](IconFile& f) { f.images[0].size = 0; })},
      {"a smaller image past the end",
       icon([](IconFile& f) {
         // The 1 x 1 image would not be chosen over the 2 x 2 one, yet its bad offset must fail
         // the file: the entries that are not read are checked too.
         f.images.push_back(Solid(1, 1, 24, 1, 1, 1));
         f.images[1].offset = 0x7FFFFFFF;
       })},
      {"width 0", dib([](IconDib& d) { d.width = 0; })},
      {"width 40000", dib([](IconDib& d) { d.width = 40000; })},
      {"height field 1", dib([](IconDib& d) { d.height_field = 1; })},
      {"height field 0", dib([](IconDib& d) { d.height_field = 0; })},
      {"negative height", dib([](IconDib& d) { d.height_field = -8; })},
      {"height 32768", dib([](IconDib& d) { d.height_field = 65536; })},
      {"compression 3", dib([](IconDib& d) { d.compression = 3; })},
      {"16 bits", dib([](IconDib& d) {
         d.bits = 16;
         d.palette.clear();
       })},
      {"header size 12", dib([](IconDib& d) { d.header_size = 12; })},
      {"colour table past the image", dib([](IconDib& d) { d.colours_used = 0x40000000; })},
      {"a 4x4 image that holds 4x400", dib([](IconDib& d) { d.height_field = 800; })},
  };
  {
    IconFile f;
    IconDib d = PatternDib(4, 4, 24).dib;
    auto data = BuildIconDib(d);
    // A header of 40 bytes and 4 rows of 4 * 3 = 12 bytes make 88, and 87 are kept. Missing mask
    // rows are tolerated, missing colour bytes are not.
    data.resize(40 + 12 * 4 - 1);  // the colour rows end a byte short
    f.images = {IconImage{4, 4, 24, data, {}, {}}};
    cases.push_back({"colour rows cut short", BuildIcon(f)});
  }
  {
    // The header claims more bytes than the image holds.
    testing::ByteBuilder b;
    // The first image follows 6 bytes of head and one entry of 16, so offset 22 is the size field
    // of its header.
    b.Append(dib([](IconDib&) {})).PatchU32(6 + 16, 100000);
    cases.push_back({"header size past the image", b.bytes()});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadBoth(c.bytes).picture, nullptr);
  }
}

TEST(IconReaderTest, OtherFilesAreRejectedAfterTheirFirstSixBytes) {
  // The heads are wrong in the signature, the type, the count and the reserved field in turn. The
  // filler makes the files long, so it is not the end of the file that stops the reader.
  const std::vector<std::vector<std::uint8_t>> heads = {
      {'B', 'M', 0, 0, 0, 0}, {0, 0, 2, 0, 1, 0}, {0, 0, 1, 0, 0, 0}, {1, 0, 1, 0, 1, 0}};
  for (const auto& head : heads) {
    CountingStream stream;
    stream.bytes = head;
    stream.bytes.resize(100000, 0x11);
    std::FILE* file = OpenCounting(stream);
    // This stands before the null check so that a platform without such streams skips the test
    // instead of failing it.
    if (!testing::kHasCountingStream) GTEST_SKIP() << "no counting stream on this platform";
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadWholePicture(ReadIconRows, file, std::nullopt).picture, nullptr);
    std::fclose(file);
    EXPECT_LE(stream.handed_out, 6u);
  }
}

TEST(IconReaderTest, OnlyTheDirectoryAndTheChosenImageAreRead) {
  IconFile f;
  f.images = {Solid(8, 8, 24, 8, 8, 1), Solid(64, 64, 24, 64, 64, 2), Solid(32, 32, 24, 32, 32, 3)};
  CountingStream stream;
  stream.bytes = BuildIcon(f);
  std::FILE* file = OpenCounting(stream);
  if (!testing::kHasCountingStream) GTEST_SKIP() << "no counting stream on this platform";
  ASSERT_NE(file, nullptr);
  const PictureRead read = ReadWholePicture(ReadIconRows, file, std::nullopt);
  std::fclose(file);
  const auto& picture = read.picture;
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->width(), 64);
  // The head counts twice: 6 bytes for the first check, then the directory from its start, 6 + 3 *
  // 16 = 54. The chosen image lies between two others, so reading either neighbour would raise the
  // sum.
  EXPECT_EQ(stream.handed_out, 6 + (6 + 3 * 16) + f.images[1].data.size());
}

TEST(IconReaderTest, LoadPictureFillsTheSlotWithA32BitPicture) {
  testing::TempDir dir;
  const DibFixture f = PatternDib(9, 5, 4);
  const std::string path = dir.Write("logo.ico", MakeIcon(f.dib));
  picture::ImageStore store;
  DecoderRegistry registry;
  RegisterPictureDecoders(registry);
  picture::Picture* picture = LoadPicture(store, picture::kWorkingSlot, path, registry);
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(picture::HasAlpha(picture));
  // The slot records both depths: 32 for the picture in memory, 4 for the file it came from.
  EXPECT_EQ(store.Slot(picture::kWorkingSlot)->depth, 32);
  EXPECT_EQ(store.Slot(picture::kWorkingSlot)->source_depth, 4);
  EXPECT_EQ(ComparePicture(*picture, 9, 5, f.expected), "");
}

}  // namespace
}  // namespace pagebits::readers
