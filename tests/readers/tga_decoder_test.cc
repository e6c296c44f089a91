/*
 * Builds TGA files byte by byte with TgaBuilder, writes them to a temporary directory and checks
 * what a decoder registry makes of them. Each decode has two stages that must run in order:
 * FindDecoder judges the header and the file's size, then DecodeToPicture produces the pixels.
 * Some tests stop after the first stage, while others compare every pixel with a value computed
 * from its position. Besides pixels, the tests pin down which files are refused, how refusals are
 * explained and which warnings a damaged file leaves in the registry's state.
 */
#include "readers/tga_decoder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "picture/image_store.h"
#include "readers/picture_loader.h"
#include "tests/support/decoder_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tga_builder.h"

namespace pagebits::readers {
namespace {

using testing::TgaBgra;
using testing::TgaBuilder;

// Values of header byte 2, the image type; the size test switches a finished file from one to the
// other by overwriting that byte.
constexpr int kUncompressed = 2;
constexpr int kRunLength = 10;
// Bits of the header's descriptor byte. With 0x20 clear, the first row in the file is the bottom
// row of the picture.
constexpr int kTopFirst = 0x20;
constexpr int kRightToLeft = 0x10;

using Bgra = std::array<int, 4>;  // blue, green, red, alpha (alpha 0 in a 24-bit picture)

// A null picture has two causes: the file was refused, or it was accepted but no picture could be
// made, as with a side of zero. Tests that must tell these apart check accepted as well.
// source_depth stays 0 after a refusal.
struct Decoded {
  bool accepted = false;
  std::unique_ptr<picture::Picture> picture;
  int source_depth = 0;
};

// Runs the bytes through a registry that holds the TGA decoder only.
class TgaDecoderTest : public ::testing::Test {
 protected:
  TgaDecoderTest() { RegisterTgaDecoder(registry_); }

  // The search has to succeed before the registry is asked for a picture. Warnings are not copied
  // into the result; a test that wants them reads registry_.state() after this returns and before
  // the next file is tried.
  Decoded Decode(const std::vector<std::uint8_t>& bytes) {
    Decoded out;
    out.accepted = registry_.FindDecoder(dir_.Write("picture.tga", bytes));
    if (out.accepted) {
      out.picture = registry_.DecodeToPicture();
      out.source_depth = registry_.state().source_depth;
    }
    return out;
  }
  // Stops after the search, so a header that declares millions of pixels can be tested without
  // decoding them. EndDecode runs after a refusal as well as after an acceptance, so the next
  // search does not start in the middle of a decode.
  bool Accepts(const std::vector<std::uint8_t>& bytes) {
    const bool accepted = registry_.FindDecoder(dir_.Write("picture.tga", bytes));
    registry_.EndDecode();
    return accepted;
  }

