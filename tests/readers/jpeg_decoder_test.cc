/*
 * Tests the JPEG decoder, with libjpeg itself as the measure. WriteJpeg makes files from a pixel
 * function, some are then cut, patched or given a false size, and the fixture writes them to a
 * temporary directory. RunDecoder runs the JPEG decoder alone over a path, while LoadPicture goes
 * through the registry into an image slot. ReferenceDecode decodes the same bytes with libjpeg,
 * and CountDifferences compares the two results row by row. Several tests capture stderr, because
 * libjpeg prints its messages there by default and a load must stay silent.
 */
#include "readers/jpeg_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "picture/image_store.h"
#include "picture/picture.h"
#include "readers/picture_loader.h"
#include "tests/support/byte_builder.h"
#include "tests/support/decoder_run.h"
#include "tests/support/jpeg_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_pattern.h"

namespace pagebits::readers {
namespace {

using pagebits::testing::ByteBuilder;
using pagebits::testing::JpegWriteOptions;
using pagebits::testing::MatchesPattern;
using pagebits::testing::TempDir;
using pagebits::testing::WriteJpeg;

// A picture with detail in every channel, so that a swapped channel or a
// shifted row shows.
std::uint8_t Pattern(int x, int y, int c) {
  // The channels lie 85 apart: (0, 0) gives 0, 85, 170 and (1, 0) gives 38, 123, 208. Sums above
  // 255 wrap round, so the pattern has sharp edges as well as slopes.
  return static_cast<std::uint8_t>((x * 29 + y * 13 + c * 85 + ((x ^ y) & 7) * 9) & 255);
}

// libjpeg's own decode of `bytes` with the decoder's settings (slow integer
// IDCT, grey as RGB), as interleaved samples, top row first.
struct Samples {
  int width = 0;
  int height = 0;
  int components = 0;
  std::vector<std::uint8_t> data;
  std::uint8_t At(int x, int y, int c) const {
    // The cast comes first so that the whole index is computed as size_t. With width 4 and 3
    // components, (2, 1, 0) is at (1 * 4 + 2) * 3 = 18. Nothing checks the range.
    return data[(static_cast<std::size_t>(y) * width + x) * components + c];
  }
};

void Quiet(j_common_ptr) {}
// libjpeg requires that error_exit does not return. The reference is meant for intact files, so an
// error here ends the test program instead of yielding a wrong reference.
[[noreturn]] void Abort(j_common_ptr) { std::abort(); }

Samples ReferenceDecode(const std::vector<std::uint8_t>& bytes) {
  jpeg_decompress_struct decompressor{};
  jpeg_error_mgr error{};
  // The error manager has to be in place before jpeg_create_decompress, which already reports its
  // errors through it.
  decompressor.err = jpeg_std_error(&error);
  error.output_message = Quiet;
  error.error_exit = Abort;
  jpeg_create_decompress(&decompressor);
  // libjpeg reads straight from the vector without copying it, so the bytes must stay unchanged
  // until decoding is over.
  jpeg_mem_src(&decompressor, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&decompressor, TRUE);
  // jpeg_read_header fills in the default settings, so changes belong after it, and before
  // jpeg_start_decompress, which acts on them. The output size and component count are only valid
  // once that call has returned.
  decompressor.dct_method = JDCT_ISLOW;
  if (decompressor.jpeg_color_space == JCS_GRAYSCALE) decompressor.out_color_space = JCS_RGB;
  jpeg_start_decompress(&decompressor);
  Samples out;
  out.width = static_cast<int>(decompressor.output_width);
  out.height = static_cast<int>(decompressor.output_height);
  out.components = decompressor.output_components;
  out.data.resize(static_cast<std::size_t>(out.width) * out.height * out.components);
  // jpeg_read_scanlines moves output_scanline on by the rows it delivered, so the loop ends
  // without a counter and the row pointer follows along.
  while (decompressor.output_scanline < decompressor.output_height) {
    JSAMPROW row = out.data.data() + static_cast<std::size_t>(decompressor.output_scanline) * out.width *
                                         out.components;
    jpeg_read_scanlines(&decompressor, &row, 1);
  }
  jpeg_finish_decompress(&decompressor);
  jpeg_destroy_decompress(&decompressor);
  return out;
}

// Pixels of rows [from, to) that differ from the reference decode.
int CountDifferences(const picture::Picture& picture, const Samples& reference, int from, int to) {
  int differences = 0;
  for (int y = from; y < to; ++y) {
    const std::uint8_t* row = picture.Row(y);
    for (int x = 0; x < picture.width(); ++x) {
      const std::uint8_t* p = row + 3 * x;
      // The picture stores blue, green, red and the reference red, green, blue, hence the crossed
      // indexes. A pixel counts once however many channels differ. The picture must have 24 bits
      // and be no larger than the reference.
      if (p[0] != reference.At(x, y, 2) || p[1] != reference.At(x, y, 1) || p[2] != reference.At(x, y, 0))
        ++differences;
    }
  }
  return differences;
}

// One run of the decoder record over a file, as the registry runs it.
using testing::DecoderRun;

// With decode false only the verdict on the file is wanted. Tests with false frame sizes use this,
// since their files hold data for just 16 x 16 pixels.
DecoderRun RunDecoder(const std::string& path, bool decode = true) {
  return testing::RunDecoder(JpegDecoder(), path, decode);
}

// A 16 x 16 JPEG whose frame header claims w x h, padded after its EOI (never
// read) to `length` bytes when that is longer.
std::vector<std::uint8_t> ResizedJpeg(int w, int h, std::size_t length) {
  JpegWriteOptions options;
  options.width = 16;
  options.height = 16;
  std::vector<std::uint8_t> bytes = WriteJpeg(options, Pattern);
  EXPECT_TRUE(pagebits::testing::SetJpegFrameSize(bytes, w, h));
  // The file is only ever lengthened: a length of 0, or one below the real size, leaves it as it
  // is.
  if (length > bytes.size()) bytes.resize(length, 0);
  return bytes;
}

// GoogleTest makes a new fixture for each test, so the tests do not share a directory. Within a
// test the default name is used again and again, so a path stands for the file written last.
class JpegDecoderTest : public ::testing::Test {
 protected:
  std::string Write(const std::vector<std::uint8_t>& bytes, const std::string& name = "picture.jpg") {
    return dir_.Write(name, bytes);
  }
  TempDir dir_;
};

TEST_F(JpegDecoderTest, DecodesLikeLibjpegInEveryForm) {
  struct Case {
    const char* name;
    JpegWriteOptions options;
  };
  // Builds the options of one case: the size, then whatever the callback changes. Sizes such as 9
  // x 5 and 257 x 33 do not fill whole 8 x 8 blocks, so the padding at the right and bottom edges
  // must be cut off correctly.
  auto with = [](int w, int h, auto change) {
    JpegWriteOptions o;
    o.width = w;
    o.height = h;
    change(o);
    return o;
  };
  auto keep = [](JpegWriteOptions&) {};
  const Case cases[] = {
      {"baseline 1x1", with(1, 1, keep)},
      {"baseline 7x3", with(7, 3, keep)},
      {"baseline 9x5", with(9, 5, keep)},
      {"baseline 257x33", with(257, 33, keep)},
      {"full chroma 30x17", with(30, 17, [](JpegWriteOptions& o) { o.full_chroma = true; })},
      {"progressive 9x5", with(9, 5, [](JpegWriteOptions& o) { o.progressive = true; })},
      {"progressive 257x33", with(257, 33, [](JpegWriteOptions& o) { o.progressive = true; })},
      {"grey 7x3", with(7, 3, [](JpegWriteOptions& o) { o.input = JCS_GRAYSCALE; })},
      {"grey progressive 130x70",
       with(130, 70, [](JpegWriteOptions& o) { o.input = JCS_GRAYSCALE, o.progressive = true; })},
      {"restart markers 100x64", with(100, 64, [](JpegWriteOptions& o) { o.restart_rows = 1; })},
      {"arithmetic 33x17", with(33, 17, [](JpegWriteOptions& o) { o.arithmetic = true; })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto bytes = WriteJpeg(c.options, Pattern);
    const DecoderRun run = RunDecoder(Write(bytes));
    ASSERT_EQ(run.accepted, 1);
    ASSERT_TRUE(run.picture);
    EXPECT_EQ(run.decoded, 1);
    EXPECT_EQ(run.picture->width(), c.options.width);
    EXPECT_EQ(run.picture->height(), c.options.height);
    EXPECT_EQ(run.depth, 24);
    EXPECT_EQ(run.source_depth, 24);  // grey files come out as RGB too
    // JPEG is lossy, so the result is compared with libjpeg's decode of the same bytes and not
    // with Pattern. With the same settings on both sides no difference at all is allowed.
    EXPECT_EQ(CountDifferences(*run.picture, ReferenceDecode(bytes), 0, c.options.height), 0);
    // Equal channels are checked on their own, because the comparison above would also pass if
    // both sides had the same colour cast.
    if (c.options.input == JCS_GRAYSCALE) {
      for (int y = 0; y < c.options.height; ++y)
        for (int x = 0; x < c.options.width; ++x) {
          const std::uint8_t* p = run.picture->Row(y) + 3 * x;
          ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]) << x << "," << y;
        }
    }
  }
}

TEST_F(JpegDecoderTest, ProgressiveFileGivesTheSamePictureAsBaseline) {
  JpegWriteOptions options;
  // 75 x 41 leaves part blocks at both edges. Only the coding differs between the two files; the
  // pixels and the other options are the same.
  options.width = 75;
  options.height = 41;
  const auto baseline = RunDecoder(Write(WriteJpeg(options, Pattern), "baseline.jpg"));
  options.progressive = true;
  const auto progressive = RunDecoder(Write(WriteJpeg(options, Pattern), "progressive.jpg"));
  ASSERT_TRUE(baseline.picture && progressive.picture);
  // Both files hold the same quantised coefficients, so libjpeg rebuilds the
  // same pixels; allow a step of rounding all the same.
  int worst = 0;
  for (int y = 0; y < options.height; ++y)
    for (int i = 0; i < 3 * options.width; ++i)
      worst = std::max(worst, std::abs(baseline.picture->Row(y)[i] - progressive.picture->Row(y)[i]));
  EXPECT_LE(worst, 1);
}

TEST_F(JpegDecoderTest, FileCutOffHalfWayLoadsWithoutAWord) {
  for (bool progressive : {false, true}) {
    SCOPED_TRACE(progressive ? "progressive" : "baseline");
    JpegWriteOptions options;
    options.width = 96;
    options.height = 96;
    options.progressive = progressive;
    const auto whole = WriteJpeg(options, Pattern);
    // The headers are at the front and survive the cut, so the full size is known although much of
    // the data is gone.
    const std::vector<std::uint8_t> half(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2));
    const std::string path = Write(half);

    ::testing::internal::CaptureStderr();
    // The file is read twice under one capture: by the decoder alone, which shows its return
    // values, and by LoadPicture, which shows what a caller gets.
    const DecoderRun run = RunDecoder(path);
    picture::ImageStore store;
    DecoderRegistry registry;
    RegisterPictureDecoders(registry);
    picture::Picture* loaded = LoadPicture(store, picture::kWorkingSlot, path, registry);
    // The capture ends before the first ASSERT, since a failing ASSERT leaves the test at once and
    // would leave stderr captured.
    const std::string printed = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(printed, "");
    ASSERT_EQ(run.accepted, 1);
    EXPECT_EQ(run.decoded, 1);  // the fake end marker lets libjpeg finish
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(store.SlotWidth(picture::kWorkingSlot), 96);
    EXPECT_EQ(store.SlotHeight(picture::kWorkingSlot), 96);
    // Baseline data run from top to bottom, so a cut spares the upper rows. In a progressive file
    // the later scans refine the whole picture, so no row can be expected to be exact.
    if (!progressive) {
      // The first band of rows lies wholly before the cut and is exact.
      EXPECT_EQ(CountDifferences(*run.picture, ReferenceDecode(whole), 0, 16), 0);
    }
  }
}

