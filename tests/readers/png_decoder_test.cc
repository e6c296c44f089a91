/*
 * Checks the PNG decoder against files built in memory, with expected pixels worked out from the
 * samples that went into each file. A PngImage is filled, turned into bytes by WritePng, damaged
 * where a test needs it, and decoded through one of three routes: the fixture's registry, RunPng
 * for what the decoder reports, or DecodePngBytes for bytes in memory. Expect and ExpectedPixel
 * then say what depth and colours must come out, and ExpectPictureOf compares them pixel by pixel.
 * Damaged files are judged by a simple convention: pixels that were not read stay zero, which
 * RowIsBlack detects. Standard error is captured around most decodes, because the decoder must
 * report through its status and not by printing.
 */
#include "picture/picture_limits.h"
#include "readers/png_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "picture/image_store.h"
#include "readers/picture_loader.h"
#include "tests/support/decoder_run.h"
#include "tests/support/png_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_pattern.h"

namespace pagebits::readers {
namespace {

using testing::PngImage;
using testing::WritePng;

using Bgra = std::array<int, 4>;  // blue, green, red, alpha (alpha 0 in a 24-bit picture)

Bgra PixelAt(const picture::Picture& picture, int x, int y) {
  // The step is 3 or 4 bytes according to the picture's depth, so x = 2 starts at byte 6 of a
  // 24-bit row and at byte 8 of a 32-bit one.
  const std::uint8_t* p = picture.Row(y) + x * picture.bytes_per_pixel();
  // A 24-bit pixel has no fourth byte: p[3] would be the next pixel's blue, or lie past the last
  // one. The fixed 0 lets one comparison serve both depths.
  return {p[0], p[1], p[2], picture.bits_per_pixel() == 32 ? p[3] : 0};
}

// The outcome of one decode. When the file is refused, `picture` stays null and `source_depth`
// stays 0, so tests assert `picture` before they use it.
struct Decoded {
  bool accepted = false;
  std::unique_ptr<picture::Picture> picture;
  int source_depth = 0;
  std::string printed;  // everything written to the standard error stream meanwhile
};

// Runs the bytes through a registry that holds the PNG decoder only.
class PngDecoderTest : public ::testing::Test {
 protected:
  PngDecoderTest() { RegisterPngDecoder(registry_); }

  // Overwrites the same file on each call, so a test may decode many variants in a row. Capturing
  // starts before the decoder is looked up and ends on the single way out, so output from both the
  // header check and the decoding lands in `printed`.
  Decoded Decode(const std::vector<std::uint8_t>& bytes) {
    Decoded out;
    ::testing::internal::CaptureStderr();
    // Finding the decoder also prepares the registry's state for this file; DecodeToPicture takes
    // no path and carries on from there, so the order of the two calls matters.
    out.accepted = registry_.FindDecoder(dir_.Write("picture.png", bytes));
    if (out.accepted) {
      out.picture = registry_.DecodeToPicture();
      // Read after decoding and before the next Decode call, which reuses the same registry.
      out.source_depth = registry_.state().source_depth;
    }
    out.printed = ::testing::internal::GetCapturedStderr();
    return out;
  }