  testing::TempDir dir_;
  DecoderRegistry registry_;
};

// Row 0 is the top of the picture. The fourth byte is read at 32 bits only: in a 24-bit row it
// would be the next pixel's blue, or lie beyond the last pixel.
Bgra PixelAt(const picture::Picture& picture, int x, int y) {
  const std::uint8_t* p = picture.Row(y) + x * picture.bytes_per_pixel();
  return {p[0], p[1], p[2], picture.bits_per_pixel() == 32 ? p[3] : 0};
}

// What a file value of `depth` bits becomes in the picture.
Bgra Expected(std::uint32_t value, int depth) {
  // Five bits per channel with blue lowest, each scaled by 8, so the brightest channel is 31 * 8 =
  // 248 and not 255. Bit 15 belongs to no channel and is dropped.
  if (depth == 16) {
    return {static_cast<int>(value & 31) * 8, static_cast<int>((value >> 5) & 31) * 8,
            static_cast<int>((value >> 10) & 31) * 8, 0};
  }
  return {static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
          static_cast<int>((value >> 16) & 0xFF), depth == 32 ? static_cast<int>(value >> 24) : 0};
}

// A distinct value for every pixel, so that a misplaced pixel shows.
std::uint32_t ValueOf(int x, int y, int depth) {
  const auto n = static_cast<std::uint32_t>(y * 37 + x * 5 + 1);
  // The multiplier is odd, so two different n below 65536 never give the same 16-bit word, while
  // neighbouring pixels still get very different bits.
  if (depth == 16) return (n * 2654435761u) & 0xFFFF;
  // Each channel has its own factor, so swapped channels show up too: pixel 0,0 has n = 1 and gets
  // blue 1, green 7, red 16, alpha 30.
  return TgaBgra(n & 0xFF, (n * 7) & 0xFF, (n * 13 + 3) & 0xFF, (n * 29 + 1) & 0xFF);
}

// The picture's values in file order: file row r is picture row r when the
// top comes first, else height - 1 - r.
std::vector<std::uint32_t> FileOrder(int width, int height, int depth, bool top_first) {
  std::vector<std::uint32_t> values;
  for (int r = 0; r < height; ++r) {
    const int y = top_first ? r : height - 1 - r;
    for (int x = 0; x < width; ++x) values.push_back(ValueOf(x, y, depth));
  }
  return values;
}

// Raw packets of up to `chunk` values, so packets begin and end mid-row.
void AddRawPackets(TgaBuilder& builder, const std::vector<std::uint32_t>& values, std::size_t chunk) {
  // chunk must be from 1 to 128: 0 would never advance, and a TGA packet holds at most 128 pixels.
  // The last packet takes what is left, so 15 values in chunks of 4 become packets of 4, 4, 4 and
  // 3, the first ending inside a row of 5.
  for (std::size_t i = 0; i < values.size(); i += chunk) {
    const std::size_t end = std::min(values.size(), i + chunk);
    builder.Raw(std::vector<std::uint32_t>(values.begin() + static_cast<std::ptrdiff_t>(i),
                                           values.begin() + static_cast<std::ptrdiff_t>(end)));
  }
}

// The size checks come first and are fatal, so the loops never read outside a picture of the wrong
// size. A fatal failure here leaves only this helper; the calling test goes on. Depth 16 is
// expected to come out as a 24-bit picture.
void ExpectPicture(const picture::Picture& picture, int width, int height, int depth) {
  ASSERT_EQ(picture.width(), width);
  ASSERT_EQ(picture.height(), height);
  ASSERT_EQ(picture.bits_per_pixel(), depth == 32 ? 32 : 24);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      ASSERT_EQ(PixelAt(picture, x, y), Expected(ValueOf(x, y, depth), depth)) << "pixel " << x << "," << y;
    }
  }
}

struct RoundTrip {
  int type;
  int depth;
  int descriptor;
  int width;
  int height;
};

class TgaRoundTripTest : public TgaDecoderTest, public ::testing::WithParamInterface<RoundTrip> {};

// Every type, depth and row order over sizes whose rows need padding in a
// 24-bit picture: the picture comes out upright with every pixel in place.
TEST_P(TgaRoundTripTest, GivesUprightPictureWithEveryPixelInPlace) {
  const RoundTrip c = GetParam();
  // Only the order of the values in the file follows the descriptor. The expected picture is the
  // same for both row orders, which is what shows that the decoder turns bottom-first files
  // upright.
  const auto values = FileOrder(c.width, c.height, c.depth, (c.descriptor & kTopFirst) != 0);
  TgaBuilder builder(c.type, c.width, c.height, c.depth, c.descriptor);
  if (c.type == kUncompressed) {
    for (std::uint32_t v : values) builder.Value(v);
  } else {
    AddRawPackets(builder, values, 4);
  }
  const Decoded d = Decode(builder.Build());
  ASSERT_TRUE(d.accepted);
  ASSERT_TRUE(d.picture);
  EXPECT_EQ(d.source_depth, c.depth);
  ExpectPicture(*d.picture, c.width, c.height, c.depth);
}