TEST_F(JpegDecoderTest, FilesThatOnlyStartLikeAJpegAreLeftToTheOtherDecoders) {
  JpegWriteOptions options;
  const auto real = WriteJpeg(options, Pattern);
  const std::size_t frame = pagebits::testing::FindJpegMarker(real, 0xC0);
  // A real frame header cannot be at offset 0, where the start marker FF D8 is. Without this check
  // the cases cut at that offset could turn out empty.
  ASSERT_GT(frame, 0u);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"garbage after FF D8", ByteBuilder().Bytes({0xFF, 0xD8}).Text("this is no picture at all").bytes()},
      {"tables only, cut before the frame", std::vector<std::uint8_t>(real.begin(), real.begin() + frame)},
      {"frame but no scan",
       std::vector<std::uint8_t>(real.begin(), real.begin() + pagebits::testing::FindJpegMarker(real, 0xDA))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.bytes);
    EXPECT_EQ(RunDecoder(path).accepted, 0);

    // The next decoder gets the file from its start.
    static int later_checks;
    // The lambdas below capture nothing, so they report through statics. These keep their values
    // from one case to the next and are therefore reset here; -1 differs from the position 0 that
    // is expected.
    static long later_position;
    later_checks = 0;
    later_position = -1;
    const PictureDecoder later = {
        "later",
        [](DecodeState& state) {
          ++later_checks;
          later_position = std::ftell(state.file);
          return 0;
        },
        [](DecodeState&, std::uint8_t*, int) { return 0; }, [](DecodeState&) {}};
    // The order of registration is the order of trial: the JPEG decoder reads from the file and
    // refuses it, and the second decoder must still find the position at 0.
    DecoderRegistry registry;
    RegisterJpegDecoder(registry);
    registry.RegisterDecoder(&later);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(registry.FindDecoder(path));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(later_checks, 1);
    EXPECT_EQ(later_position, 0);

    // Nothing else takes it either, so the load fails and the slot is empty.
    picture::ImageStore store;
    DecoderRegistry all;
    RegisterPictureDecoders(all);
    // The slot is filled first, so that finding it empty afterwards shows that the failed load
    // cleared it.
    store.StorePicture(picture::kWorkingSlot, picture::NewPicture(2, 2, 24), 24);
    EXPECT_EQ(LoadPicture(store, picture::kWorkingSlot, path, all), nullptr);
    EXPECT_EQ(store.SlotPicture(picture::kWorkingSlot), nullptr);
  }
}