  testing::TempDir dir_;
  DecoderRegistry registry_;
};

// ---------------------------------------------------------------------------
// What a file should give, worked out from its samples independently of libpng.

int To8(unsigned v, int bit_depth) {
  if (bit_depth == 16) return static_cast<int>(v >> 8);  // the high byte, not rounded
  if (bit_depth == 8) return static_cast<int>(v);
  // Stretches the sample so that the largest value becomes 255. The division leaves no remainder,
  // as 255 is a multiple of 1, 3 and 15: a 2-bit 2 gives 2 * 255 / 3 = 170, a 4-bit 7 gives 119.
  return static_cast<int>(v * 255 / ((1u << bit_depth) - 1));
}

struct Expectation {
  int depth;
  int source_depth;
};

// Gives the depth of the decoded picture and the source depth to be reported. For grey, palette
// and grey-alpha files the source depth is the bits of one sample, so 8-bit grey-alpha gives 32
// and 8. RGB and RGBA report 24 and 32 even when their samples have 16 bits.
Expectation Expect(const PngImage& image) {
  bool alpha = false;
  int source = image.bit_depth;
  switch (image.colour_type) {
    // A transparent grey yields alpha below 8 bits only. At 8 and 16 bits the picture stays 24-bit
    // and the transparent colour shows as ordinary grey.
    case PNG_COLOR_TYPE_GRAY: alpha = image.transparent.has_value() && image.bit_depth < 8; break;
    case PNG_COLOR_TYPE_PALETTE: alpha = !image.palette_alpha.empty(); break;
    case PNG_COLOR_TYPE_GRAY_ALPHA: alpha = true; break;
    // `alpha` stays false even if `transparent` is set: a transparent RGB colour leaves the
    // picture at 24 bits.
    case PNG_COLOR_TYPE_RGB: source = 24; break;
    default: alpha = true; source = 32; break;
  }
  return {alpha ? 32 : 24, source};
}

Bgra ExpectedPixel(PngImage& image, int x, int y) {
  const int d = image.bit_depth;
  const bool alpha = Expect(image).depth == 32;
  switch (image.colour_type) {
    case PNG_COLOR_TYPE_GRAY: {
      const unsigned v = image.Sample(x, y, 0);
      const int g = To8(v, d);
      // Compares the raw sample, not the scaled one, because the transparent colour is stored at
      // the file's own bit depth. Dereferencing `transparent` is allowed here, since Expect
      // reports 32 bits for grey only when it has a value.
      return {g, g, g, alpha ? (v == image.transparent->gray ? 0 : 255) : 0};
    }
    case PNG_COLOR_TYPE_GRAY_ALPHA: {
      const int g = To8(image.Sample(x, y, 0), d);
      return {g, g, g, To8(image.Sample(x, y, 1), d)};
    }
    case PNG_COLOR_TYPE_PALETTE: {
      const unsigned index = image.Sample(x, y, 0);
      const png_color c = image.palette[index];
      // The alpha list may be shorter than the palette. With two palette entries and one alpha
      // value, index 1 falls past the list and is opaque.
      const int a = index < image.palette_alpha.size() ? image.palette_alpha[index] : 255;
      return {c.blue, c.green, c.red, alpha ? a : 0};
    }
    case PNG_COLOR_TYPE_RGB:
      return {To8(image.Sample(x, y, 2), d), To8(image.Sample(x, y, 1), d), To8(image.Sample(x, y, 0), d), 0};
    default:
      return {To8(image.Sample(x, y, 2), d), To8(image.Sample(x, y, 1), d), To8(image.Sample(x, y, 0), d),
              To8(image.Sample(x, y, 3), d)};
  }
}

// Checks size and depth first, so the loops stay inside both images. A failed ASSERT leaves this
// helper only; the calling test goes on to its next statement.
void ExpectPictureOf(PngImage& image, const picture::Picture& picture) {
  ASSERT_EQ(picture.width(), image.width);
  ASSERT_EQ(picture.height(), image.height);
  ASSERT_EQ(picture.bits_per_pixel(), Expect(image).depth);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      ASSERT_EQ(PixelAt(picture, x, y), ExpectedPixel(image, x, y)) << "pixel " << x << "," << y;
    }
  }
}

// Samples that differ from pixel to pixel and reach both ends of the range.
PngImage PatternImage(int width, int height, int colour_type, int bit_depth) {
  PngImage image = PngImage::Make(width, height, colour_type, bit_depth);
  // The number of distinct sample values: 4 for 2 bits, 65536 for 16 bits. For a palette it is
  // also the number of entries created below, so each index written has an entry.
  const unsigned levels = colour_type == PNG_COLOR_TYPE_PALETTE ? (1u << std::min(bit_depth, 8)) : (1u << bit_depth);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < image.Channels(); ++c) {
        // The product wraps as unsigned arithmetic, which scatters neighbouring positions over the
        // range. In an 8-bit image, x = 1, y = 0, c = 0 gives 167.
        const unsigned n = static_cast<unsigned>((x * 7 + y * 13 + c * 5) * 2654435761u >> 7);
        // Pixels whose x + y is a multiple of 5 get the largest value in all channels. Pixel (0,
        // 0) is one of them, so a 1 x 1 image is a single full-scale pixel.
        image.Sample(x, y, c) = static_cast<std::uint16_t>((x + y) % 5 == 0 ? levels - 1 : n % levels);
      }
    }
  }
  if (colour_type == PNG_COLOR_TYPE_PALETTE) {
    // The three components follow different rules, so swapped channels or a wrong index show up as
    // a wrong colour. The casts wrap: entry 100 has red 301 - 256 = 45, green 155 and blue 1100 %
    // 256 = 76.
    for (unsigned i = 0; i < levels; ++i) {
      image.palette.push_back({static_cast<png_byte>(i * 3 + 1), static_cast<png_byte>(255 - i),
                               static_cast<png_byte>(i * 11 % 256)});
    }
  }
  return image;
}

struct Format {
  int colour_type;
  int bit_depth;
  bool trns;
  bool interlaced;
  int width;
  int height;
};

// Joins the fixture's Decode with a Format parameter, so each format runs as a test of its own
// with a fresh registry and folder.
class PngFormatTest : public PngDecoderTest, public ::testing::WithParamInterface<Format> {};