std::vector<RoundTrip> RoundTrips() {
  std::vector<RoundTrip> cases;
  // At 24 bits these widths take 3, 15, 21, 27 and 771 bytes a row, none a multiple of 4. Width
  // 257 also needs the second byte of the header's width field.
  const std::array<std::array<int, 2>, 5> sizes = {{{1, 1}, {5, 3}, {7, 3}, {9, 5}, {257, 2}}};
  for (int type : {kUncompressed, kRunLength}) {
    for (int depth : {16, 24, 32}) {
      // The low four bits of the descriptor count attribute bits. Setting them to 8 must change
      // neither the row order nor the pixels, at any depth.
      for (int descriptor : {0, kTopFirst, 8, kTopFirst | 8}) {
        for (const auto& size : sizes) cases.push_back({type, depth, descriptor, size[0], size[1]});
      }
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(AllLayouts, TgaRoundTripTest, ::testing::ValuesIn(RoundTrips()),
                         [](const ::testing::TestParamInfo<RoundTrip>& case_info) {
                           const RoundTrip& c = case_info.param;
                           // Test names must be unique and may hold only letters, digits and
                           // underscores, so all five fields go in: type 2, depth 24, descriptor
                           // 40 and size 5 by 3 give Raw24Desc40_5x3.
                           return std::string(c.type == kUncompressed ? "Raw" : "Rle") + std::to_string(c.depth) +
                                  "Desc" + std::to_string(c.descriptor) + "_" + std::to_string(c.width) + "x" +
                                  std::to_string(c.height);
                         });

TEST_F(TgaDecoderTest, SixteenBitChannelsAreFiveBitsTimesEight) {
  struct Case {
    std::uint32_t word;
    Bgra bgr;
  };
  // 0x2D4B has blue 11, green 10 and red 11 in its five-bit fields, giving 88, 80, 88. 0x8000 sets
  // bit 15 alone and must stay black, and 0x7FFF and 0xFFFF must give the same white.
  const Case cases[] = {
      {0x7FFF, {248, 248, 248, 0}}, {0x8000, {0, 0, 0, 0}},     {0x001F, {248, 0, 0, 0}},
      {0x03E0, {0, 248, 0, 0}},     {0x7C00, {0, 0, 248, 0}},   {0xFFFF, {248, 248, 248, 0}},
      {0x0421, {8, 8, 8, 0}},       {0x2D4B, {88, 80, 88, 0}},
  };
  for (const Case& c : cases) {
    const Decoded d = Decode(TgaBuilder(kUncompressed, 1, 1, 16).Value(c.word).Build());
    ASSERT_TRUE(d.picture);
    EXPECT_EQ(d.picture->bits_per_pixel(), 24);
    EXPECT_EQ(PixelAt(*d.picture, 0, 0), c.bgr) << std::hex << c.word;
  }
}

TEST_F(TgaDecoderTest, ThirtyTwoBitAlphaIsKeptAsStoredEvenWhenZero) {
  // Descriptor attribute bits 0: the fourth byte is alpha all the same.
  for (int type : {kUncompressed, kRunLength}) {
    TgaBuilder builder(type, 3, 1, 32, kTopFirst);
    // Two pixels have a colour but alpha 0. A decoder that took alpha 0 to mean "no alpha" and
    // made such pixels opaque would fail here.
    const std::vector<std::uint32_t> values = {TgaBgra(10, 20, 30, 0), TgaBgra(40, 50, 60, 0),
                                               TgaBgra(70, 80, 90, 128)};
    if (type == kUncompressed) {
      for (std::uint32_t v : values) builder.Value(v);
    } else {
      builder.Raw(values);
    }
    const Decoded d = Decode(builder.Build());
    ASSERT_TRUE(d.picture);
    EXPECT_TRUE(picture::HasAlpha(d.picture.get()));
    EXPECT_EQ(PixelAt(*d.picture, 0, 0), (Bgra{10, 20, 30, 0}));
    EXPECT_EQ(PixelAt(*d.picture, 1, 0), (Bgra{40, 50, 60, 0}));
    EXPECT_EQ(PixelAt(*d.picture, 2, 0), (Bgra{70, 80, 90, 128}));
  }
}

TEST_F(TgaDecoderTest, RunPacketsCrossRowEnds) {
  const std::uint32_t a = TgaBgra(1, 2, 3), b = TgaBgra(4, 5, 6), c = TgaBgra(7, 8, 9);
  // Width 3, top row first: a a a / a b b / c c c, with both runs crossing a row end.
  const Decoded d = Decode(TgaBuilder(kRunLength, 3, 3, 24, kTopFirst).Run(4, a).Run(2, b).Raw({c, c}).Run(1, c).Build());
  ASSERT_TRUE(d.picture);
  // The packets hold 4 + 2 + 2 + 1 = 9 pixels, exactly the picture. The fourth pixel of the first
  // run must land at the start of row 1, and the last packet is a run of length 1, the shortest
  // there is.
  const std::uint32_t expected[3][3] = {{a, a, a}, {a, b, b}, {c, c, c}};
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(PixelAt(*d.picture, x, y), Expected(expected[y][x], 24)) << x << "," << y;
  }
}

// Only 4 of the run's 128 pixels have a place. The other 124 must be dropped without being written
// past the picture, and decoding must end there as a success.
TEST_F(TgaDecoderTest, RunReachingPastTheLastPixelIsCut) {
  const std::uint32_t a = TgaBgra(200, 100, 50);
  // 2 x 2 pixels from a 128-pixel run, then a raw packet nobody needs.
  const Decoded d = Decode(TgaBuilder(kRunLength, 2, 2, 24).Run(128, a).Raw({0, 0}).Build());
  ASSERT_TRUE(d.picture);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) EXPECT_EQ(PixelAt(*d.picture, x, y), Expected(a, 24));
  }
}