TEST_F(JpegDecoderTest, OtherFilesAreRejectedAfterTwoBytes) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"PNG", ByteBuilder().Bytes({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}).Fill(64).bytes()},
      {"TGA", ByteBuilder().U8(0).U8(0).U8(2).Fill(9).U16(2).U16(2).U8(24).U8(0).Fill(12, 0x80).bytes()},
      {"BMP", ByteBuilder().Text("BM").Fill(60).bytes()},
      {"only the start marker", ByteBuilder().Bytes({0xFF, 0xD8}).bytes()},
      {"one byte", ByteBuilder().U8(0xFF).bytes()},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DecoderRun run = RunDecoder(Write(c.bytes));
    EXPECT_EQ(run.accepted, 0);
    // At most 2, not exactly 2, because the empty file and the one of a single byte end sooner.
    // The bare start marker passes the signature but has nothing behind it, and is refused as
    // well.
    EXPECT_LE(run.position_after_reject, 2);
  }
}

TEST_F(JpegDecoderTest, JpegNamedPngLoadsByItsContent) {
  JpegWriteOptions options;
  options.width = 20;
  options.height = 10;
  const auto bytes = WriteJpeg(options, Pattern);
  picture::ImageStore store;
  DecoderRegistry registry;
  RegisterPictureDecoders(registry);
  // All decoders are registered here, and the misleading extension must not influence which of
  // them gets the file.
  picture::Picture* picture = LoadPicture(store, picture::kWorkingSlot, Write(bytes, "really-a-jpeg.png"), registry);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->bits_per_pixel(), 24);
  EXPECT_FALSE(picture::HasAlpha(picture));
  EXPECT_EQ(store.Slot(picture::kWorkingSlot)->source_depth, 24);
  EXPECT_EQ(CountDifferences(*picture, ReferenceDecode(bytes), 0, 10), 0);
}