// Every colour type and bit depth, with and without tRNS, interlaced or not:
// depth, source depth and every pixel as the file's samples say.
TEST_P(PngFormatTest, DecodesEverySampleIntoItsPlace) {
  const Format f = GetParam();
  PngImage image = PatternImage(f.width, f.height, f.colour_type, f.bit_depth);
  image.interlaced = f.interlaced;
  if (f.trns) {
    if (f.colour_type == PNG_COLOR_TYPE_PALETTE) {
      // Shorter than the palette: later entries are opaque.
      for (std::size_t i = 0; i < (image.palette.size() + 1) / 2; ++i) {
        // Half the palette, rounded up, gets an alpha value: 1 of 2 entries, 128 of 256. Pixel (0,
        // 0) uses the last entry, which has none and must come out opaque.
        image.palette_alpha.push_back(static_cast<png_byte>(i * 37 % 256));
      }
    } else {
      // A colour that does occur: pixel (0, 0).
      png_color_16 colour{};
      if (f.colour_type == PNG_COLOR_TYPE_GRAY) {
        // The sample is the full-scale value, so the other pixels on the same diagonals match it
        // too and must become transparent, where the depth keeps alpha at all.
        colour.gray = image.Sample(0, 0, 0);
      } else {
        // All three channels are recorded, yet Expect still asks for 24 bits: this case proves
        // that the chunk does not disturb the picture.
        colour.red = image.Sample(0, 0, 0);
        colour.green = image.Sample(0, 0, 1);
        colour.blue = image.Sample(0, 0, 2);
      }
      image.transparent = colour;
    }
  }
  const Decoded d = Decode(WritePng(image));
  ASSERT_TRUE(d.accepted);
  ASSERT_TRUE(d.picture);
  EXPECT_EQ(d.source_depth, Expect(image).source_depth);
  ExpectPictureOf(image, *d.picture);
  EXPECT_EQ(d.printed, "");
}

// Builds the cross product: 26 combinations of type, depth and tRNS, times two interlace settings,
// times three sizes, which makes 156 tests.
std::vector<Format> Formats() {
  struct TypeDepths {
    int colour_type;
    std::vector<int> depths;
    bool may_have_trns;
  };
  const TypeDepths types[] = {
      {PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}, true},  {PNG_COLOR_TYPE_RGB, {8, 16}, true},
      {PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}, true},   {PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}, false},
      {PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}, false},
  };
  // The odd widths make rows of 1, 2 and 4-bit samples end inside a byte; 17 pixels of 1 bit need
  // two full bytes and one bit. At 1 x 1, all interlace passes but the first are empty.
  const std::array<std::array<int, 2>, 3> sizes = {{{1, 1}, {7, 5}, {17, 9}}};
  std::vector<Format> formats;
  for (const TypeDepths& t : types) {
    for (int depth : t.depths) {
      for (bool trns : {false, true}) {
        // PNG forbids a tRNS chunk in the types that carry an alpha channel.
        if (trns && !t.may_have_trns) continue;
        for (bool interlaced : {false, true}) {
          for (const auto& size : sizes) formats.push_back({t.colour_type, depth, trns, interlaced, size[0], size[1]});
        }
      }
    }
  }
  return formats;
}

INSTANTIATE_TEST_SUITE_P(AllFormats, PngFormatTest, ::testing::ValuesIn(Formats()),
                         [](const ::testing::TestParamInfo<Format>& format_info) {
                           const Format& f = format_info.param;
                           // Test names must be unique and may hold letters, digits and
                           // underscores here, so all the fields of the format go in, as in
                           // Type0Depth2TrnsInterlaced_7x5.
                           return "Type" + std::to_string(f.colour_type) + "Depth" + std::to_string(f.bit_depth) +
                                  (f.trns ? "Trns" : "") + (f.interlaced ? "Interlaced" : "") + "_" +
                                  std::to_string(f.width) + "x" + std::to_string(f.height);
                         });