TEST_F(TgaDecoderTest, RightToLeftBitNeitherMirrorsNorReordersBytes) {
  for (int type : {kUncompressed, kRunLength}) {
    for (int depth : {24, 32}) {
      // The values are laid out left to right although the descriptor says otherwise, and the
      // picture is expected in that same order: the bit is ignored.
      const auto values = FileOrder(5, 3, depth, true);
      TgaBuilder builder(type, 5, 3, depth, kTopFirst | kRightToLeft);
      if (type == kUncompressed) {
        for (std::uint32_t v : values) builder.Value(v);
      } else {
        AddRawPackets(builder, values, 3);
      }
      const Decoded d = Decode(builder.Build());
      ASSERT_TRUE(d.picture);
      ExpectPicture(*d.picture, 5, 3, depth);
    }
  }
}

// A file cut after any byte: exactly the pixels whose value lies wholly in the
// file are written, in their oriented places; every other byte stays 0.
TEST_F(TgaDecoderTest, FileCutAnywhereKeepsExactlyTheWholePixelsBeforeTheCut) {
  constexpr int kWidth = 3, kHeight = 3, kDepth = 24;
  for (int type : {kUncompressed, kRunLength}) {
    const auto values = FileOrder(kWidth, kHeight, kDepth, false);
    TgaBuilder builder(type, kWidth, kHeight, kDepth);
    // complete[k]: the file length at which pixel k (file order) is whole.
    std::vector<std::size_t> complete;
    // Offset in the file where the next value or packet starts; the pixel data begin right after
    // the 18-byte header.
    std::size_t at = 18;
    if (type == kUncompressed) {
      for (std::uint32_t v : values) {
        builder.Value(v);
        complete.push_back(at += 3);
      }
    } else {
      // raw(2), run(3) across a row end, raw(4).
      builder.Raw({values[0], values[1]});
      // A raw packet is one count byte and then 3 bytes a pixel. Starting at 18, its first pixel
      // is whole at length 22 and its second at 25.
      complete.push_back(at + 4);
      complete.push_back(at + 7);
      at += 7;
      builder.Run(3, values[2]);
      // A run stores its value once, so its three pixels become whole together, at 25 + 4 = 29.
      // One byte earlier none of them may be written.
      for (int i = 0; i < 3; ++i) complete.push_back(at + 4);
      at += 4;
      builder.Raw({values[5], values[6], values[7], values[8]});
      // The last packet starts at 29, so its pixels are whole at lengths 33, 36, 39 and 42, the
      // last being the full file.
      for (int i = 1; i <= 4; ++i) complete.push_back(at + 1 + 3 * static_cast<std::size_t>(i));
    }
    const std::vector<std::uint8_t> full = builder.Build();
    for (std::size_t length = 18; length <= full.size(); ++length) {
      const Decoded d = Decode(std::vector<std::uint8_t>(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length)));
      ASSERT_TRUE(d.picture) << "type " << type << " length " << length;
      for (int k = 0; k < kWidth * kHeight; ++k) {
        // Bottom row first: pixel 0 of the file is at 0,2 in the picture, pixel 3 at 0,1 and pixel
        // 8 at 2,0.
        const int x = k % kWidth, y = kHeight - 1 - k / kWidth;
        std::uint32_t value = values[static_cast<std::size_t>(k)];
        // Pixels 2 to 4 come from the run and all repeat values[2]; values[3] and values[4] are
        // never put into the run-length file.
        if (type == kRunLength && k >= 2 && k <= 4) value = values[2];
        const Bgra want = complete[static_cast<std::size_t>(k)] <= length ? Expected(value, kDepth) : Bgra{0, 0, 0, 0};
        ASSERT_EQ(PixelAt(*d.picture, x, y), want) << "type " << type << " length " << length << " pixel " << k;
      }
    }
  }
}