TEST_F(JpegDecoderTest, FourComponentFilesBecomeRgb) {
  // Four 16x16 blocks of one colour each, as stored in the file. Adobe files
  // (and every YCCK file) store inverted CMYK: 255 is no ink.
  struct Block {
    // Stored samples are in the order C, M, Y, K. For inverted files a channel is ink times black
    // over 255: 255 * 128 / 255 = 128. For plain files both are first taken from 255, so a black
    // of 128 gives 127 and a cyan of 155 gives a red of 100.
    std::uint8_t stored[4];
    int rgb[3];
  };
  const Block inverted[] = {{{255, 0, 255, 255}, {255, 0, 255}},
                            {{255, 255, 0, 255}, {255, 255, 0}},
                            {{255, 255, 255, 128}, {128, 128, 128}},
                            {{100, 255, 255, 255}, {100, 255, 255}}};
  const Block plain[] = {{{0, 255, 0, 0}, {255, 0, 255}},
                         {{0, 0, 255, 0}, {255, 255, 0}},
                         {{0, 0, 0, 128}, {127, 127, 127}},
                         {{155, 0, 0, 0}, {100, 255, 255}}};
  struct Case {
    const char* name;
    J_COLOR_SPACE stored;
    int adobe_marker;
    const Block* blocks;
  };
  const Case cases[] = {{"Adobe CMYK", JCS_CMYK, 1, inverted},
                        {"YCCK", JCS_YCCK, 1, inverted},
                        {"CMYK without Adobe marker", JCS_CMYK, 0, plain}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JpegWriteOptions options;
    options.width = 64;
    options.height = 16;
    options.input = JCS_CMYK;
    options.stored = c.stored;
    options.adobe_marker = c.adobe_marker;
    // Each colour fills a square of 16 x 16, so no 8 x 8 block mixes two colours even with chroma
    // at half size. Quality 100 keeps the loss small enough for the tolerance of 3 below.
    options.quality = 100;
    const Block* blocks = c.blocks;
    const DecoderRun run = RunDecoder(
        Write(WriteJpeg(options, [blocks](int x, int, int s) { return blocks[x / 16].stored[s]; })));
    ASSERT_EQ(run.accepted, 1);
    ASSERT_TRUE(run.picture);
    EXPECT_EQ(run.depth, 24);
    // Four components of 8 bits in the file, although the picture has three.
    EXPECT_EQ(run.source_depth, 32);
    for (int b = 0; b < 4; ++b) {
      // Samples the middle of each block, away from its neighbours: block 2 is read at x = 40,
      // byte 120 of row 8. The bytes are blue, green, red, so they are checked against rgb in
      // reverse.
      const std::uint8_t* p = run.picture->Row(8) + 3 * (16 * b + 8);
      EXPECT_NEAR(p[2], blocks[b].rgb[0], 3) << "block " << b;
      EXPECT_NEAR(p[1], blocks[b].rgb[1], 3) << "block " << b;
      EXPECT_NEAR(p[0], blocks[b].rgb[2], 3) << "block " << b;
    }
  }
}