// The rows of the tRNS table, spelled out.
TEST_F(PngDecoderTest, TransparencyChunkGivesAlphaOnlyWhereTheExpansionKeepsIt) {
  struct Case {
    const char* name;
    int colour_type;
    int bit_depth;
    int depth;
  };
  const Case cases[] = {
      {"grey 2-bit", PNG_COLOR_TYPE_GRAY, 2, 32}, {"grey 1-bit", PNG_COLOR_TYPE_GRAY, 1, 32},
      {"grey 4-bit", PNG_COLOR_TYPE_GRAY, 4, 32}, {"grey 8-bit", PNG_COLOR_TYPE_GRAY, 8, 24},
      {"grey 16-bit", PNG_COLOR_TYPE_GRAY, 16, 24}, {"palette 8-bit", PNG_COLOR_TYPE_PALETTE, 8, 32},
      {"palette 1-bit", PNG_COLOR_TYPE_PALETTE, 1, 32}, {"RGB 8-bit", PNG_COLOR_TYPE_RGB, 8, 24},
      {"RGB 16-bit", PNG_COLOR_TYPE_RGB, 16, 24},
  };
  for (const Case& c : cases) {
    // The samples start at zero, which makes pixel 0 match both the zeroed transparent colour and
    // palette entry 0 without being set.
    PngImage image = PngImage::Make(2, 1, c.colour_type, c.bit_depth);
    png_color_16 transparent{};
    if (c.colour_type == PNG_COLOR_TYPE_PALETTE) {
      image.palette = {{10, 20, 30}, {40, 50, 60}};
      image.palette_alpha = {0};  // entry 1 lies beyond the list: opaque
      image.SetPixel(1, 0, {1});
    } else {
      // Pixel 0 is the transparent colour, pixel 1 is not.
      for (int channel = 0; channel < image.Channels(); ++channel) image.Sample(1, 0, channel) = 1;
      image.transparent = transparent;
    }
    const Decoded d = Decode(WritePng(image));
    ASSERT_TRUE(d.picture) << c.name;
    EXPECT_EQ(d.picture->bits_per_pixel(), c.depth) << c.name;
    // PixelAt returns alpha 0 for any 24-bit pixel, so the alpha checks mean something at 32 bits
    // only.
    if (c.depth == 32) {
      EXPECT_EQ(PixelAt(*d.picture, 0, 0)[3], 0) << c.name;
      EXPECT_EQ(PixelAt(*d.picture, 1, 0)[3], 255) << c.name;
    }
  }
}

TEST_F(PngDecoderTest, SixteenBitSamplesKeepTheirHighByte) {
  PngImage image = PngImage::Make(2, 1, PNG_COLOR_TYPE_RGB, 16);
  image.SetPixel(0, 0, {0x12FF, 0x80FF, 0x0080});  // rounding would give 0x13, 0x81, 0x00
  image.SetPixel(1, 0, {0xFF7F, 0x00FF, 0xFEFF});
  const Decoded d = Decode(WritePng(image));
  ASSERT_TRUE(d.picture);
  EXPECT_EQ(d.picture->bits_per_pixel(), 24);
  EXPECT_EQ(d.source_depth, 24);
  // Samples go in as red, green, blue and are expected as blue, green, red, hence the reversed
  // order.
  EXPECT_EQ(PixelAt(*d.picture, 0, 0), (Bgra{0x00, 0x80, 0x12, 0}));
  EXPECT_EQ(PixelAt(*d.picture, 1, 0), (Bgra{0xFE, 0x00, 0xFF, 0}));
}

TEST_F(PngDecoderTest, GammaChunkIsNotApplied) {
  // Several values are tried because a correction could cancel out at one of them. ExpectedPixel
  // ignores `gamma`, and the pattern has middle values, which a correction would move while
  // leaving 0 and 255 in place.
  for (double gamma : {0.2, 1 / 2.2, 1.0, 2.5}) {
    PngImage image = PatternImage(9, 4, PNG_COLOR_TYPE_RGB_ALPHA, 8);
    image.gamma = gamma;
    const Decoded d = Decode(WritePng(image));
    ASSERT_TRUE(d.picture);
    ExpectPictureOf(image, *d.picture);
  }
}

TEST_F(PngDecoderTest, InterlacedPicturesEqualTheirPlainVersions) {
  for (int type : {PNG_COLOR_TYPE_PALETTE, PNG_COLOR_TYPE_RGB_ALPHA}) {
    // Neither side is a multiple of 8, so the 8 x 8 interlace pattern is cut off at the right and
    // bottom edges.
    PngImage image = PatternImage(33, 19, type, 8);
    const Decoded plain = Decode(WritePng(image));
    image.interlaced = true;
    const Decoded interlaced = Decode(WritePng(image));
    ASSERT_TRUE(plain.picture);
    ASSERT_TRUE(interlaced.picture);
    // Equal sizes must be established before memcmp, which would otherwise read past the smaller
    // buffer.
    ASSERT_EQ(plain.picture->byte_size(), interlaced.picture->byte_size());
    EXPECT_EQ(std::memcmp(plain.picture->bits(), interlaced.picture->bits(), plain.picture->byte_size()), 0);
  }
}

// Incompressible samples, so the image data spread over several IDAT chunks.
PngImage NoiseImage(int width, int height, int colour_type, bool interlaced) {
  PngImage image = PngImage::Make(width, height, colour_type, 8);
  image.interlaced = interlaced;
  // A fixed start value gives the same samples on each run, so the places where the cut and
  // damaged files break do not drift.
  std::uint32_t state = 12345;
  for (auto& sample : image.samples) {
    state = state * 1664525u + 1013904223u;
    // Takes the top byte, because the low bits of such a generator repeat after short periods.
    sample = static_cast<std::uint16_t>(state >> 24);
  }
  return image;
}