TEST_F(TgaDecoderTest, HeaderOfEighteenBytesIsTheLeastAccepted) {
  // With no values added the builder yields the bare header. That is enough for a picture, which
  // stays black; one byte less, or an empty file, is refused.
  std::vector<std::uint8_t> header = TgaBuilder(kUncompressed, 1, 1, 24).Build();
  ASSERT_EQ(header.size(), 18u);
  const Decoded d = Decode(header);
  ASSERT_TRUE(d.accepted);
  ASSERT_TRUE(d.picture);
  EXPECT_EQ(d.picture->width(), 1);
  EXPECT_EQ(d.picture->height(), 1);
  EXPECT_EQ(PixelAt(*d.picture, 0, 0), (Bgra{0, 0, 0, 0}));

  header.pop_back();
  EXPECT_FALSE(Accepts(header));
  EXPECT_FALSE(Accepts({}));
}

TEST_F(TgaDecoderTest, OnlyTrueColourImageTypesAreAccepted) {
  // Covers every value the type byte can hold. The rest of the file is a complete 1 x 1 picture,
  // so the type alone decides.
  for (int type = 0; type < 256; ++type) {
    const bool accepted = Accepts(TgaBuilder(type, 1, 1, 24).Value(0).Build());
    EXPECT_EQ(accepted, type == kUncompressed || type == kRunLength) << "type " << type;
  }
}

TEST_F(TgaDecoderTest, ImageIdAndColourMapAreSkippedAtWholeBytesPerEntry) {
  struct Case {
    int id_length;
    int map_length;
    int entry_bits;
    std::size_t data_start;
  };
  // data_start is 18 + id_length + map_length times the entry size rounded up to whole bytes. The
  // first case gives 18 + 3 + 256 * 3 = 789; 15-bit entries take 2 bytes, so 18 + 5 * 2 = 28;
  // 1-bit entries take a byte each, so 18 + 3 = 21.
  const Case cases[] = {
      {3, 256, 24, 789}, {0, 5, 15, 28}, {0, 4, 16, 26}, {1, 2, 32, 27}, {0, 3, 1, 21}, {255, 0, 24, 273},
  };
  for (const Case& c : cases) {
    for (int type : {kUncompressed, kRunLength}) {
      const auto values = FileOrder(2, 2, 24, false);
      TgaBuilder builder(type, 2, 2, 24);
      builder.ImageId(c.id_length).ColourMap(c.map_length, c.entry_bits);
      if (type == kUncompressed) {
        for (std::uint32_t v : values) builder.Value(v);
      } else {
        builder.Raw(values);
      }
      const auto bytes = builder.Build();
      // Checks the built file before the decoder sees it: four pixels take 12 bytes, plus one
      // packet byte when run-length coded.
      ASSERT_EQ(bytes.size(), c.data_start + (type == kUncompressed ? 12 : 13));
      const Decoded d = Decode(bytes);
      ASSERT_TRUE(d.picture);
      ExpectPicture(*d.picture, 2, 2, 24);
    }
  }
}