TEST_F(JpegDecoderTest, RestartMarkersLetDecodingRecoverFromDamage) {
  JpegWriteOptions options;
  options.width = 64;
  options.height = 64;  // four bands of 16 rows, a restart marker after each but the last
  options.restart_rows = 1;
  const auto whole = WriteJpeg(options, Pattern);
  const Samples reference = ReferenceDecode(whole);
  // Drop the marker RST1 that ends the second band: libjpeg loses the third
  // band, and picks up again at RST2.
  std::vector<std::uint8_t> damaged = whole;
  const std::size_t rst1 = pagebits::testing::FindJpegMarker(damaged, 0xD1);
  ASSERT_GT(rst1, 0u);
  // Both bytes of the marker go, FF and D1, so the data of the second and third band run into each
  // other.
  damaged.erase(damaged.begin() + static_cast<long>(rst1), damaged.begin() + static_cast<long>(rst1) + 2);

  ::testing::internal::CaptureStderr();
  const DecoderRun run = RunDecoder(Write(damaged));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ASSERT_EQ(run.accepted, 1);
  EXPECT_EQ(run.decoded, 1);
  // Chroma upsampling blends each row with its neighbours, so the rows next
  // to the lost band differ too.
  EXPECT_EQ(CountDifferences(*run.picture, reference, 0, 31), 0);
  // The third band is rows 32 to 47. Rows 31 and 48 border on it and are left out of the exact
  // checks. From row 49 on all is exact again, because a restart marker resets the predictions and
  // the last band needs nothing from the lost one.
  EXPECT_GT(CountDifferences(*run.picture, reference, 32, 48), 0);
  EXPECT_EQ(CountDifferences(*run.picture, reference, 49, 64), 0);
}

TEST_F(JpegDecoderTest, LibraryErrorWhileDecodingKeepsTheRowsWritten) {
  JpegWriteOptions options;
  options.width = 40;
  options.height = 24;
  const auto good = WriteJpeg(options, Pattern);
  // A quantisation table with an impossible index between the scan and EOI:
  // libjpeg meets it in jpeg_finish_decompress, after the last row.
  std::vector<std::uint8_t> bad = good;
  // FF DB starts the table and 0x0043 = 67 is its length: 2 for the length itself, 1 for the index
  // byte and 64 values. The index is 15, while JPEG allows 0 to 3. Inserting invalidates
  // iterators, so end() - 2 is taken anew each time; it stays just before the EOI marker.
  bad.insert(bad.end() - 2, {0xFF, 0xDB, 0x00, 0x43, 0x0F});
  bad.insert(bad.end() - 2, 64, 1);
  ::testing::internal::CaptureStderr();
  const DecoderRun run = RunDecoder(Write(bad));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ASSERT_EQ(run.accepted, 1);
  // The decoder reports failure, yet the picture must still hold each row that was written before
  // the error.
  EXPECT_EQ(run.decoded, 0);
  EXPECT_EQ(CountDifferences(*run.picture, ReferenceDecode(good), 0, 24), 0);
}