bool RowIsBlack(const picture::Picture& picture, int y) {
  for (int x = 0; x < picture.width(); ++x) {
    // In a 32-bit picture this asks for alpha 0 as well, so an opaque black row does not count.
    // That is how rows never written are told from decoded ones.
    if (PixelAt(picture, x, y) != Bgra{0, 0, 0, 0}) return false;
  }
  return true;
}

TEST_F(PngDecoderTest, FileCutInTheImageDataGivesThePartDecodedSilently) {
  PngImage image = NoiseImage(128, 128, PNG_COLOR_TYPE_RGB, false);
  const std::vector<std::uint8_t> full = WritePng(image);
  // A row takes 385 bytes before compression (a filter byte and 128 * 3 samples) and noise hardly
  // shrinks, so half the file reaches to about row 64. Rows 0 and 40 lie well before that point
  // and row 127 well after it.
  std::vector<std::uint8_t> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(full.size() / 2));
  const Decoded d = Decode(cut);
  ASSERT_TRUE(d.accepted);
  ASSERT_TRUE(d.picture);
  EXPECT_EQ(d.printed, "");
  for (int x = 0; x < 128; ++x) ASSERT_EQ(PixelAt(*d.picture, x, 0), ExpectedPixel(image, x, 0));
  EXPECT_FALSE(RowIsBlack(*d.picture, 40));
  EXPECT_TRUE(RowIsBlack(*d.picture, 127));
}

TEST_F(PngDecoderTest, FileCutAnywhereNeverFailsLoudly) {
  for (bool interlaced : {false, true}) {
    const std::vector<std::uint8_t> full = WritePng(NoiseImage(40, 30, PNG_COLOR_TYPE_RGB_ALPHA, interlaced));
    const std::size_t idat = testing::PngChunkOffset(full, "IDAT");
    ASSERT_NE(idat, 0u);
    // Goes byte by byte up to the first image data, where acceptance flips, then in steps of 97 to
    // keep the run short. Length 0 tests an empty file.
    for (std::size_t length = 0; length < full.size(); length += (length < idat + 16 ? 1 : 97)) {
      const Decoded d = Decode(std::vector<std::uint8_t>(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length)));
      // Before the first image data the header cannot be read whole.
      EXPECT_EQ(d.accepted, length >= idat + 8) << "length " << length;
      // An accepted file must give a picture, however little of its data is there.
      EXPECT_EQ(d.accepted, d.picture != nullptr);
      EXPECT_EQ(d.printed, "") << "length " << length;
    }
  }
}

TEST_F(PngDecoderTest, BrokenChunkChecksums) {
  const PngImage image = NoiseImage(128, 128, PNG_COLOR_TYPE_RGB, false);
  PngImage with_gamma = image;
  with_gamma.gamma = 0.5;
  const std::vector<std::uint8_t> file = WritePng(with_gamma);

  // Header: the file is refused.
  std::vector<std::uint8_t> bad_header = file;
  // A chunk is 4 bytes of length, 4 of type, the data, then the checksum. IHDR has 13 bytes of
  // data, so this flips a bit in the first checksum byte and leaves the data intact.
  bad_header[testing::PngChunkOffset(file, "IHDR") + 8 + 13] ^= 0x01;
  const Decoded header = Decode(bad_header);
  EXPECT_FALSE(header.accepted);
  EXPECT_EQ(header.printed, "");

  // An ancillary chunk: dropped, the picture is whole.
  std::vector<std::uint8_t> bad_gamma = file;
  // The same step with the 4 data bytes of gAMA.
  bad_gamma[testing::PngChunkOffset(file, "gAMA") + 8 + 4] ^= 0x01;
  Decoded gamma = Decode(bad_gamma);
  ASSERT_TRUE(gamma.picture);
  PngImage plain = image;
  ExpectPictureOf(plain, *gamma.picture);
  EXPECT_EQ(gamma.printed, "");

  // The first of several image data chunks: decoding stops behind it.
  std::vector<std::uint8_t> bad_data = file;
  const std::size_t idat = testing::PngChunkOffset(file, "IDAT");
  // PNG stores the chunk length with its highest byte first.
  const std::size_t idat_length = (std::size_t{file[idat]} << 24) | (std::size_t{file[idat + 1]} << 16) |
                                  (std::size_t{file[idat + 2]} << 8) | file[idat + 3];
  // The sum is the offset of the next chunk. More than 100 bytes must follow it, far more than the
  // 12-byte end chunk, so that image data are lost when decoding stops at the first one.
  ASSERT_LT(idat_length + 12 + idat, file.size() - 100) << "the image data need several chunks";
  bad_data[idat + 8 + idat_length] ^= 0x01;
  const Decoded data = Decode(bad_data);
  ASSERT_TRUE(data.picture);
  EXPECT_TRUE(RowIsBlack(*data.picture, 127));
  EXPECT_EQ(data.printed, "");
}