TEST_F(TgaDecoderTest, DepthsThatAreNotDecodedGiveABlackPictureOfTheHeadersSize) {
  for (int depth : {0, 1, 8, 15, 31, 33, 64}) {
    for (int type : {kUncompressed, kRunLength}) {
      std::vector<std::uint8_t> bytes = TgaBuilder(type, 4, 3, depth).Build();
      // Filler that is not zero, so that any byte wrongly taken for pixel data would show in the
      // black picture.
      bytes.insert(bytes.end(), 200, 0xAB);
      const Decoded d = Decode(bytes);
      ASSERT_TRUE(d.picture) << depth;
      EXPECT_EQ(d.source_depth, depth);
      EXPECT_EQ(d.picture->bits_per_pixel(), 24);
      EXPECT_EQ(d.picture->width(), 4);
      EXPECT_EQ(d.picture->height(), 3);
      for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) EXPECT_EQ(PixelAt(*d.picture, x, y), (Bgra{0, 0, 0, 0}));
      }
    }
  }
}

TEST_F(TgaDecoderTest, SideOfZeroIsAcceptedButNoPictureIsMade) {
  for (auto [w, h] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{0, 0}}) {
    // Acceptance alone does not promise a picture: after a successful search the result of
    // DecodeToPicture may still be null, and callers must check it.
    const Decoded d = Decode(TgaBuilder(kUncompressed, w, h, 24).Build());
    EXPECT_TRUE(d.accepted);
    EXPECT_FALSE(d.picture);
  }
}

TEST_F(TgaDecoderTest, SideAbove32767IsRejected) {
  // 32767 is the last accepted side and 32768 the first refused. Width and height are each tried,
  // the height at 65535, the most its 16-bit field can hold.
  EXPECT_TRUE(Accepts(TgaBuilder(kUncompressed, 32767, 1, 8).Build()));
  EXPECT_FALSE(Accepts(TgaBuilder(kUncompressed, 32768, 1, 8).Build()));
  EXPECT_FALSE(Accepts(TgaBuilder(kRunLength, 1, 65535, 24).Build()));
}

// A small file cannot make the decoder take memory for a huge picture it
// could never fill, while short files of ordinary pictures still load.
TEST_F(TgaDecoderTest, DeclaredSizeIsHeldAgainstWhatTheDataCanFill) {
  // 24 bits; kUnfilledPixelAllowance is 2048 x 2048 pixels.
  EXPECT_TRUE(Accepts(TgaBuilder(kUncompressed, 2048, 2048, 24).Build()));
  EXPECT_TRUE(Accepts(TgaBuilder(kRunLength, 2048, 2048, 32).Build()));
  // One column more adds 2048 pixels to the allowance of 4194304, and with no pixel data behind
  // them the file is refused.
  EXPECT_FALSE(Accepts(TgaBuilder(kUncompressed, 2049, 2048, 24).Build()));
  EXPECT_FALSE(Accepts(TgaBuilder(kRunLength, 2049, 2048, 24).Build()));

  // Over a thousand million pixels declared by a file of 100 bytes. Both sides are within the
  // 32767 limit, so it is the comparison with the data that refuses it, for either type.
  std::vector<std::uint8_t> small = TgaBuilder(kUncompressed, 32767, 32767, 24).Build();
  small.resize(100, 0x55);
  EXPECT_FALSE(Accepts(small));
  small[2] = kRunLength;
  EXPECT_FALSE(Accepts(small));

  // 4096 x 2048 pixels need one sixteenth of their data: 524288 values.
  struct Case {
    int type;
    int depth;
    std::size_t data_bytes;
    bool accepted;
  };
  // The picture has 8388608 pixels, twice the allowance, and a sixteenth of that is 524288. Each
  // pair tries the least number of data bytes that is enough and then one byte less, which fixes
  // the limit exactly.
  const Case cases[] = {
      {kUncompressed, 24, 524288 * 3, true},
      {kUncompressed, 24, 524288 * 3 - 1, false},
      {kUncompressed, 16, 524288 * 2, true},
      {kUncompressed, 16, 524288 * 2 - 1, false},
      {kUncompressed, 8, 524288, true},  // measured at its own depth although not decoded
      {kUncompressed, 8, 524287, false},
      // Run-length: 128 pixels per (1 + pixel size) bytes at most, so 4096 packets.
      {kRunLength, 32, 4096 * 5, true},
      {kRunLength, 32, 4096 * 5 - 1, false},
      {kRunLength, 24, 4096 * 4, true},
      {kRunLength, 24, 4096 * 4 - 1, false},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = TgaBuilder(c.type, 4096, 2048, c.depth).Build();
    bytes.resize(bytes.size() + c.data_bytes, 0xFF);
    EXPECT_EQ(Accepts(bytes), c.accepted) << "type " << c.type << " depth " << c.depth << " bytes " << c.data_bytes;
  }

  // What the ID and the colour map take is not pixel data.
  std::vector<std::uint8_t> mapped = TgaBuilder(kUncompressed, 4096, 2048, 24).ColourMap(256, 24).Build();
  // One byte short of the minimum once the map's 256 * 3 = 768 bytes are set aside. If the map
  // counted as pixel data this file would pass; the single byte added below tips it over.
  mapped.resize(mapped.size() + 524288 * 3 - 1, 0);
  EXPECT_FALSE(Accepts(mapped));
  mapped.push_back(0);
  EXPECT_TRUE(Accepts(mapped));
}