TEST_F(JpegDecoderTest, SizeLimits) {
  auto resized = ResizedJpeg;
  // At the 1024 pixels per byte that the cases name, this is 8388608 / 1024 = 8192 bytes. The two
  // cases built on it sit on either side of the limit.
  const std::size_t needed = (4096 * 2048) / kJpegPixelsPerFileByte;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int accepted;
  };
  // libjpeg itself takes sides of up to 65500, so refusing such a file is the decoder's own rule;
  // the longest side it accepts is 32767. A small picture passes without regard to its file size:
  // 32767 x 64 is about 2.1 million pixels.
  const Case cases[] = {
      {"65500 x 65500", resized(65500, 65500, 0), 0},
      {"32768 wide", resized(32768, 8, 0), 0},
      {"32768 tall", resized(8, 32768, 0), 0},
      {"32767 x 64 in a tiny file (within the allowance)", resized(32767, 64, 0), 1},
      {"20000 x 20000 in a tiny file", resized(20000, 20000, 0), 0},
      {"4096 x 2048 with one byte per 1024 pixels", resized(4096, 2048, needed), 1},
      {"4096 x 2048 with a byte less", resized(4096, 2048, needed - 1), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunDecoder(Write(c.bytes), /*decode=*/false).accepted, c.accepted);
  }
  // The limit does not hold back a large picture whose file is merely small.
  JpegWriteOptions options;
  options.width = 2100;
  options.height = 2100;
  options.input = JCS_GRAYSCALE;
  const auto flat = WriteJpeg(options, [](int, int, int) { return std::uint8_t{90}; });
  // Keeps the test meaningful if the allowance changes: 4410000 pixels must be above it, so that
  // the file is accepted for its own length and not by the allowance.
  ASSERT_GT(std::uint64_t{2100} * 2100, picture::kUnfilledPixelAllowance);
  const DecoderRun run = RunDecoder(Write(flat));
  ASSERT_EQ(run.accepted, 1);
  // The last pixel of the last row, which shows that decoding went through to the end.
  EXPECT_EQ(run.picture->Row(2099)[3 * 2099], 90);
}

TEST_F(JpegDecoderTest, FilesWithTooManyScansAreRejected) {
  // A grey progressive file: the DC scan, then each AC coefficient in a scan
  // of its own, optionally in two halves by successive approximation.
  auto script = [](bool refine) {
    std::vector<jpeg_scan_info> scans;
    scans.push_back({1, {0, 0, 0, 0}, 0, 0, 0, 0});
    // The numbers after the component list are first and last coefficient, then the high and low
    // bit positions. With refine, this pass leaves out the lowest bit (0, 1) and a second pass
    // supplies it (1, 0).
    for (int k = 1; k < 64; ++k) scans.push_back({1, {0, 0, 0, 0}, k, k, 0, refine ? 1 : 0});
    if (refine)
      for (int k = 1; k < 64; ++k) scans.push_back({1, {0, 0, 0, 0}, k, k, 1, 0});
    return scans;
  };
  JpegWriteOptions options;
  options.width = 24;
  options.height = 24;
  options.input = JCS_GRAYSCALE;
  options.progressive = true;
  options.scans = script(false);
  // Without refinement there are 1 + 63 = 64 scans, with it 1 + 63 + 63 = 127. The two asserts
  // make sure that the limit still lies between them.
  ASSERT_LE(options.scans.size(), static_cast<std::size_t>(kJpegMaxScans));
  EXPECT_EQ(RunDecoder(Write(WriteJpeg(options, Pattern))).accepted, 1);
  options.scans = script(true);
  ASSERT_GT(options.scans.size(), static_cast<std::size_t>(kJpegMaxScans));
  EXPECT_EQ(RunDecoder(Write(WriteJpeg(options, Pattern))).accepted, 0);
}