TEST_F(PngDecoderTest, AnythingButAPngIsRejected) {
  const std::vector<std::uint8_t> png = WritePng(PatternImage(2, 2, PNG_COLOR_TYPE_RGB, 8));
  const std::vector<std::vector<std::uint8_t>> others = {
      {},
      {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A},                   // seven bytes of the signature
      {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0B, 0, 0, 0, 0},  // a wrong eighth byte
      {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0},
      {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0},
      std::vector<std::uint8_t>(png.begin(), png.begin() + 8),  // the signature alone
      std::vector<std::uint8_t>(png.begin(), png.begin() + 20),  // cut in the header chunk
  };
  for (const auto& bytes : others) {
    const Decoded d = Decode(bytes);
    EXPECT_FALSE(d.accepted) << bytes.size();
    EXPECT_EQ(d.printed, "");
  }
}

TEST_F(PngDecoderTest, SidesAbove32767AreRefusedByTheHeader) {
  const std::vector<std::uint8_t> small = WritePng(PatternImage(1, 1, PNG_COLOR_TYPE_RGB, 8));
  // 32768 is the first side refused, tried as width and as height; the million lies far beyond it.
  for (auto [w, h] : {std::pair{32768u, 1u}, std::pair{1u, 32768u}, std::pair{1000000u, 1u}}) {
    std::vector<std::uint8_t> bytes = small;
    testing::SetPngHeaderSize(bytes, w, h);
    const Decoded d = Decode(bytes);
    EXPECT_FALSE(d.accepted) << w << "x" << h;
    EXPECT_EQ(d.printed, "");
  }
}

// A tiny file that claims a vast picture is refused: not even deflate's
// densest data could fill it, and the picture would only cost memory and time.
TEST_F(PngDecoderTest, HugeHeaderOverTinyDataIsRefused) {
  for (int type : {PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_PALETTE}) {
    for (bool interlaced : {false, true}) {
      PngImage image = PatternImage(1, 1, type, 8);
      image.interlaced = interlaced;
      std::vector<std::uint8_t> bytes = WritePng(image);
      // Both sides are still within the side limit, so the refusal has to come from comparing the
      // size with the data. As RGB the picture would need over 3.2 GB.
      testing::SetPngHeaderSize(bytes, 32767, 32767);
      const Decoded d = Decode(bytes);
      EXPECT_FALSE(d.accepted);
      EXPECT_EQ(d.printed, "");
    }
  }
}

// Beyond the allowance a picture loads when its data could fill it: a flat
// 1-bit picture compresses close to deflate's limit and still loads, and so
// does a picture of ordinary content cut short.
TEST_F(PngDecoderTest, LargePicturesThatTheirDataCanFillLoad) {
  // Guards the test's premise: if the allowance grew to 8388608 pixels or more, these pictures
  // would no longer reach the check on the data.
  ASSERT_GT(std::uint64_t{4096} * 2048, picture::kUnfilledPixelAllowance);
  // The rows come to 2048 * 513 = 1050624 bytes. Deflate shrinks by about 1032 to 1 at best, so
  // this file cannot be much smaller than 1 KB and sits near the bound.
  const std::vector<std::uint8_t> flat = WritePng(PngImage::Make(4096, 2048, PNG_COLOR_TYPE_GRAY, 1));
  const Decoded whole = Decode(flat);
  ASSERT_TRUE(whole.accepted) << flat.size() << " bytes";
  EXPECT_TRUE(RowIsBlack(*whole.picture, 2047));

  PngImage busy = PngImage::Make(4096, 2048, PNG_COLOR_TYPE_GRAY, 8);
  for (int y = 0; y < busy.height; ++y) {
    for (int x = 0; x < busy.width; ++x) busy.Sample(x, y, 0) = static_cast<std::uint16_t>(((x * 2654435761u) ^ (y * 40503u)) >> 9 & 255);
  }
  const std::vector<std::uint8_t> bytes = WritePng(busy);
  // The check asks whether the remaining data could fill the picture at deflate's best ratio, not
  // whether they do, so a quarter of the file is enough.
  const Decoded cut = Decode(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 4));
  EXPECT_TRUE(cut.accepted) << bytes.size() << " bytes";
}