TEST_F(TgaDecoderTest, CutOffLargePictureKeepsItsDecodedRows) {
  // One sixteenth of a 4096 x 2048 picture, bottom row first: the bottom 128 rows.
  TgaBuilder builder(kRunLength, 4096, 2048, 24);
  // 4096 runs of 128 make 524288 pixels, or 128 full rows of 4096. They fill picture rows 2047 up
  // to 1920, so row 1919 is the first one left black.
  for (int i = 0; i < 4096; ++i) builder.Run(128, TgaBgra(9, 99, 199));
  const Decoded d = Decode(builder.Build());
  ASSERT_TRUE(d.picture);
  EXPECT_EQ(PixelAt(*d.picture, 0, 2047), (Bgra{9, 99, 199, 0}));
  EXPECT_EQ(PixelAt(*d.picture, 4095, 2048 - 128), (Bgra{9, 99, 199, 0}));
  EXPECT_EQ(PixelAt(*d.picture, 4095, 2048 - 129), (Bgra{0, 0, 0, 0}));
  EXPECT_EQ(PixelAt(*d.picture, 0, 0), (Bgra{0, 0, 0, 0}));
}

// A refusal is explained only for a header that is plainly TGA's: a header
// that merely has byte 2 at 2 or 10 may belong to any other file.
TEST_F(TgaDecoderTest, RefusalsOfPlainlyTgaHeadersSayTheSize) {
  // Takes the bytes by value, so the shared header is left as it was and calls can be nested to
  // change several bytes.
  auto with_byte = [](std::vector<std::uint8_t> bytes, std::size_t at, std::uint8_t value) {
    bytes[at] = value;
    return bytes;
  };
  const auto wide = TgaBuilder(kUncompressed, 40000, 1, 24).Build();
  const auto huge = TgaBuilder(kRunLength, 9000, 9000, 24).Run(128, 7).Build();  // 4 bytes of data
  using Case = testing::RefusalCase;
  // The last three cases are all the 40000-wide header with bytes changed, so they are still
  // refused but must give no reason. In the PNM case the newline after P6 has the value 10, the
  // same as the run-length type, so byte 2 alone proves nothing.
  const Case cases[] = {
      {"40000 wide", wide, picture::LoadProblem::kTooLarge, {"40000 x 1 pixels", "32767"}},
      {"1 x 65535",
       TgaBuilder(kRunLength, 1, 65535, 16).Build(),
       picture::LoadProblem::kTooLarge,
       {"1 x 65535", "32767"}},
      {"9000 x 9000 over one run packet",
       huge,
       picture::LoadProblem::kTooLarge,
       {"9000 x 9000 pixels", std::to_string(huge.size()) + " bytes"}},
      {"colour map type 7", with_byte(wide, 1, 7), picture::LoadProblem::kNone, {}},
      {"pixel depth 23", with_byte(wide, 16, 23), picture::LoadProblem::kNone, {}},
      {"a PNM file's start",
       with_byte(with_byte(with_byte(wide, 0, 'P'), 1, '6'), 2, '\n'),
       picture::LoadProblem::kNone,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(registry_.FindDecoder(dir_.Write("refused.tga", c.bytes)));
    // The problem and its detail are read straight after the failed search, with no EndDecode in
    // between. The detail must be empty exactly when no problem is reported.
    EXPECT_EQ(registry_.state().problem, c.problem);
    const std::string& detail = registry_.state().problem_detail;
    EXPECT_EQ(detail.empty(), c.problem == picture::LoadProblem::kNone) << detail;
    for (const std::string& part : c.detail_holds) EXPECT_NE(detail.find(part), std::string::npos) << detail;
  }
}

TEST_F(TgaDecoderTest, WarningsSayWhereTheDataEndedAndChangeNoPixel) {
  constexpr std::uint32_t kValue = 0x102030;  // blue 0x30, green 0x20, red 0x10
  auto uncompressed = [](int values) {
    TgaBuilder b(kUncompressed, 5, 2, 24);
    for (int i = 0; i < values; ++i) b.Value(kValue);
    return b.Build();
  };
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::vector<std::string> warnings;
    int pixels_set;  // the first pixels in file order that hold kValue; the rest are black
  };
  // The last case has all ten values, so its warning must name the depth and not an early end of
  // the data.
  const Case cases[] = {
      {"whole", uncompressed(10), {}, 10},
      {"3 of 10 values", uncompressed(3), {"the TGA data end after 3 of 10 pixels; the rest are black"}, 3},
      {"no values", uncompressed(0), {"the TGA data end after 0 of 10 pixels; the rest are black"}, 0},
      {"one run of 4 for 10 pixels", TgaBuilder(kRunLength, 5, 2, 24).Run(4, kValue).Build(),
       {"the TGA data end after 4 of 10 pixels; the rest are black"}, 4},
      {"8 bits a pixel", TgaBuilder(kUncompressed, 5, 2, 8).Values({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}).Build(),
       {"TGA pictures of 8 bits a pixel are not decoded; the picture is black"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded d = Decode(c.bytes);
    ASSERT_TRUE(d.picture);
    // Compares the whole list, so an extra warning fails too, as would one left over from the case
    // before, since all cases share one registry.
    EXPECT_EQ(registry_.state().warnings, c.warnings);
    for (int i = 0; i < 10; ++i) {
      // Bottom row first in the file (descriptor bit 5 clear).
      const Bgra expected = i < c.pixels_set ? Bgra{0x30, 0x20, 0x10, 0} : Bgra{0, 0, 0, 0};
      // File pixel 0 is at 0,1 in the picture and pixel 7 at 2,0.
      EXPECT_EQ(PixelAt(*d.picture, i % 5, 1 - i / 5), expected) << "pixel " << i;
    }
  }
}

TEST_F(TgaDecoderTest, RegistersOnce) {
  // The fixture's constructor has already registered the decoder, so this second call must leave
  // the list at one entry.
  RegisterTgaDecoder(registry_);
  EXPECT_EQ(registry_.decoders().size(), 1u);
}

TEST(TgaLoadTest, LoadsThroughThePictureLoaderWithDepthAndSourceDepth) {
  testing::TempDir dir;
  DecoderRegistry registry;
  RegisterPictureDecoders(registry);
  picture::ImageStore store;
  struct Case {
    int depth;
    int picture_depth;
  };
  for (const Case c : {Case{16, 24}, Case{24, 24}, Case{32, 32}}) {
    // The name plays no part.
    const std::string path = dir.Write("picture.png", TgaBuilder(kRunLength, 2, 2, c.depth).Run(4, 0x1234).Build());
    ASSERT_NE(LoadPicture(store, picture::kWorkingSlot, path, registry), nullptr) << c.depth;
    const picture::ImageSlot* slot = store.Slot(picture::kWorkingSlot);
    EXPECT_EQ(slot->width, 2);
    EXPECT_EQ(slot->height, 2);
    // depth describes the picture in memory and source_depth the file, so they differ for a 16-bit
    // file, which is stored at 24 bits.
    EXPECT_EQ(slot->depth, c.picture_depth);
    EXPECT_EQ(slot->source_depth, c.depth);
    // The 32-bit value 0x1234 has a top byte of 0, so HasAlpha must hold even when every pixel's
    // alpha is 0.
    EXPECT_EQ(picture::HasAlpha(slot->picture.get()), c.picture_depth == 32);
  }
}

}  // namespace
}  // namespace pagebits::readers