// Every refusal of a file that starts with FF D8 says why; files of other
// formats are left without a word for the decoders after this one.
TEST_F(JpegDecoderTest, RefusalsOfJpegFilesSaySizeOrWhatLibjpegFound) {
  const auto small = ResizedJpeg(16, 16, 0);
  auto resized = ResizedJpeg;
  const std::size_t needed = (4096 * 2048) / kJpegPixelsPerFileByte;
  // Kept in a variable because its length also appears in the message expected below.
  const auto tiny_huge = resized(20000, 20000, 0);
  JpegWriteOptions many;
  many.width = 24;
  many.height = 24;
  many.input = JCS_GRAYSCALE;
  many.progressive = true;
  many.scans.push_back({1, {0, 0, 0, 0}, 0, 0, 0, 0});
  for (int k = 1; k < 64; ++k) many.scans.push_back({1, {0, 0, 0, 0}, k, k, 0, 1});
  for (int k = 1; k < 64; ++k) many.scans.push_back({1, {0, 0, 0, 0}, k, k, 1, 0});
  using Case = testing::RefusalCase;
  // Each case ends with pieces of text that the refusal must contain: the claimed size with the
  // limit or the file length, or the words of libjpeg. Files that do not start with FF D8 expect
  // kNone and no text, even when the first byte matches.
  const Case cases[] = {
      {"only the start marker",
       ByteBuilder().Bytes({0xFF, 0xD8}).bytes(),
       picture::LoadProblem::kDamaged,
       {"start marker"}},
      {"garbage after FF D8",
       ByteBuilder().Bytes({0xFF, 0xD8}).Text("this is no picture at all").bytes(),
       picture::LoadProblem::kDamaged,
       {"libjpeg: "}},
      {"tables only, cut before the frame",
       std::vector<std::uint8_t>(small.begin(), small.begin() + pagebits::testing::FindJpegMarker(small, 0xC0)),
       picture::LoadProblem::kDamaged,
       {"libjpeg: "}},
      {"65500 x 65500", resized(65500, 65500, 0), picture::LoadProblem::kTooLarge, {"65500 x 65500", "32767"}},
      {"32768 wide", resized(32768, 8, 0), picture::LoadProblem::kTooLarge, {"32768 x 8", "32767"}},
      {"9 x 32768", resized(9, 32768, 0), picture::LoadProblem::kTooLarge, {"9 x 32768", "32767"}},
      {"20000 x 20000 in a tiny file",
       tiny_huge,
       picture::LoadProblem::kTooLarge,
       {"20000 x 20000", std::to_string(tiny_huge.size()) + " bytes"}},
      {"4096 x 2048 with a byte less than it needs",
       resized(4096, 2048, needed - 1),
       picture::LoadProblem::kTooLarge,
       {"4096 x 2048", std::to_string(needed - 1) + " bytes"}},
      {"127 scans", WriteJpeg(many, Pattern), picture::LoadProblem::kDamaged, {"more than 100 scans"}},
      {"a PNG file",
       ByteBuilder().Bytes({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}).Fill(64).bytes(),
       picture::LoadProblem::kNone,
       {}},
      {"FF D9 at the start", ByteBuilder().Bytes({0xFF, 0xD9}).Fill(64).bytes(), picture::LoadProblem::kNone, {}},
  };
  ::testing::internal::CaptureStderr();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The refusal comes before any pixel is decoded, so the decoding step is left out.
    const DecoderRun run = RunDecoder(Write(c.bytes), /*decode=*/false);
    ExpectRefusal(run, c.problem, c.detail_holds);
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(JpegDecoderTest, WarningsSayWhatALoadSurvivedAndChangeNoPixel) {
  JpegWriteOptions options;
  options.width = 96;
  options.height = 96;
  const auto whole = WriteJpeg(options, Pattern);
  JpegWriteOptions progressive_options = options;
  progressive_options.progressive = true;
  const auto progressive = WriteJpeg(progressive_options, Pattern);
  auto cut = [](const std::vector<std::uint8_t>& bytes, std::size_t length) {
    return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(length));
  };
  // Without its last marker RST1, libjpeg loses a band and says so.
  JpegWriteOptions restart_options;
  restart_options.width = 64;
  restart_options.height = 64;
  restart_options.restart_rows = 1;
  std::vector<std::uint8_t> lost_marker = WriteJpeg(restart_options, Pattern);
  const std::size_t rst1 = pagebits::testing::FindJpegMarker(lost_marker, 0xD1);
  ASSERT_GT(rst1, 0u);
  lost_marker.erase(lost_marker.begin() + static_cast<long>(rst1), lost_marker.begin() + static_cast<long>(rst1) + 2);
  // A broken table after the last row.
  std::vector<std::uint8_t> bad_table = whole;
  // The same damage as in the test of library errors: a table with index 15 between the last row
  // and the end marker.
  bad_table.insert(bad_table.end() - 2, {0xFF, 0xDB, 0x00, 0x43, 0x0F});
  bad_table.insert(bad_table.end() - 2, 64, 1);

  // A text that ends in '*' stands for any text that starts with the rest.
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::vector<std::string> warnings;
  };
  // Warnings are expected in this order. Cutting 2 bytes removes just the end marker, which must
  // be told apart from a loss of pixels. In the texts from libjpeg the '*' stands where it prints
  // a byte count.
  const Case cases[] = {
      {"whole", whole, {}},
      {"baseline cut half way", cut(whole, whole.size() / 2),
       {"the JPEG data end early; the rest of the picture is grey"}},
      {"progressive cut half way", cut(progressive, progressive.size() / 2),
       {"the JPEG data end early; the picture shows only the scans before the end"}},
      {"only the end marker missing", cut(whole, whole.size() - 2),
       {"the JPEG data end early, before their end marker"}},
      // libjpeg skips to the next restart marker, finds RST2 where RST1 should be,
      // and runs out of data for the band it lost.
      {"a restart marker lost", lost_marker,
       {"libjpeg: Corrupt JPEG data: * extraneous bytes before marker 0xd2",
        "libjpeg: Corrupt JPEG data: found marker 0xd2 instead of RST1",
        "libjpeg: Corrupt JPEG data: premature end of data segment"}},
  };
  ::testing::internal::CaptureStderr();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DecoderRun run = RunDecoder(Write(c.bytes));
    ASSERT_EQ(run.accepted, 1);
    EXPECT_EQ(run.problem, picture::LoadProblem::kNone);
    // The counts must agree before the loop indexes both lists. It also means that an unexpected
    // warning fails the case, as for the whole file, which must give none.
    ASSERT_EQ(run.warnings.size(), c.warnings.size()) << (run.warnings.empty() ? "" : run.warnings[0]);
    for (std::size_t i = 0; i < c.warnings.size(); ++i) {
      EXPECT_TRUE(MatchesPattern(run.warnings[i], c.warnings[i])) << run.warnings[i];
    }
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

  // What the warnings describe: the band lost to the cut is mid-grey (the
  // level shift of blocks without coefficients), and a file that lacks only
  // its end marker gives every pixel libjpeg gives for the whole file.
  const DecoderRun half = RunDecoder(Write(cut(whole, whole.size() / 2)));
  // Row 95 is the last one and so lies farthest behind the cut; all its 3 * 96 = 288 bytes are
  // checked.
  for (int i = 0; i < 3 * 96; ++i) ASSERT_EQ(half.picture->Row(95)[i], 128) << i;
  const DecoderRun no_end = RunDecoder(Write(cut(whole, whole.size() - 2)));
  EXPECT_EQ(CountDifferences(*no_end.picture, ReferenceDecode(whole), 0, 96), 0);

  // libjpeg's error after the last row: the picture is whole, the load is warned.
  const DecoderRun late = RunDecoder(Write(bad_table));
  ASSERT_EQ(late.accepted, 1);
  EXPECT_EQ(late.decoded, 0);
  ASSERT_EQ(late.warnings.size(), 1u);
  // rfind with position 0 tests whether the text starts this way; what follows the bracket is not
  // compared. The load counts as accepted although decoding returned 0, and the rows are all
  // there.
  EXPECT_EQ(late.warnings[0].rfind("libjpeg stopped after the last row (", 0), 0u) << late.warnings[0];
  EXPECT_EQ(CountDifferences(*late.picture, ReferenceDecode(whole), 0, 96), 0);
}

TEST(JpegDecoderRegistration, RegistersOnce) {
  DecoderRegistry registry;
  RegisterJpegDecoder(registry);
  RegisterJpegDecoder(registry);
  ASSERT_EQ(registry.decoders().size(), 1u);
  // The addresses are compared, so JpegDecoder() has to return the same object on each call. The
  // second registration must neither add an entry nor replace the first by another object.
  EXPECT_EQ(registry.decoders()[0], &JpegDecoder());
}

}  // namespace
}  // namespace pagebits::readers