// One run of the PNG decoder record over `bytes`, with what the state was told.
testing::DecoderRun RunPng(const testing::TempDir& dir, const std::vector<std::uint8_t>& bytes, bool decode) {
  // A registry of its own holds the PNG decoder alone, so front() is that decoder and nothing
  // carries over between runs.
  DecoderRegistry registry;
  RegisterPngDecoder(registry);
  return testing::RunDecoder(*registry.decoders().front(), dir.Write("told.png", bytes), decode);
}

// Every refusal of a file with the PNG signature says why; files of other
// formats are left without a word for the decoders after this one.
TEST_F(PngDecoderTest, RefusalsOfPngFilesSaySizeOrWhatLibpngFound) {
  const std::vector<std::uint8_t> small = WritePng(PatternImage(1, 1, PNG_COLOR_TYPE_RGB, 8));
  auto sized = [&](std::uint32_t w, std::uint32_t h) {
    std::vector<std::uint8_t> bytes = small;
    testing::SetPngHeaderSize(bytes, w, h);
    return bytes;
  };
  std::vector<std::uint8_t> bad_header = small;
  bad_header[testing::PngChunkOffset(small, "IHDR") + 8 + 13] ^= 0x01;
  // Kept in a variable because the expected message quotes the file's size in bytes.
  const auto tiny_huge = sized(32767, 32767);
  using Case = testing::RefusalCase;
  // The strings are fragments that the detail must hold. kNone with no fragments means the decoder
  // declined without a word, as it must for files lacking the full signature.
  const Case cases[] = {
      {"40000 wide", sized(40000, 1), picture::LoadProblem::kTooLarge, {"40000 x 1 pixels", "32767"}},
      {"1 x 1000000", sized(1, 1000000), picture::LoadProblem::kTooLarge, {"1 x 1000000 pixels", "32767"}},
      {"32767 x 32767 over one pixel of data",
       tiny_huge,
       picture::LoadProblem::kTooLarge,
       {"32767 x 32767 pixels", std::to_string(tiny_huge.size()) + " bytes"}},
      {"width 0", sized(0, 5), picture::LoadProblem::kDamaged, {"libpng: ", "IHDR"}},
      {"header checksum wrong", bad_header, picture::LoadProblem::kDamaged, {"libpng: ", "IHDR", "CRC"}},
      {"the signature alone",
       std::vector<std::uint8_t>(small.begin(), small.begin() + 8),
       picture::LoadProblem::kDamaged,
       {"end before the picture data"}},
      {"cut in the header chunk",
       std::vector<std::uint8_t>(small.begin(), small.begin() + 20),
       picture::LoadProblem::kDamaged,
       {"end before the picture data"}},
      {"a JPEG file", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0}, picture::LoadProblem::kNone, {}},
      {"a wrong eighth byte",
       {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0B, 0, 0, 0, 0},
       picture::LoadProblem::kNone,
       {}},
  };
  ::testing::internal::CaptureStderr();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const testing::DecoderRun run = RunPng(dir_, c.bytes, /*decode=*/false);
    testing::ExpectRefusal(run, c.problem, c.detail_holds);
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(PngDecoderTest, WarningsSayWhatALoadSurvivedAndChangeNoPixel) {
  const PngImage image = NoiseImage(128, 128, PNG_COLOR_TYPE_RGB, false);
  PngImage with_gamma = image;
  with_gamma.gamma = 0.5;
  const std::vector<std::uint8_t> file = WritePng(with_gamma);
  const std::vector<std::uint8_t> interlaced = WritePng(NoiseImage(40, 30, PNG_COLOR_TYPE_RGB_ALPHA, true));
  auto cut = [](const std::vector<std::uint8_t>& bytes, std::size_t length) {
    return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
  };
  std::vector<std::uint8_t> bad_gamma = file;
  bad_gamma[testing::PngChunkOffset(file, "gAMA") + 8 + 4] ^= 0x01;
  std::vector<std::uint8_t> bad_data = file;
  const std::size_t idat = testing::PngChunkOffset(file, "IDAT");
  const std::size_t idat_length = (std::size_t{file[idat]} << 24) | (std::size_t{file[idat + 1]} << 16) |
                                  (std::size_t{file[idat + 2]} << 8) | file[idat + 3];
  bad_data[idat + 8 + idat_length] ^= 0x01;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::vector<std::string> warnings;  // a '*' stands for any text
  };
  // The row and pass numbers depend on how the data were compressed, hence the patterns. A file
  // that ends early and a checksum error are worded differently, and a dropped ancillary chunk
  // mentions no black pixels.
  const Case cases[] = {
      {"whole", file, {}},
      {"cut half way", cut(file, file.size() / 2),
       {"the PNG data end early at row * of 128; the pixels not read are black"}},
      {"interlaced, cut half way", cut(interlaced, interlaced.size() / 2),
       {"the PNG data end early in pass * of 7; the pixels not read are black"}},
      {"the first image data chunk's checksum wrong", bad_data,
       {"libpng stopped at row * of 128 (IDAT: CRC error); the pixels not read are black"}},
      {"an ancillary chunk's checksum wrong", bad_gamma, {"libpng: gAMA: CRC error"}},
  };
  ::testing::internal::CaptureStderr();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const testing::DecoderRun run = RunPng(dir_, c.bytes, /*decode=*/true);
    ASSERT_EQ(run.accepted, 1);
    EXPECT_EQ(run.problem, picture::LoadProblem::kNone);
    // Besides keeping the index below in range, the equal counts rule out extra warnings; the
    // whole file must give none.
    ASSERT_EQ(run.warnings.size(), c.warnings.size()) << (run.warnings.empty() ? "" : run.warnings[0]);
    for (std::size_t i = 0; i < c.warnings.size(); ++i)
      EXPECT_TRUE(testing::MatchesPattern(run.warnings[i], c.warnings[i])) << run.warnings[i];
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  // The warned ancillary chunk is dropped as before: the picture is the plain one.
  PngImage plain = image;
  ExpectPictureOf(plain, *RunPng(dir_, bad_gamma, true).picture);
}

