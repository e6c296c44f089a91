/*
 * Feeds TIFF files to the decoder record and checks what comes back: acceptance, pixels, source
 * depth, orientation, warnings and the reason for a refusal. Inputs come from three places:
 * libtiff through the test writer, a byte-by-byte builder for files that must be broken in a known
 * spot, and a relayout that moves libtiff's compressed pieces behind their directory. Expected
 * pixels are computed from the same formulas that filled the file, so no reference pictures are
 * stored. Each fixture test writes into the fixture's own temporary directory, runs the decoder on
 * the path and compares. Tests of broken input also capture stderr, since libtiff's messages must
 * reach the run's result and not the console.
 */
#include "readers/tiff_decoder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "picture/image_store.h"
#include "picture/picture.h"
#include "readers/picture_loader.h"
#include "tests/support/byte_builder.h"
#include "tests/support/decoder_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_pattern.h"
#include "tests/support/tiff_writer.h"

namespace pagebits::readers {
namespace {

using pagebits::testing::ByteBuilder;
using pagebits::testing::PackTiffRows;
using pagebits::testing::ReadFileText;
using pagebits::testing::TempDir;
using pagebits::testing::TiffWriteImage;

// One pixel with its channels in reading order, not in memory order. The fields are ints so that
// expected values can be computed without narrowing and print as numbers, not characters.
struct Rgba {
  int r, g, b, a;
  bool operator==(const Rgba&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison of two Rgba values fails,
// so it has to stay in the namespace of Rgba.
std::ostream& operator<<(std::ostream& out, const Rgba& c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// A picture row holds four bytes a pixel in the order blue, green, red, alpha, hence the swapped
// indices 2, 1, 0. There is no range check: x and y must lie inside the picture.
Rgba PixelAt(const picture::Picture& picture, int x, int y) {
  const std::uint8_t* p = picture.Row(y) + 4 * x;
  return {p[2], p[1], p[0], p[3]};
}

// Sample value for column x, row y and channel s, from 0 to 255. The factor 29 is odd, so a row
// repeats only after 256 pixels, and the step of 85 keeps the three colour channels apart. Pixel
// (5, 3) gives 145 + 39 = 184 for red, 269 & 255 = 13 for green and 354 & 255 = 98 for blue.
unsigned Pattern(int x, int y, int s) { return static_cast<unsigned>((x * 29 + y * 13 + s * 85) & 255); }

// One run of the decoder record over a file, as the registry runs it.
using testing::DecoderRun;

// With `decode` false the callers look only at what is known without pixels, which lets them use
// files whose pixel data is absent or makes no sense.
DecoderRun RunDecoder(const std::string& path, bool decode = true) {
  DecoderRun run = testing::RunDecoder(TiffDecoder(), path, decode);
  if (run.accepted != 0) {
    // The working depth is 32 for each accepted file, whatever it stores; the file's own depth is
    // reported apart, as source_depth.
    EXPECT_EQ(run.depth, 32);
  }
  return run;
}

// Pixels of rows [from, to) that differ from `expected`(x, y).
int CountDifferences(const picture::Picture& picture, const std::function<Rgba(int, int)>& expected, int from, int to) {
  // The count goes on after the first mismatch, but only the first is printed: a wrong decoder
  // would otherwise print a line for each pixel. The half-open row range lets a test compare just
  // the rows that a cut file still holds.
  int differences = 0;
  for (int y = from; y < to; ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (!(PixelAt(picture, x, y) == expected(x, y))) {
        if (differences == 0) ADD_FAILURE() << "first difference at " << x << "," << y << ": "
                                            << PixelAt(picture, x, y) << " instead of " << expected(x, y);
        ++differences;
      }
  return differences;
}

// An uncompressed 8-bit grey TIFF made byte by byte: header, directory, strip
// tables, then the rows strip after strip, of which only the first
// `data_bytes` are present. Pixel (x, y) has grey (x + 3y) & 255.
std::vector<std::uint8_t> HandMadeGreyTiff(std::uint32_t width, std::uint32_t height, std::uint32_t rows_per_strip,
                                           std::size_t data_bytes) {
  // Rounded up, so that a short last strip counts: 64 rows at 8 per strip give 71 / 8 = 8 strips.
  // rows_per_strip must not be 0.
  const std::uint32_t strips = (height + rows_per_strip - 1) / rows_per_strip;
  const std::uint32_t strip_bytes = width * rows_per_strip;
  const std::uint32_t entries = 9;
  // End of the directory: 8 bytes of header, 2 for the entry count, 12 for each entry and 4 for
  // the offset of the next directory, which makes 122.
  const std::uint32_t tables = 8 + 2 + 12 * entries + 4;
  // With several strips the offsets and the byte counts take 4 bytes each per strip ahead of the
  // data. A single strip needs no tables, as a lone 32-bit value sits in its directory entry, and
  // the pixels start at 122.
  const std::uint32_t data = strips > 1 ? tables + 8 * strips : tables;
  ByteBuilder b;
  b.Text("II").U16(42).U32(8).U16(entries);
  // Writes one 12-byte directory entry. A single 16-bit value (type 3) fills the first two bytes
  // of the 4-byte value field and is padded after it; a 32-bit value, or the offset of a table,
  // takes the whole field.
  auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t value) {
    b.U16(tag).U16(type).U32(count);
    if (type == 3 && count == 1)
      b.U16(value).U16(0);
    else
      b.U32(value);
  };
  // TIFF wants the entries in ascending tag order. Their number must match `entries`, or the
  // offsets computed above point to the wrong place.
  entry(256, 4, 1, width);
  entry(257, 4, 1, height);
  entry(258, 3, 1, 8);
  entry(259, 3, 1, 1);
  entry(262, 3, 1, 1);
  // The value is the offset of the offsets table when there are several strips, and the offset of
  // the pixels themselves when there is one. The byte counts in tag 279 follow the same rule.
  entry(273, 4, strips, strips > 1 ? tables : data);
  entry(277, 3, 1, 1);
  entry(278, 4, 1, rows_per_strip);
  entry(279, 4, strips, strips > 1 ? tables + 4 * strips : strip_bytes);
  // A next-directory offset of 0 ends the chain: the file holds one image.
  b.U32(0);
  if (strips > 1) {
    for (std::uint32_t i = 0; i < strips; ++i) b.U32(data + i * strip_bytes);
    // The last strip may hold fewer rows. With width 4, height 10 and 4 rows per strip, the third
    // strip has min(16, 4 * 2) = 8 bytes.
    for (std::uint32_t i = 0; i < strips; ++i)
      b.U32(std::min(strip_bytes, width * (height - i * rows_per_strip)));
  }
  // The directory above promises all the rows, however few bytes follow here. With `data_bytes` 0
  // the loop does not run, so a width of 0 is never divided by.
  for (std::size_t i = 0; i < data_bytes; ++i) {
    const auto x = static_cast<std::uint32_t>(i % width);
    const auto y = static_cast<std::uint32_t>(i / width);
    b.U8((x + 3 * y) & 255);
  }
  return b.bytes();
}

// GoogleTest builds a new fixture for each test, so files of one test do not meet those of
// another.
class TiffDecoderTest : public ::testing::Test {
 protected:
  // Writes the images as the pages of one file and returns its path. Tests that write several
  // files before running the decoder give them different names, since the default name would be
  // reused.
  std::string Write(const std::vector<TiffWriteImage>& images, const std::string& name = "picture.tif") {
    const std::string path = dir_.File(name);
    EXPECT_TRUE(pagebits::testing::WriteTiff(path, images));
    return path;
  }
  std::vector<std::uint8_t> Bytes(const std::string& path) {
    const std::string text = ReadFileText(path);
    return std::vector<std::uint8_t>(text.begin(), text.end());
  }
  TempDir dir_;
};

// Builds a one-page image whose sample (x, y, s) is `sample`(x, y, s). Compression, strips, tiles,
// orientation and colour map are set by the caller on the result; the packed rows stay as they
// are.
TiffWriteImage Image(int width, int height, std::uint16_t spp, std::uint16_t bps, std::uint16_t photometric,
                     const std::function<unsigned(int, int, int)>& sample) {
  TiffWriteImage image;
  image.width = width;
  image.height = height;
  image.samples_per_pixel = spp;
  image.bits_per_sample = bps;
  image.photometric = photometric;
  // The packing reads the size and the sample layout from `image`, so those fields have to be set
  // before this call.
  image.rows = PackTiffRows(image, sample);
  return image;
}

// Each case pairs an image with a function that gives the pixel it must decode to. Formats without
// alpha must come out opaque, and the source depth is samples per pixel times bits per sample.
TEST_F(TiffDecoderTest, ReadsEachPixelFormatIntoA32BitPicture) {
  auto associated = [](int x, int y, int s) {
    // The remainder by alpha + 1 lies in 0..alpha, and the + 1 also keeps the divisor from being 0
    // where alpha is 0.
    const unsigned alpha = (x * 50 + y * 30) & 255;
    return s == 3 ? alpha : Pattern(x, y, s) % (alpha + 1);  // premultiplied: never above alpha
  };
  // The same formula as the alpha inside `associated`. The expected pixels take alpha from here,
  // so the two have to change together.
  auto alpha_of = [](int x, int y) { return (x * 50 + y * 30) & 255; };
  TiffWriteImage rgba_associated = Image(9, 5, 4, 8, PHOTOMETRIC_RGB, associated);
  rgba_associated.extra_samples = {EXTRASAMPLE_ASSOCALPHA};
  TiffWriteImage rgba_unassociated = Image(9, 5, 4, 8, PHOTOMETRIC_RGB, [&](int x, int y, int s) {
    return s == 3 ? static_cast<unsigned>(alpha_of(x, y)) : Pattern(x, y, s);
  });
  rgba_unassociated.extra_samples = {EXTRASAMPLE_UNASSALPHA};
  auto palette = [](int bits) {
    // The largest index in a 7 x 3 picture is 6 + 2 * 2 = 10, which fits in 4 bits as well as in
    // 8, so the remainder never wraps for the depths used here.
    TiffWriteImage image = Image(7, 3, 1, static_cast<std::uint16_t>(bits), PHOTOMETRIC_PALETTE,
                                 [bits](int x, int y, int) { return static_cast<unsigned>((x + 2 * y) % (1 << bits)); });
    const int entries = 1 << bits;
    // A TIFF colour map is not stored as triples: all the reds come first, then all the greens,
    // then all the blues, each block with 1 << bits values.
    image.colormap.resize(3 * static_cast<std::size_t>(entries));
    for (int i = 0; i < entries; ++i) {
      // Colour map values have 16 bits. Multiplying by 257 puts the same byte in both halves, so
      // 120 becomes 30840 and comes back as exactly 120. Entry 3 is red 120, green 270 & 255 = 14
      // and blue 252.
      image.colormap[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(257 * ((i * 40) & 255));
      image.colormap[static_cast<std::size_t>(entries + i)] = static_cast<std::uint16_t>(257 * ((i * 90) & 255));
      image.colormap[static_cast<std::size_t>(2 * entries + i)] = static_cast<std::uint16_t>(257 * (255 - i));
    }
    return image;
  };
  // Repeats the index and colour formulas of `palette` without the widening to 16 bits; a change
  // to one needs the same change in the other.
  auto from_palette = [](int x, int y, int bits) {
    const int i = (x + 2 * y) % (1 << bits);
    return Rgba{(i * 40) & 255, (i * 90) & 255, 255 - i, 255};
  };

  struct Case {
    const char* name;
    TiffWriteImage image;
    int source_depth;
    std::function<Rgba(int, int)> expected;
  };
  // The 16-bit cases store 257 * v, whose high and low bytes are both v. Taking the high byte and
  // dividing by 257 then give the same 8-bit result, so the test does not depend on how the
  // samples are narrowed.
  const Case cases[] = {
      {"RGB 8 bits, 7x3", Image(7, 3, 3, 8, PHOTOMETRIC_RGB, Pattern), 24,
       [](int x, int y) { return Rgba{int(Pattern(x, y, 0)), int(Pattern(x, y, 1)), int(Pattern(x, y, 2)), 255}; }},
      {"RGB 8 bits, 257x33", Image(257, 33, 3, 8, PHOTOMETRIC_RGB, Pattern), 24,
       [](int x, int y) { return Rgba{int(Pattern(x, y, 0)), int(Pattern(x, y, 1)), int(Pattern(x, y, 2)), 255}; }},
      {"RGB 16 bits", Image(9, 5, 3, 16, PHOTOMETRIC_RGB, [](int x, int y, int s) { return 257 * Pattern(x, y, s); }),
       48, [](int x, int y) { return Rgba{int(Pattern(x, y, 0)), int(Pattern(x, y, 1)), int(Pattern(x, y, 2)), 255}; }},
      {"RGBA, associated alpha", rgba_associated, 32,
       [&](int x, int y) {
         // The colours are already multiplied by alpha in the file and must come through
         // unchanged.
         return Rgba{int(associated(x, y, 0)), int(associated(x, y, 1)), int(associated(x, y, 2)), alpha_of(x, y)};
       }},
      {"RGBA, unassociated alpha (libtiff multiplies)", rgba_unassociated, 32,
       [&](int x, int y) {
         const int a = alpha_of(x, y);
         // Multiplies by a / 255 and rounds to nearest; the 127 is half the divisor. Value 100 at
         // alpha 50 gives 5127 / 255 = 20, where plain truncation would give 19.
         auto times = [a](unsigned v) { return (int(v) * a + 127) / 255; };
         return Rgba{times(Pattern(x, y, 0)), times(Pattern(x, y, 1)), times(Pattern(x, y, 2)), a};
       }},
      {"grey 8 bits, black is zero", Image(257, 33, 1, 8, PHOTOMETRIC_MINISBLACK, Pattern), 8,
       [](int x, int y) {
         const int v = int(Pattern(x, y, 0));
         return Rgba{v, v, v, 255};
       }},
      {"grey 8 bits, white is zero", Image(9, 5, 1, 8, PHOTOMETRIC_MINISWHITE, Pattern), 8,
       [](int x, int y) {
         // In this photometric a stored 0 is white, so the decoder must hand out the complement.
         const int v = 255 - int(Pattern(x, y, 0));
         return Rgba{v, v, v, 255};
       }},
      {"grey 16 bits", Image(9, 5, 1, 16, PHOTOMETRIC_MINISBLACK, [](int x, int y, int) { return 257 * Pattern(x, y, 0); }),
       16,
       [](int x, int y) {
         const int v = int(Pattern(x, y, 0));
         return Rgba{v, v, v, 255};
       }},
      {"bilevel", Image(9, 5, 1, 1, PHOTOMETRIC_MINISBLACK, [](int x, int y, int) { return unsigned((x + y) % 2); }), 1,
       [](int x, int y) {
         const int v = (x + y) % 2 != 0 ? 255 : 0;
         return Rgba{v, v, v, 255};
       }},
      {"palette 8 bits", palette(8), 8, [&](int x, int y) { return from_palette(x, y, 8); }},
      {"palette 4 bits", palette(4), 4, [&](int x, int y) { return from_palette(x, y, 4); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DecoderRun run = RunDecoder(Write({c.image}));
    // These two are assertions, not expectations: the checks below dereference the picture.
    ASSERT_EQ(run.accepted, 1);
    ASSERT_TRUE(run.picture);
    EXPECT_EQ(run.decoded, 1);
    EXPECT_EQ(run.picture->width(), c.image.width);
    EXPECT_EQ(run.picture->height(), c.image.height);
    // Expected for the opaque formats too, whose pixels all carry alpha 255.
    EXPECT_TRUE(picture::HasAlpha(run.picture.get()));
    EXPECT_EQ(run.source_depth, c.source_depth);
    EXPECT_EQ(CountDifferences(*run.picture, c.expected, 0, c.image.height), 0);
  }
}

// The file is a TIFF with a .jpg name, so the load can succeed only if the extension alone does
// not settle which decoder is used. It goes through the full registry, not the TIFF decoder alone.
TEST_F(TiffDecoderTest, LoadsThroughTheLoaderAsA32BitPicture) {
  picture::ImageStore store;
  DecoderRegistry registry;
  RegisterPictureDecoders(registry);
  const std::string path = Write({Image(6, 4, 3, 8, PHOTOMETRIC_RGB, Pattern)}, "named-like-a.jpg");
  picture::Picture* picture = LoadPicture(store, picture::kWorkingSlot, path, registry);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(store.Slot(picture::kWorkingSlot)->depth, 32);
  EXPECT_EQ(store.Slot(picture::kWorkingSlot)->source_depth, 24);
  // The bottom right pixel, (184, 13, 98, 255), would be wrong if the row stride or the row order
  // were.
  EXPECT_EQ(PixelAt(*picture, 5, 3), (Rgba{int(Pattern(5, 3, 0)), int(Pattern(5, 3, 1)), int(Pattern(5, 3, 2)), 255}));
}

TEST_F(TiffDecoderTest, AcceptsEveryCompressionButTheTwoOldCodes) {
  auto rgb = [](int x, int y) { return Rgba{int(Pattern(x, y, 0)), int(Pattern(x, y, 1)), int(Pattern(x, y, 2)), 255}; };
  struct Case {
    const char* name;
    std::uint16_t compression;
    std::uint32_t rows_per_strip;
    // 0 means strips. Tiles of 16 cover the 40 x 23 picture with 3 x 2 tiles, or 48 x 32 pixels,
    // so those at the right and bottom edges reach outside it and have to be clipped.
    int tile_size;
  };
  const Case cases[] = {
      {"none, one row per strip", COMPRESSION_NONE, 1, 0},
      {"LZW", COMPRESSION_LZW, 0, 0},
      {"Deflate (8)", COMPRESSION_ADOBE_DEFLATE, 0, 0},
      {"PackBits", COMPRESSION_PACKBITS, 0, 0},
      {"LZW in 16x16 tiles", COMPRESSION_LZW, 0, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TiffWriteImage image = Image(40, 23, 3, 8, PHOTOMETRIC_RGB, Pattern);
    image.compression = c.compression;
    image.rows_per_strip = c.rows_per_strip;
    image.tile_size = c.tile_size;
    const DecoderRun run = RunDecoder(Write({image}));
    ASSERT_EQ(run.accepted, 1);
    EXPECT_EQ(CountDifferences(*run.picture, rgb, 0, 23), 0);
  }

  // JPEG inside TIFF (7) is lossy: near the stored values.
  TiffWriteImage jpeg = Image(32, 16, 3, 8, PHOTOMETRIC_RGB, [](int x, int, int s) { return x < 16 ? 200u : 40u + 60u * unsigned(s); });
  jpeg.compression = COMPRESSION_JPEG;
  // One strip holds the whole picture, and 16 rows are a multiple of the 8 rows of a JPEG block.
  jpeg.rows_per_strip = 16;
  const DecoderRun run = RunDecoder(Write({jpeg}, "jpeg.tif"));
  ASSERT_EQ(run.accepted, 1);
  // The colour changes at x = 16, on a block boundary, and both probes lie well away from it, so
  // only the small loss of a flat area is left, within the tolerance of 4.
  const Rgba left = PixelAt(*run.picture, 4, 8);
  const Rgba right = PixelAt(*run.picture, 28, 8);
  EXPECT_NEAR(left.r, 200, 4);
  EXPECT_NEAR(right.r, 40, 4);
  EXPECT_NEAR(right.g, 100, 4);
  EXPECT_NEAR(right.b, 160, 4);

  // Deflate under its old code 32946, which libtiff writes and reads, and
  // old-style JPEG (6), set into an uncompressed file: refused, and as no
  // decoder comes after this one, the load fails.
  TiffWriteImage old_deflate = Image(8, 8, 3, 8, PHOTOMETRIC_RGB, Pattern);
  old_deflate.compression = COMPRESSION_DEFLATE;
  const std::string old_deflate_path = Write({old_deflate}, "old-deflate.tif");
  const std::string plain_path = Write({Image(8, 8, 3, 8, PHOTOMETRIC_RGB, Pattern)}, "plain.tif");
  auto old_jpeg = Bytes(plain_path);
  // Only the tag changes; the strip still holds plain pixels. The refusal therefore has to come
  // from the compression code, not from a failed decode.
  ASSERT_TRUE(pagebits::testing::PatchTiffTag(old_jpeg, TIFFTAG_COMPRESSION, COMPRESSION_OJPEG));
  const std::string old_jpeg_path = dir_.Write("old-jpeg.tif", old_jpeg);
  for (const std::string& path : {old_deflate_path, old_jpeg_path}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(RunDecoder(path).accepted, 0);
    // A new store for each path, so that a slot width of 0 afterwards shows that the failed load
    // left no picture behind.
    picture::ImageStore store;
    DecoderRegistry registry;
    RegisterPictureDecoders(registry);
    EXPECT_EQ(LoadPicture(store, picture::kWorkingSlot, path, registry), nullptr);
    EXPECT_EQ(store.SlotWidth(picture::kWorkingSlot), 0);
  }
}

TEST_F(TiffDecoderTest, PicturesComeOutUprightWhateverTheRowOrder) {
  auto expected = [](int x, int y) {
    return Rgba{int(Pattern(x, y, 0)), int(Pattern(x, y, 1)), int(Pattern(x, y, 2)), 255};
  };
  const int height = 6;
  // Top-left: the first stored row is the top. Bottom-left: it is the bottom.
  TiffWriteImage top_left = Image(5, height, 3, 8, PHOTOMETRIC_RGB, Pattern);
  // Stored row 0 holds picture row 5, stored row 1 holds row 4, and so on. Together with the
  // bottom-left tag the file describes the same picture as `top_left`, so one `expected` serves
  // both.
  TiffWriteImage bottom_left =
      Image(5, height, 3, 8, PHOTOMETRIC_RGB, [](int x, int y, int s) { return Pattern(x, height - 1 - y, s); });
  bottom_left.orientation = ORIENTATION_BOTLEFT;
  for (const TiffWriteImage& image : {top_left, bottom_left}) {
    SCOPED_TRACE(image.orientation);
    const DecoderRun run = RunDecoder(Write({image}));
    ASSERT_EQ(run.accepted, 1);
    EXPECT_EQ(CountDifferences(*run.picture, expected, 0, height), 0);
  }
}

// The two pages differ in size and in colour, so taking the wrong page, or the size of one with
// the pixels of the other, shows up.
TEST_F(TiffDecoderTest, MultiImageFileGivesItsFirstImage) {
  const std::string path = Write({Image(5, 3, 3, 8, PHOTOMETRIC_RGB, [](int, int, int s) { return s == 0 ? 255u : 0u; }),
                                  Image(7, 4, 3, 8, PHOTOMETRIC_RGB, [](int, int, int s) { return s == 2 ? 255u : 0u; })});
  const DecoderRun run = RunDecoder(path);
  ASSERT_EQ(run.accepted, 1);
  EXPECT_EQ(run.picture->width(), 5);
  EXPECT_EQ(run.picture->height(), 3);
  EXPECT_EQ(CountDifferences(*run.picture, [](int, int) { return Rgba{255, 0, 0, 255}; }, 0, 3), 0);
}

TEST_F(TiffDecoderTest, BrokenFilesFailOrDecodeInPartWithoutAWord) {
  const auto grey = [](int x, int y) {
    const int v = (x + 3 * y) & 255;
    return Rgba{v, v, v, 255};
  };
  ::testing::internal::CaptureStderr();

  // The file ends in the middle of the fourth of eight strips: the first three are exact.
  const auto truncated = HandMadeGreyTiff(32, 64, 8, 32 * 8 * 3 + 100);
  const DecoderRun partial = RunDecoder(dir_.Write("truncated.tif", truncated));
  // A file written by libtiff keeps its directory at the end: cut short, it is no TIFF.
  TiffWriteImage image = Image(32, 32, 3, 8, PHOTOMETRIC_RGB, Pattern);
  image.compression = COMPRESSION_LZW;
  auto whole = Bytes(Write({image}));
  // The header survives and still points to a directory that is now beyond the end of the file.
  whole.resize(whole.size() / 2);
  const DecoderRun cut = RunDecoder(dir_.Write("cut.tif", whole));
  // Headers that lead nowhere.
  const DecoderRun nowhere = RunDecoder(dir_.Write("nowhere.tif", ByteBuilder().Text("II").U16(42).U32(4000).bytes()));
  // U16 writes the low byte first, while MM announces the high byte first. The number therefore
  // reads as 0x2A00, not 42, and the file does not count as a TIFF at all.
  const DecoderRun garbage = RunDecoder(dir_.Write("garbage.tif", ByteBuilder().Text("MM").U16(42).Fill(40, 0xEE).bytes()));
  const DecoderRun jpeg = RunDecoder(dir_.Write("a.jpg", ByteBuilder().Bytes({0xFF, 0xD8, 0xFF, 0xE0}).Fill(20).bytes()));

  // The capture ends before the first assertion that could leave the test early.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ASSERT_EQ(partial.accepted, 1);
  EXPECT_EQ(partial.decoded, 1);
  // Only rows 0 to 23 are compared, the three whole strips of 8 rows. What the rows of the cut
  // strips hold is not checked here.
  EXPECT_EQ(CountDifferences(*partial.picture, grey, 0, 24), 0);
  EXPECT_EQ(cut.accepted, 0);
  EXPECT_EQ(nowhere.accepted, 0);
  EXPECT_EQ(garbage.accepted, 0);
  EXPECT_EQ(jpeg.accepted, 0);
}

// A grey 8-bit picture compressed by libtiff, laid out again by hand with the
// directory and both tables ahead of the strips or tiles, so that cutting
// the file cuts its pieces while the directory stays whole: header,
// directory, the offsets table, the byte counts table, then the pieces in order.
struct DataLastTiff {
  std::vector<std::uint8_t> bytes;
  // Where the two tables start in `bytes`, kept so that a test can cut the file inside either of
  // them.
  std::uint32_t offsets_table = 0;
  std::uint32_t counts_table = 0;
  std::vector<std::uint32_t> offsets;  // of each piece, in the order libtiff reads them
  std::vector<std::uint32_t> counts;
};

// `written` must be the file made from `image`: the pieces are taken from the file, but size,
// compression, strip height and tile size are copied from `image` into the new directory. If the
// file cannot be opened the result has no pieces, which the caller sees from the length of
// `offsets`.
DataLastTiff LayOutDataLast(const std::string& written, const TiffWriteImage& image) {
  DataLastTiff out;
  std::vector<std::vector<std::uint8_t>> pieces;
  TIFF* tiff = TIFFOpen(written.c_str(), "r");
  if (tiff == nullptr) return out;
  const bool tiled = TIFFIsTiled(tiff) != 0;
  const std::uint32_t n = tiled ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
  for (std::uint32_t i = 0; i < n; ++i) {
    std::vector<std::uint8_t> piece(static_cast<std::size_t>(TIFFGetStrileByteCount(tiff, i)));
    // The raw reads return the compressed bytes without decoding them, so a piece can move to
    // another offset unchanged and keep its byte count.
    const tmsize_t got = tiled ? TIFFReadRawTile(tiff, i, piece.data(), static_cast<tmsize_t>(piece.size()))
                               : TIFFReadRawStrip(tiff, i, piece.data(), static_cast<tmsize_t>(piece.size()));
    EXPECT_EQ(got, static_cast<tmsize_t>(piece.size()));
    pieces.push_back(std::move(piece));
  }
  TIFFClose(tiff);

  // The number of entries written below: tiles take four tags (322 to 325) where strips take three
  // (273, 278, 279).
  const std::uint32_t entries = tiled ? 11 : 10;
  out.offsets_table = 8 + 2 + 12 * entries + 4;
  out.counts_table = out.offsets_table + 4 * n;
  // Positions follow from the sizes alone. For 8 strips the offsets table is at 134, the counts
  // table at 166 and the first piece at 198; for 6 tiles they are at 146, 170 and 194.
  std::uint32_t at = out.counts_table + 4 * n;
  for (const auto& piece : pieces) {
    out.offsets.push_back(at);
    out.counts.push_back(static_cast<std::uint32_t>(piece.size()));
    at += static_cast<std::uint32_t>(piece.size());
  }
  ByteBuilder b;
  b.Text("II").U16(42).U32(8).U16(entries);
  auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t value) {
    b.U16(tag).U16(type).U32(count);
    if (type == 3)
      b.U16(value).U16(0);
    else
      b.U32(value);
  };
  // Ascending tag order again, which is why the strip tags are woven between the common ones. The
  // table entries need at least two pieces: with a count of 1 a reader takes the value field as
  // the value itself, not as the offset of a table.
  entry(256, 4, 1, static_cast<std::uint32_t>(image.width));
  entry(257, 4, 1, static_cast<std::uint32_t>(image.height));
  entry(258, 3, 1, 8);
  entry(259, 3, 1, image.compression);
  entry(262, 3, 1, PHOTOMETRIC_MINISBLACK);
  if (!tiled) entry(273, 4, n, out.offsets_table);
  entry(277, 3, 1, 1);
  if (!tiled) entry(278, 4, 1, image.rows_per_strip);
  if (!tiled) entry(279, 4, n, out.counts_table);
  entry(284, 3, 1, PLANARCONFIG_CONTIG);
  if (tiled) {
    entry(322, 4, 1, static_cast<std::uint32_t>(image.tile_size));
    entry(323, 4, 1, static_cast<std::uint32_t>(image.tile_size));
    entry(324, 4, n, out.offsets_table);
    entry(325, 4, n, out.counts_table);
  }
  b.U32(0);
  // Both tables and then the pieces, in the order used for computing the positions above; the
  // offsets hold only as long as the two agree.
  for (std::uint32_t offset : out.offsets) b.U32(offset);
  for (std::uint32_t count : out.counts) b.U32(count);
  for (const auto& piece : pieces) b.Append(piece);
  out.bytes = b.bytes();
  return out;
}

// A file cut short keeps every strip or tile that lies whole in it. libtiff
// maps the file and gives up on a piece that runs past the end before
// reading any of it, so its place gets what the last piece read left in
// libtiff's buffer; when even the first piece is cut, nothing is read and
// the picture is black. A strip given up on says so; a tile does not.
TEST_F(TiffDecoderTest, CutFilesKeepTheirWholePiecesAndRepeatTheLastOneRead) {
  constexpr int kWidth = 37;
  constexpr int kHeight = 29;
  constexpr int kRowsPerStrip = 4;  // 8 strips, the last of one row
  constexpr int kTile = 16;         // 3 x 2 tiles, those at the right and bottom in part outside
  auto grey = [](int x, int y) { return static_cast<int>(Pattern(x, y, 0)); };
  // Where the file ends. The last two fall inside the tables, so the directory is complete but
  // what it points to is not.
  enum class Cut { kNone, kInFirstPiece, kInThirdPiece, kAtThirdPiece, kLastByte, kInOffsets, kInCounts };
  struct Case {
    const char* name;
    std::uint16_t compression;
    bool tiled;
    Cut cut;
  };
  const Case cases[] = {
      {"strips, none, whole", COMPRESSION_NONE, false, Cut::kNone},
      {"strips, none, cut in the first strip", COMPRESSION_NONE, false, Cut::kInFirstPiece},
      {"strips, none, cut in the third strip", COMPRESSION_NONE, false, Cut::kInThirdPiece},
      {"strips, none, cut where the third strip starts", COMPRESSION_NONE, false, Cut::kAtThirdPiece},
      {"strips, none, last byte missing", COMPRESSION_NONE, false, Cut::kLastByte},
      {"strips, LZW, cut in the first strip", COMPRESSION_LZW, false, Cut::kInFirstPiece},
      {"strips, LZW, cut in the third strip", COMPRESSION_LZW, false, Cut::kInThirdPiece},
      {"strips, LZW, last byte missing", COMPRESSION_LZW, false, Cut::kLastByte},
      {"strips, Deflate, cut in the third strip", COMPRESSION_ADOBE_DEFLATE, false, Cut::kInThirdPiece},
      {"strips, Deflate, cut where the third strip starts", COMPRESSION_ADOBE_DEFLATE, false, Cut::kAtThirdPiece},
      {"strips, LZW, cut in the offsets table", COMPRESSION_LZW, false, Cut::kInOffsets},
      {"strips, none, cut in the byte counts table", COMPRESSION_NONE, false, Cut::kInCounts},
      {"tiles, none, whole", COMPRESSION_NONE, true, Cut::kNone},
      {"tiles, none, cut in the third tile", COMPRESSION_NONE, true, Cut::kInThirdPiece},
      {"tiles, LZW, cut in the first tile", COMPRESSION_LZW, true, Cut::kInFirstPiece},
      {"tiles, LZW, cut in the third tile", COMPRESSION_LZW, true, Cut::kInThirdPiece},
      {"tiles, Deflate, last byte missing", COMPRESSION_ADOBE_DEFLATE, true, Cut::kLastByte},
      {"tiles, Deflate, cut where the third tile starts", COMPRESSION_ADOBE_DEFLATE, true, Cut::kAtThirdPiece},
      {"tiles, LZW, cut in the offsets table", COMPRESSION_LZW, true, Cut::kInOffsets},
  };
  ::testing::internal::CaptureStderr();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TiffWriteImage image = Image(kWidth, kHeight, 1, 8, PHOTOMETRIC_MINISBLACK, Pattern);
    image.compression = c.compression;
    image.rows_per_strip = kRowsPerStrip;
    image.tile_size = c.tiled ? kTile : 0;
    const DataLastTiff file = LayOutDataLast(Write({image}, "written.tif"), image);
    // Also stops the case when the relayout could not open the written file, before the offsets
    // are indexed.
    ASSERT_EQ(file.offsets.size(), c.tiled ? 6u : 8u);
    std::size_t length = file.bytes.size();
    // For uncompressed strips of 37 * 4 = 148 bytes the third strip starts at 198 + 296 = 494:
    // kInThirdPiece ends the file at 494 + 49 = 543, kAtThirdPiece at 494. The cuts in a table
    // leave 6 bytes of it, one entry and a half.
    switch (c.cut) {
      case Cut::kNone: break;
      case Cut::kInFirstPiece: length = file.offsets[0] + file.counts[0] / 2; break;
      case Cut::kInThirdPiece: length = file.offsets[2] + file.counts[2] / 3; break;
      case Cut::kAtThirdPiece: length = file.offsets[2]; break;
      case Cut::kLastByte: length = file.bytes.size() - 1; break;
      case Cut::kInOffsets: length = file.offsets_table + 6; break;
      case Cut::kInCounts: length = file.counts_table + 6; break;
    }
    const std::vector<std::uint8_t> bytes(file.bytes.begin(), file.bytes.begin() + static_cast<std::ptrdiff_t>(length));
    const DecoderRun run = RunDecoder(dir_.Write("cut.tif", bytes));

    if (c.cut == Cut::kInOffsets || c.cut == Cut::kInCounts) {
      // The byte counts are cut only in a strip case, so no name for the tile table is needed
      // here.
      const std::string table = c.cut == Cut::kInCounts ? "StripByteCounts" : c.tiled ? "TileOffsets" : "StripOffsets";
      ExpectRefusal(run, picture::LoadProblem::kDamaged, {"libtiff: IO error during reading of \"" + table + "\""});
      continue;
    }
    ASSERT_EQ(run.accepted, 1);
    ASSERT_TRUE(run.picture);
    // Holds for a cut first piece too: a black picture still counts as decoded and is told apart
    // by its warning.
    EXPECT_EQ(run.decoded, 1);
    EXPECT_EQ(run.problem, picture::LoadProblem::kNone);

    // Which pieces lie whole in the file, and the warnings the cut ones give.
    const std::size_t pieces = file.offsets.size();
    std::vector<bool> whole(pieces);
    std::vector<std::string> warnings;
    // The sum is taken in 64 bits. A piece that ends exactly at the cut is whole, so with
    // kAtThirdPiece the second piece still counts.
    for (std::size_t i = 0; i < pieces; ++i) whole[i] = std::uint64_t{file.offsets[i]} + file.counts[i] <= length;
    for (std::size_t i = 0; i < pieces && !c.tiled; ++i) {
      if (whole[i]) continue;
      // What libtiff counts as there: the file's length less the offset, in 64 unsigned bits.
      const std::uint64_t there = std::uint64_t{length} - file.offsets[i];
      warnings.push_back("libtiff: Read error on strip " + std::to_string(i) + "; got " + std::to_string(there) +
                         " bytes, expected " + std::to_string(file.counts[i]));
      if (i == 0) break;  // nothing read: libtiff stops at once
    }
    // Comes after libtiff's own message for strip 0; for tiles it is the only warning.
    if (!whole[0]) warnings.push_back("libtiff could not read the picture; it is black");
    EXPECT_EQ(run.warnings, warnings);

    // The piece read last before `piece`, or -1 when none was.
    auto last_read = [&](std::size_t piece) {
      // Called only when piece 0 is whole and `piece` is not, so `piece` is at least 1 and the
      // result never stays -1. That matters because the callers use it in a division and a
      // remainder.
      int last = -1;
      for (std::size_t j = 0; j < piece; ++j)
        if (whole[j]) last = static_cast<int>(j);
      return last;
    };
    const int across = (kWidth + kTile - 1) / kTile;
    int differences = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        Rgba expected{0, 0, 0, 0};  // nothing written: the picture's memory as it was made
        if (whole[0]) {
          int from_x = x;
          int from_y = y;
          if (c.tiled) {
            // Tiles are numbered row by row, three to a row: pixel (20, 18) is in tile 1 * 3 + 1 =
            // 4.
            const std::size_t tile = static_cast<std::size_t>((y / kTile) * across + x / kTile);
            if (!whole[tile]) {
              const int last = last_read(tile);
              // The same place within the tile read last. If that was tile 1, pixel (20, 18) shows
              // what belongs at (1 * 16 + 4, 0 * 16 + 2) = (20, 2).
              from_x = (last % across) * kTile + x % kTile;
              from_y = (last / across) * kTile + y % kTile;
            }
          } else {
            const std::size_t strip = static_cast<std::size_t>(y / kRowsPerStrip);
            // The same row within the strip read last. With the last byte missing, strip 7 is lost
            // and its one row, 28, repeats row 6 * 4 + 0 = 24.
            if (!whole[strip]) from_y = last_read(strip) * kRowsPerStrip + y % kRowsPerStrip;
          }
          // A tile's part outside the picture holds the zeros it was written with.
          const int v = from_x < kWidth && from_y < kHeight ? grey(from_x, from_y) : 0;
          expected = Rgba{v, v, v, 255};
        }
        // The increment sits behind the && and so runs only for a wrong pixel; its old value, 0,
        // lets just the first one be printed.
        if (!(PixelAt(*run.picture, x, y) == expected) && differences++ == 0)
          ADD_FAILURE() << "first difference at " << x << "," << y << ": " << PixelAt(*run.picture, x, y)
                        << " instead of " << expected;
      }
    }
    EXPECT_EQ(differences, 0);
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// Samples per pixel and bits per sample are 16 bits each; their product is
// the source depth, which must not overflow an int for any pair libtiff takes.
TEST_F(TiffDecoderTest, SourceDepthOfHugeSampleFieldsSaturates) {
  struct Case {
    std::uint32_t samples;
    std::uint32_t bits;
    int source_depth;  // samples * bits, or INT_MAX beyond it
  };
  const Case cases[] = {
      {1, 8, 8},
      {65535, 65294, INT_MAX},  // 4,279,042,290
      {65535, 65535, INT_MAX},
      {32769, 65535, INT_MAX},     // 2^31 + 32767: just past INT_MAX
      {32768, 65535, 2147450880},  // 2^31 - 2^15: still fits
      {32767, 65535, 2147385345},
  };
  ::testing::internal::CaptureStderr();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.samples) + " x " + std::to_string(c.bits));
    // Starts from a valid 3 x 2 grey file and changes only the two fields. The pixel data no
    // longer fits them, so the run below stops short of decoding.
    auto bytes = Bytes(Write({Image(3, 2, 1, 8, PHOTOMETRIC_MINISBLACK, Pattern)}));
    ASSERT_TRUE(pagebits::testing::PatchTiffTag(bytes, TIFFTAG_SAMPLESPERPIXEL, c.samples));
    ASSERT_TRUE(pagebits::testing::PatchTiffTag(bytes, TIFFTAG_BITSPERSAMPLE, c.bits));
    const DecoderRun run = RunDecoder(dir_.Write("huge-samples.tif", bytes), false);
    ASSERT_EQ(run.accepted, 1) << "libtiff takes the fields as they are";
    EXPECT_EQ(run.source_depth, c.source_depth);
  }
  ::testing::internal::GetCapturedStderr();
}

TEST_F(TiffDecoderTest, SizeLimits) {
  // The smallest file length that justifies 4096 x 2048 pixels. At the 8192 pixels per byte named
  // in the cases, 8,388,608 pixels need 1024 bytes.
  const std::size_t needed = (4096 * 2048) / kTiffPixelsPerFileByte;
  // A directory for a w x h picture in a single strip with no pixels behind it, padded with zeros
  // to `length`. The max keeps the padding from cutting the 122 bytes of header and directory.
  auto file_of = [](std::uint32_t w, std::uint32_t h, std::size_t length) {
    auto bytes = HandMadeGreyTiff(w, h, h, 0);
    bytes.resize(std::max(length, bytes.size()), 0);
    return bytes;
  };
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int accepted;
  };
  // Three limits meet here: a side of at most 32767, a number of pixels per file byte, and an
  // allowance of pixels that need no bytes to back them. The 32767 x 64 picture has 2,097,088
  // pixels, more than 122 bytes would justify at 8192 each, and passes by the allowance. The last
  // two cases lie on either side of the ratio.
  const Case cases[] = {
      {"30000 x 30000 in a tiny file", file_of(30000, 30000, 0), 0},
      {"32768 wide", file_of(32768, 4, 0), 0},
      {"32768 tall", file_of(4, 32768, 0), 0},
      {"width 0", file_of(0, 4, 0), 0},
      {"32767 x 64 in a tiny file (within the allowance)", file_of(32767, 64, 0), 1},
      {"4096 x 2048 with one byte per 8192 pixels", file_of(4096, 2048, needed), 1},
      {"4096 x 2048 with a byte less", file_of(4096, 2048, needed - 1), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunDecoder(dir_.Write("size.tif", c.bytes), /*decode=*/false).accepted, c.accepted);
  }

  // A large picture in a small but honest file is not held back.
  TiffWriteImage flat = Image(2100, 2100, 3, 8, PHOTOMETRIC_RGB, [](int, int, int s) { return 60u * unsigned(s + 1); });
  flat.compression = COMPRESSION_ADOBE_DEFLATE;
  // Checks the premise: with 4,410,000 pixels the picture is above the allowance, so it is the
  // size of its compressed file that lets it in.
  ASSERT_GT(std::uint64_t{2100} * 2100, picture::kUnfilledPixelAllowance);
  const DecoderRun run = RunDecoder(Write({flat}));
  ASSERT_EQ(run.accepted, 1);
  EXPECT_EQ(PixelAt(*run.picture, 2099, 2099), (Rgba{60, 120, 180, 255}));
}

// Every refusal of a file that starts like a TIFF file says why; files of
// other formats are left without a word for the decoders after this one.
TEST_F(TiffDecoderTest, RefusalsOfTiffFilesSayWhy) {
  auto file_of = [](std::uint32_t w, std::uint32_t h) { return HandMadeGreyTiff(w, h, h, 0); };
  // Kept outside the table because the refusal must quote the file's length, which the expected
  // text takes from here.
  const auto tiny_huge = file_of(30000, 30000);
  const std::string plain_path = Write({Image(8, 8, 3, 8, PHOTOMETRIC_RGB, Pattern)}, "plain.tif");
  auto old_jpeg = Bytes(plain_path);
  ASSERT_TRUE(pagebits::testing::PatchTiffTag(old_jpeg, TIFFTAG_COMPRESSION, COMPRESSION_OJPEG));
  using Case = testing::RefusalCase;
  // The last field lists texts that the refusal must contain. kNone with an empty list is for
  // files that do not start like a TIFF. In the garbage directory case the bytes 0, 42 are the
  // right number for MM, so the file does start like one, and the fill bytes after it give a
  // directory offset of 0xEEEEEEEE, far beyond the end.
  const Case cases[] = {
      {"30000 x 30000 in a tiny file",
       tiny_huge,
       picture::LoadProblem::kTooLarge,
       {"30000 x 30000", std::to_string(tiny_huge.size()) + " bytes"}},
      {"32768 wide", file_of(32768, 4), picture::LoadProblem::kTooLarge, {"32768 x 4", "32767"}},
      {"32768 tall", file_of(4, 32768), picture::LoadProblem::kTooLarge, {"4 x 32768", "32767"}},
      {"width 0", file_of(0, 4), picture::LoadProblem::kDamaged, {"libtiff: "}},
      {"directory beyond the end",
       ByteBuilder().Text("II").U16(42).U32(4000).bytes(),
       picture::LoadProblem::kDamaged,
       {"libtiff: "}},
      {"garbage directory",
       ByteBuilder().Text("MM").Bytes({0, 42}).Fill(40, 0xEE).bytes(),
       picture::LoadProblem::kDamaged,
       {"libtiff: "}},
      {"MM with the number in the wrong byte order",
       ByteBuilder().Text("MM").U16(42).Fill(40, 0xEE).bytes(),
       picture::LoadProblem::kNone,
       {}},
      {"old-style JPEG", old_jpeg, picture::LoadProblem::kUnknownFormat, {"Old-style JPEG"}},
      {"a JPEG file", ByteBuilder().Bytes({0xFF, 0xD8, 0xFF, 0xE0}).Fill(20).bytes(), picture::LoadProblem::kNone, {}},
      {"a BMP file", ByteBuilder().Text("BM").Fill(60).bytes(), picture::LoadProblem::kNone, {}},
      {"II with another number",
       ByteBuilder().Text("II").U16(41).U32(8).Fill(20).bytes(),
       picture::LoadProblem::kNone,
       {}},
  };
  ::testing::internal::CaptureStderr();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DecoderRun run = RunDecoder(dir_.Write("refused.tif", c.bytes), /*decode=*/false);
    ExpectRefusal(run, c.problem, c.detail_holds);
  }
  // The reasons are handed back in the run's result; nothing may be printed as well.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(TiffDecoderTest, WarningsSayWhatALoadSurvived) {
  const auto red = [](int, int, int s) { return s == 0 ? 255u : 0u; };
  const TiffWriteImage page = Image(5, 3, 3, 8, PHOTOMETRIC_RGB, red);
  struct Case {
    const char* name;
    std::string path;
    std::vector<std::string> warnings;  // exactly these, in this order; a '*' stands for any text
  };
  const std::string libtiff = "libtiff: *";
  // All the files are written while this table is built, before the first run, so each needs a
  // name of its own. The middle one of the three pages has another size, and it must still be
  // counted.
  const Case cases[] = {
      {"one page", Write({page}, "one.tif"), {}},
      {"two pages", Write({page, page}, "two.tif"), {"the TIFF file holds 2 pages; the first is used"}},
      {"three pages", Write({page, Image(7, 4, 3, 8, PHOTOMETRIC_RGB, red), page}, "three.tif"),
       {"the TIFF file holds 3 pages; the first is used"}},
      // Cut in the fourth of eight strips: libtiff says so for each of the five it cannot read.
      {"cut in a strip", dir_.Write("cut.tif", HandMadeGreyTiff(32, 64, 8, 32 * 8 * 3 + 100)),
       std::vector<std::string>(5, libtiff)},
  };
  ::testing::internal::CaptureStderr();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DecoderRun run = RunDecoder(c.path);
    ASSERT_EQ(run.accepted, 1);
    EXPECT_EQ(run.problem, picture::LoadProblem::kNone);
    // Stops before the loop below could index past the shorter list, and prints the first warning
    // as a hint.
    ASSERT_EQ(run.warnings.size(), c.warnings.size()) << (run.warnings.empty() ? "" : run.warnings[0]);
    for (std::size_t i = 0; i < c.warnings.size(); ++i) {
      EXPECT_TRUE(pagebits::testing::MatchesPattern(run.warnings[i], c.warnings[i])) << run.warnings[i];
    }
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// Where TIFFReadRGBAImage puts the first stored pixel of a 3 x 2 picture for
// each orientation tag: it mirrors the raster for the flips (2, 3, 4) itself
// and treats 5..8 as 1..4, so the orientation reported is what is left: none
// for 1..4; for 5..8 the turn that takes libtiff's raster upright.
TEST_F(TiffDecoderTest, OrientationLeftToDoFollowsWhereLibtiffPutsTheFirstStoredPixel) {
  struct Case {
    std::uint16_t tag;  // 0: no tag
    int x, y;           // where the stored pixel (0, 0) is in the decoded picture
    int left_to_do;     // the orientation reported
  };
  // Tag 6 as an example: libtiff mirrors the raster as for tag 2, which moves the first stored
  // pixel to (2, 0). Orientation 7 then takes raster pixel (x, y) to (1 - y, 2 - x), here (1, 0),
  // the top right corner of the upright 2 x 3 picture, where tag 6 says the first pixel belongs.
  const Case cases[] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 2, 0, 0}, {3, 2, 1, 0}, {4, 0, 1, 0},
                        {5, 0, 0, 5}, {6, 2, 0, 7}, {7, 2, 1, 5}, {8, 0, 1, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    TiffWriteImage image =
        Image(3, 2, 3, 8, PHOTOMETRIC_RGB, [](int x, int y, int) { return x == 0 && y == 0 ? 255u : 0u; });
    image.orientation = c.tag;
    const DecoderRun run = RunDecoder(Write({image}, "turned.tif"));
    ASSERT_EQ(run.accepted, 1);
    EXPECT_EQ(run.orientation, c.left_to_do);
    // The size stays 3 x 2 for tags 5 to 8 as well: the turn is only reported, not carried out by
    // the decoder.
    ASSERT_EQ(run.picture->width(), 3);
    ASSERT_EQ(run.picture->height(), 2);
    // One stored pixel is white and the rest are black, so checking all six places shows both that
    // the mark arrived and that it is nowhere else.
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x)
        EXPECT_EQ(PixelAt(*run.picture, x, y).r, x == c.x && y == c.y ? 255 : 0) << x << "," << y;
  }
}

// Registering again must leave the registry as it was. The entry is compared by address, so
// TiffDecoder() has to return the same record on each call.
TEST(TiffDecoderRegistration, RegistersOnce) {
  DecoderRegistry registry;
  RegisterTiffDecoder(registry);
  RegisterTiffDecoder(registry);
  ASSERT_EQ(registry.decoders().size(), 1u);
  EXPECT_EQ(registry.decoders()[0], &TiffDecoder());
}

}  // namespace
}  // namespace pagebits::readers