TEST_F(PngDecoderTest, RegistersOnce) {
  // The fixture's constructor has registered the decoder already, so this is the second call and
  // must add nothing.
  RegisterPngDecoder(registry_);
  EXPECT_EQ(registry_.decoders().size(), 1u);
}

TEST(PngBytesTest, DecodesLikeTheFileDecoder) {
  for (int type : {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_PALETTE, PNG_COLOR_TYPE_RGB_ALPHA}) {
    // Covers a depth below 8 bits, an interlaced palette and an alpha channel, with expected
    // source depths of 4, 8 and 32.
    PngImage image = PatternImage(11, 6, type, type == PNG_COLOR_TYPE_GRAY ? 4 : 8);
    image.interlaced = type == PNG_COLOR_TYPE_PALETTE;
    int source_depth = 0;
    ::testing::internal::CaptureStderr();
    auto picture = DecodePngBytes(WritePng(image), source_depth);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(picture);
    EXPECT_EQ(source_depth, Expect(image).source_depth);
    ExpectPictureOf(image, *picture);
  }
}

TEST(PngBytesTest, RefusesWhatIsNoPngAndKeepsThePartOfACutOne) {
  // A value no decode would give, so the check after the refusals shows that they leave the
  // caller's variable untouched.
  int source_depth = -1;
  EXPECT_FALSE(DecodePngBytes({}, source_depth));
  const std::vector<std::uint8_t> text = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g', '!'};
  EXPECT_FALSE(DecodePngBytes(text, source_depth));
  EXPECT_EQ(source_depth, -1);

  PngImage image = NoiseImage(64, 64, PNG_COLOR_TYPE_RGB_ALPHA, false);
  std::vector<std::uint8_t> bytes = WritePng(image);
  bytes.resize(bytes.size() / 2);
  ::testing::internal::CaptureStderr();
  auto picture = DecodePngBytes(bytes, source_depth);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ASSERT_TRUE(picture);
  EXPECT_EQ(source_depth, 32);
  EXPECT_EQ(PixelAt(*picture, 5, 0), ExpectedPixel(image, 5, 0));
  // The picture is 32-bit, so the unread last row must be transparent as well as black.
  EXPECT_TRUE(RowIsBlack(*picture, 63));
}

TEST(PngLoadTest, PngNamedJpgLoadsByItsContent) {
  testing::TempDir dir;
  DecoderRegistry registry;
  // Registers the full set of decoders, unlike the fixture, so the others have their chance to
  // claim the file by its misleading name.
  RegisterPictureDecoders(registry);
  picture::ImageStore store;
  PngImage image = PatternImage(5, 4, PNG_COLOR_TYPE_GRAY_ALPHA, 8);
  const std::string path = dir.Write("photo.jpg", WritePng(image));
  picture::Picture* picture = LoadPicture(store, picture::kWorkingSlot, path, registry);
  ASSERT_NE(picture, nullptr);
  const picture::ImageSlot* slot = store.Slot(picture::kWorkingSlot);
  EXPECT_EQ(slot->width, 5);
  EXPECT_EQ(slot->height, 4);
  EXPECT_EQ(slot->depth, 32);
  // 8 is the depth of one sample; the 16 bits that grey and alpha take together are not what is
  // reported.
  EXPECT_EQ(slot->source_depth, 8);
  EXPECT_TRUE(picture::HasAlpha(picture));
  ExpectPictureOf(image, *picture);
}

}  // namespace
}  // namespace pagebits::readers
