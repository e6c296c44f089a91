/*
 * Builds small GIF files in memory, decodes them and compares the frames that come back with
 * canvases worked out by hand. A test describes its images with GifFrame and GifAnimation,
 * WriteGif turns them into bytes, and Decode passes those to DecodeGif with a memory budget. The
 * pictures are then spelled as letters by Letters and FrameLetters, or checked against a formula
 * by FirstWrong. Tests of damage and sizes first patch, cut or extend the bytes, often at offsets
 * that WriteGif returns. A frame's picture covers the whole screen as it stands once that frame is
 * drawn, so expected canvases build on one another.
 */
#include "readers/gif_decoder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "readers/format_signature.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/byte_builder.h"
#include "tests/support/gif_writer.h"

namespace pagebits::readers {
namespace {

using testing::GifAnimation;
using testing::GifFrame;
using testing::WriteGif;
using testing::WrittenGif;
using picture::LoadProblem;
using Bgra = std::array<int, 4>;

// 64 MiB, roomy enough that tests not concerned with the budget stay clear of it: the biggest
// screen decoded with it, 2048 x 2048, takes 16 MiB a frame.
constexpr std::uint64_t kBudget = std::uint64_t{64} << 20;
constexpr Bgra kClear = {0, 0, 0, 0};

// Reads four bytes a pixel in the order blue, green, red, alpha. Nothing is checked here, so the
// picture must be 32-bit and x and y must lie inside it.
Bgra PixelAt(const picture::Picture& picture, int x, int y) {
  const std::uint8_t* p = picture.Row(y) + x * 4;
  return {p[0], p[1], p[2], p[3]};
}

// The budget is in bytes and covers the canvases of the whole file, as the budget test below works
// out; tests of limits pass their own.
GifDecodeResult Decode(const std::vector<std::uint8_t>& bytes, std::uint64_t budget = kBudget) {
  return DecodeGif(std::span<const std::uint8_t>(bytes.data(), bytes.size()), budget);
}

// "x,y: got b,g,r,a" for the first pixel that differs from `expected`, or "".
std::string FirstWrong(const picture::Picture& picture, const std::function<Bgra(int, int)>& expected) {
  // Rows from the top, then pixels from the left, stopping at the first difference, so that a
  // wrong 257 x 33 picture gives one short message and not thousands.
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const Bgra got = PixelAt(picture, x, y);
      if (got != expected(x, y))
        return std::to_string(x) + "," + std::to_string(y) + ": got " + std::to_string(got[0]) + "," +
               std::to_string(got[1]) + "," + std::to_string(got[2]) + "," + std::to_string(got[3]);
    }
  return "";
}

// A four-colour table and the letters the canvas pictures below use for it:
// K black, R red, G green, B blue; '.' is a transparent pixel.
const std::vector<GifColorType> kTable = {{0, 0, 0}, {200, 10, 20}, {30, 180, 40}, {50, 60, 170}};

// These are the kTable colours with red and blue swapped to match PixelAt: entry {200, 10, 20}
// reads back as {20, 10, 200, 255}. A change to kTable has to be made here as well.
Bgra Letter(char c) {
  switch (c) {
    case 'K': return {0, 0, 0, 255};
    case 'R': return {20, 10, 200, 255};
    case 'G': return {40, 180, 30, 255};
    case 'B': return {170, 60, 50, 255};
    // Any other character also means clear, so a mistyped letter in an expected colour is taken
    // for a transparent pixel.
    default: return kClear;
  }
}

// The picture as rows of letters, "/" between rows; '?' for a colour that has none.
std::string Letters(const picture::Picture& picture) {
  std::string out;
  for (int y = 0; y < picture.height(); ++y) {
    // The separator goes before each row but the first, so a 4 x 3 canvas becomes 14 characters
    // with no slash at the end.
    if (y > 0) out += '/';
    for (int x = 0; x < picture.width(); ++x) {
      char letter = '?';
      // Tries the five letters against all four bytes. Their values differ from one another, so at
      // most one fits, and a pixel that fits none keeps the '?', which matches no expected canvas.
      for (char c : std::string("KRGB.")) {
        if (Letter(c) == PixelAt(picture, x, y)) letter = c;
      }
      out += letter;
    }
  }
  return out;
}

// One string a frame, in file order. Comparing the whole vector therefore checks the number of
// frames together with their pixels.
std::vector<std::string> FrameLetters(const GifDecodeResult& result) {
  std::vector<std::string> out;
  for (const AnimationFrame& frame : result.frames) out.push_back(Letters(*frame.picture));
  return out;
}

// ---------------------------------------------------------------------------
// The signature.

TEST(GifSignatureTest, OnlyTheTwoVersionsCount) {
  struct Case {
    std::string bytes;
    bool gif;
  };
  // The near misses differ from a real signature in one digit, in length or in letter case, so a
  // looser comparison would let one of them through.
  const Case cases[] = {{"GIF87a", true},   {"GIF89a....", true}, {"GIF88a", false}, {"GIF8", false},
                        {"gif89a", false},  {"", false},          {"\x89PNG\r\n\x1a\n", false}};
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> bytes(c.bytes.begin(), c.bytes.end());
    EXPECT_EQ(LooksLikeGif(bytes), c.gif) << c.bytes;
    const GifDecodeResult result = Decode(bytes);
    // The accepted entries are hardly more than a signature, so decoding them fails for another
    // reason; the status is compared just for bytes that are not a GIF at all.
    if (!c.gif) {
      EXPECT_EQ(result.status.problem, LoadProblem::kUnknownFormat) << c.bytes;
      EXPECT_TRUE(result.frames.empty());
    }
  }
}

// ---------------------------------------------------------------------------
// One picture.

TEST(GifDecoderTest, SingleFrameWithGlobalTableAtOddSizes) {
  struct Size {
    int w, h;
    bool gif89;
  };
  for (const Size s : {Size{1, 1, true}, Size{7, 3, false}, Size{9, 5, true}, Size{257, 33, false}}) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    // Neighbours always differ: a step right adds 3 and a step down adds 5, neither a multiple of
    // 4. Row 0 runs 0, 3, 2, 1 and row 1 starts at 1, so a picture shifted by one pixel is caught.
    auto index = [](int x, int y) { return static_cast<std::uint8_t>((x * 3 + y * 5) % 4); };
    GifFrame frame = GifFrame::Filled(0, 0, s.w, s.h, 0);
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x) frame.indices[static_cast<std::size_t>(y) * s.w + x] = index(x, y);
    GifAnimation gif{s.w, s.h, kTable, {frame}, s.gif89};
    const WrittenGif file = WriteGif(gif);
    // Stops here if the writer failed, so that its failure is not mistaken for one of the decoder.
    ASSERT_FALSE(file.bytes.empty());

    const GifDecodeResult result = Decode(file.bytes);
    ASSERT_EQ(result.status.problem, LoadProblem::kNone) << result.status.detail;
    ASSERT_EQ(result.frames.size(), 1u);
    EXPECT_TRUE(result.status.warnings.empty());
    const picture::Picture& picture = *result.frames[0].picture;
    EXPECT_EQ(picture.width(), s.w);
    EXPECT_EQ(picture.height(), s.h);
    EXPECT_EQ(picture.bits_per_pixel(), 32);
    EXPECT_EQ(result.frames[0].delay_ms, 0);
    // The string lists the letters in the order of kTable, which turns an index straight into the
    // colour expected for it.
    EXPECT_EQ(FirstWrong(picture, [&](int x, int y) { return Letter("KRGB"[index(x, y)]); }), "");
  }
}

TEST(GifDecoderTest, IndicesPastTheTableAreOpaqueBlack) {
  // giflib writes codes of at least 2 bits, so a two-colour table can be
  // followed by the indices 2 and 3.
  GifFrame frame = GifFrame::Filled(0, 0, 4, 1, 0);
  frame.indices = {0, 1, 2, 3};
  const WrittenGif file = WriteGif({4, 1, {{200, 10, 20}, {30, 180, 40}}, {frame}});
  const GifDecodeResult result = Decode(file.bytes);
  ASSERT_EQ(result.status.problem, LoadProblem::kNone) << result.status.detail;
  // K has alpha 255, so this tells black from a pixel left clear, which would read as '.'.
  EXPECT_EQ(Letters(*result.frames[0].picture), "RGKK");
}

// ---------------------------------------------------------------------------
// Tables and transparency across frames.

TEST(GifDecoderTest, LocalTableServesOnlyItsOwnFrame) {
  const std::vector<GifColorType> local = {{50, 60, 170}, {30, 180, 40}};  // B, G
  GifFrame first = GifFrame::Filled(0, 0, 3, 2, 1);
  // Covers the right two columns. Local indices 0, 1 / 1, 0 are B, G / G, B, which turns RRR/RRR
  // into RBG/RGB.
  GifFrame second = GifFrame::Filled(1, 0, 2, 2, 0);
  second.local_table = local;
  second.indices = {0, 1, 1, 0};
  // Index 2 is green in the global table but lies past the end of the two-colour local one, so a
  // local table still in force would give black here and not G.
  GifFrame third = GifFrame::Filled(0, 1, 1, 1, 2);
  const WrittenGif file = WriteGif({3, 2, kTable, {first, second, third}});
  const GifDecodeResult result = Decode(file.bytes);
  ASSERT_EQ(result.status.problem, LoadProblem::kNone) << result.status.detail;
  EXPECT_EQ(FrameLetters(result), (std::vector<std::string>{"RRR/RRR", "RBG/RGB", "RBG/GGB"}));
}

TEST(GifDecoderTest, LocalTableWithoutGlobalTable) {
  GifFrame frame = GifFrame::Filled(0, 0, 2, 1, 0);
  frame.local_table = {{30, 180, 40}, {200, 10, 20}};
  // Red is index 1 and green index 0 in this table, the reverse of the order in which the pixels
  // show them.
  frame.indices = {1, 0};
  const GifDecodeResult result = Decode(WriteGif({2, 1, {}, {frame}}).bytes);
  ASSERT_EQ(result.status.problem, LoadProblem::kNone) << result.status.detail;
  EXPECT_EQ(Letters(*result.frames[0].picture), "RG");
}

TEST(GifDecoderTest, TransparentIndexLeavesTheCanvasAndCountsForItsFrameOnly) {
  GifFrame first = GifFrame::Filled(0, 0, 3, 2, 1);
  first.indices = {1, 3, 1, 3, 1, 3};
  first.Control(1, 0, 3);  // B is transparent here: those pixels stay clear
  GifFrame second = GifFrame::Filled(0, 0, 3, 2, 2);
  // Worked through on R.R/.R.: the three pixels of index 2 turn green, and those of index 0 keep
  // what was there, giving G.R/.GG. A pixel that was clear stays clear, and the red one at the top
  // right survives.
  second.indices = {2, 0, 0, 0, 2, 2};
  second.Control(1, 0, 0);  // K is transparent: the canvas shows through
  GifFrame third = GifFrame::Filled(1, 0, 1, 1, 0);  // no control block: K is a colour again
  const GifDecodeResult result = Decode(WriteGif({3, 2, kTable, {first, second, third}}).bytes);
  ASSERT_EQ(result.status.problem, LoadProblem::kNone) << result.status.detail;
  EXPECT_EQ(FrameLetters(result), (std::vector<std::string>{"R.R/.R.", "G.R/.GG", "GKR/.GG"}));
  // A transparent pixel is all four bytes 0, not a colour with alpha 0.
  EXPECT_EQ(PixelAt(*result.frames[0].picture, 1, 0), kClear);
}

// ---------------------------------------------------------------------------
// Disposal: each frame as a rectangle of one colour on a 4 x 3 screen, and
// the canvases a viewer shows, worked out by hand.

struct Patch {
  // The rectangle is in screen coordinates and may reach past the screen's edge, as one case does
  // on purpose.
  int left, top, width, height;
  char colour;
  // The number stored in the frame's control block: 0 to 3 are the defined methods, and 4 to 7 fit
  // the field but have no meaning.
  int disposal;
};

// One canvas for each patch, taken while that frame is on show. Disposal happens before the next
// frame is drawn, so the method of one patch is first seen in the canvas of the patch after it,
// and the last patch's method is not seen at all.
struct DisposalCase {
  const char* name;
  std::vector<Patch> patches;
  std::vector<std::string> canvases;
};

// The position in the string is the index in kTable. A letter that is not there gives npos, cut
// down to 255 and so past the table; patches must keep to K, R, G and B.
std::uint8_t IndexOf(char colour) { return static_cast<std::uint8_t>(std::string("KRGB").find(colour)); }

TEST(GifDecoderTest, DisposalMethods) {
  // The case "previous after background", step by step: GGRR on the top row is cleared to ..RR,
  // the blue patch makes .BBR, and restoring brings back ..RR, the canvas after the clearing and
  // not the one before it. Clearing gives transparent pixels, not a colour from the table.
  const DisposalCase cases[] = {
      {"no method keeps",
       {{0, 0, 4, 3, 'R', 1}, {1, 0, 2, 2, 'G', 0}, {0, 2, 1, 1, 'B', 0}},
       {"RRRR/RRRR/RRRR", "RGGR/RGGR/RRRR", "RGGR/RGGR/BRRR"}},
      {"do not dispose keeps",
       {{0, 0, 4, 3, 'R', 1}, {1, 0, 2, 2, 'G', 1}, {0, 2, 1, 1, 'B', 1}},
       {"RRRR/RRRR/RRRR", "RGGR/RGGR/RRRR", "RGGR/RGGR/BRRR"}},
      {"background clears the rectangle",
       {{0, 0, 4, 3, 'R', 1}, {1, 0, 2, 2, 'G', 2}, {0, 2, 1, 1, 'B', 0}},
       {"RRRR/RRRR/RRRR", "RGGR/RGGR/RRRR", "R..R/R..R/BRRR"}},
      {"previous restores the canvas before the frame",
       {{0, 0, 4, 3, 'R', 1}, {1, 0, 2, 2, 'G', 3}, {0, 2, 1, 1, 'B', 0}},
       {"RRRR/RRRR/RRRR", "RGGR/RGGR/RRRR", "RRRR/RRRR/BRRR"}},
      {"previous twice in a row",
       {{0, 0, 4, 3, 'R', 1}, {1, 0, 2, 2, 'G', 3}, {2, 1, 2, 2, 'B', 3}, {0, 0, 1, 1, 'G', 0}},
       {"RRRR/RRRR/RRRR", "RGGR/RGGR/RRRR", "RRRR/RRBB/RRBB", "GRRR/RRRR/RRRR"}},
      {"previous after background",
       {{0, 0, 4, 3, 'R', 1}, {0, 0, 2, 1, 'G', 2}, {1, 0, 2, 2, 'B', 3}, {3, 2, 1, 1, 'K', 0}},
       {"RRRR/RRRR/RRRR", "GGRR/RRRR/RRRR", ".BBR/RBBR/RRRR", "..RR/RRRR/RRRK"}},
      {"background on the first frame",
       {{0, 0, 2, 2, 'R', 2}, {3, 2, 1, 1, 'G', 0}},
       {"RR../RR../....", "..../..../...G"}},
      {"previous on the first frame restores transparency",
       {{1, 1, 2, 2, 'R', 3}, {0, 0, 1, 1, 'G', 0}},
       {"..../.RR./.RR.", "G.../..../...."}},
      {"background clipped to the screen",
       {{3, 2, 3, 3, 'R', 2}, {0, 0, 1, 1, 'G', 0}},
       {"..../..../...R", "G.../..../...."}},
      {"undefined methods keep",
       {{0, 0, 4, 3, 'R', 5}, {1, 1, 1, 1, 'G', 7}, {0, 0, 1, 1, 'B', 4}},
       {"RRRR/RRRR/RRRR", "RRRR/RGRR/RRRR", "BRRR/RGRR/RRRR"}},
  };
  for (const DisposalCase& c : cases) {
    SCOPED_TRACE(c.name);
    GifAnimation gif{4, 3, kTable, {}};
    for (const Patch& p : c.patches)
      gif.frames.push_back(
          GifFrame::Filled(p.left, p.top, p.width, p.height, IndexOf(p.colour)).Control(p.disposal, 0));
    const GifDecodeResult result = Decode(WriteGif(gif).bytes);
    ASSERT_EQ(result.status.problem, LoadProblem::kNone) << result.status.detail;
    EXPECT_EQ(FrameLetters(result), c.canvases);
  }
}

TEST(GifDecoderTest, FramesAreSeparatePictures) {
  const GifDecodeResult result =
      Decode(WriteGif({2, 1, kTable, {GifFrame::Filled(0, 0, 2, 1, 1), GifFrame::Filled(1, 0, 1, 1, 2)}}).bytes);
  ASSERT_EQ(result.frames.size(), 2u);
  // Separate memory means that drawing the second frame cannot change the first, which must still
  // read RR below.
  EXPECT_NE(result.frames[0].picture->bits(), result.frames[1].picture->bits());
  EXPECT_EQ(FrameLetters(result), (std::vector<std::string>{"RR", "RG"}));
}

// ---------------------------------------------------------------------------
// Interlacing.

TEST(GifDecoderTest, InterlacedRowsLandInTheirPlaces) {
  struct Size {
    int w, h, left, top, screen_w, screen_h;
  };
  // Height 1 has rows for the first pass alone, and height 3 has none for the second. Heights 9,
  // 17 and 33 put their last row in the first pass. The 3 x 9 image sits at an offset on a larger
  // screen, so image rows and screen rows differ.
  const Size sizes[] = {{1, 1, 0, 0, 1, 1}, {7, 3, 0, 0, 7, 3},   {9, 5, 0, 0, 9, 5},
                        {3, 9, 1, 2, 5, 12}, {257, 33, 0, 0, 257, 33}, {2, 17, 0, 0, 2, 17}};
  for (const Size& s : sizes) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    auto index = [](int x, int y) { return static_cast<std::uint8_t>((y * 7 + x) % 4); };
    GifFrame frame = GifFrame::Filled(s.left, s.top, s.w, s.h, 0);
    // The indices are filled in from the top row down; putting them into interlaced order is left
    // to the writer. The next test does without that help.
    frame.interlaced = true;
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x) frame.indices[static_cast<std::size_t>(y) * s.w + x] = index(x, y);
    const GifDecodeResult result = Decode(WriteGif({s.screen_w, s.screen_h, kTable, {frame}}).bytes);
    ASSERT_EQ(result.status.problem, LoadProblem::kNone) << result.status.detail;
    EXPECT_EQ(FirstWrong(*result.frames[0].picture, [&](int x, int y) {
                // Turns screen coordinates into image coordinates. For the 3 x 9 image at (1, 2),
                // screen pixel (1, 2) is image pixel (0, 0), while rows 0, 1 and 11 and columns 0
                // and 4 must stay clear.
                const int ix = x - s.left, iy = y - s.top;
                if (ix < 0 || iy < 0 || ix >= s.w || iy >= s.h) return kClear;
                return Letter("KRGB"[index(ix, iy)]);
              }),
              "");
  }
}

TEST(GifDecoderTest, InterlaceFlagReordersStoredRows) {
  // Rows stored plainly in the order an interlaced 1 x 9 image keeps them
  // (0, 8, 4, 2, 6, 1, 3, 5, 7), then the descriptor's interlace bit set.
  const std::uint8_t by_row[9] = {1, 2, 3, 0, 1, 2, 3, 0, 2};
  const int stored_order[9] = {0, 8, 4, 2, 6, 1, 3, 5, 7};
  GifFrame frame = GifFrame::Filled(0, 0, 1, 9, 0);
  // Slot i gets the row that belongs there in the file: slot 1 holds row 8, whose value is 2. Row
  // 8 breaks the repeating pattern so that it cannot be confused with rows 0 and 4.
  for (int i = 0; i < 9; ++i) frame.indices[static_cast<std::size_t>(i)] = by_row[stored_order[i]];
  WrittenGif file = WriteGif({1, 9, kTable, {frame}});
  // The flags byte follows the separator and four 16-bit numbers: 1 + 4 * 2 = 9. Setting the bit
  // leaves the stored rows as they are, so the decoder alone has to put them in place.
  file.bytes[file.descriptors[0] + 9] |= 0x40;
  const GifDecodeResult result = Decode(file.bytes);
  ASSERT_EQ(result.status.problem, LoadProblem::kNone) << result.status.detail;
  EXPECT_EQ(Letters(*result.frames[0].picture), "R/G/B/K/R/G/B/K/G");
}

// ---------------------------------------------------------------------------
// Offsets and clipping.

TEST(GifDecoderTest, ImagesAreClippedToTheScreen) {
  struct Case {
    const char* name;
    int left, top, width, height;
    std::string canvas;
  };
  // Columns cut off on the right must still be read past. In the 7 x 6 case row 0 has two such
  // pixels, the first of them R; if they were not skipped, row 1 would start with that R and not
  // with its own B. Images wholly outside still count as frames, with an untouched canvas.
  const Case cases[] = {
      {"inside", 1, 1, 2, 2, "...../.GB../.BR../....."},
      {"past the right and bottom", 3, 2, 4, 3, "...../...../...GB/...BR"},
      {"wholly right of the screen", 5, 0, 2, 2, "...../...../...../....."},
      {"wholly below the screen", 0, 4, 2, 2, "...../...../...../....."},
      {"far outside", 65000, 65000, 3, 3, "...../...../...../....."},
      {"wider and taller than the screen", 0, 0, 7, 6, "GBRGB/BRGBR/RGBRG/GBRGB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GifFrame frame = GifFrame::Filled(c.left, c.top, c.width, c.height, 0);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        frame.indices[static_cast<std::size_t>(y) * c.width + x] = static_cast<std::uint8_t>(1 + (x + y + 1) % 3);
    const GifDecodeResult result = Decode(WriteGif({5, 4, kTable, {frame}}).bytes);
    ASSERT_EQ(result.status.problem, LoadProblem::kNone) << result.status.detail;
    EXPECT_EQ(Letters(*result.frames[0].picture), c.canvas);
  }
}

TEST(GifDecoderTest, ImageWithoutPixelsIsAFrameThatChangesNothing) {
  WrittenGif file = WriteGif({2, 2, kTable, {GifFrame::Filled(0, 0, 1, 2, 1), GifFrame::Filled(1, 1, 1, 1, 2)}});
  // A 0 x 1 image with a sub-block of data, between the two frames.
  testing::ByteBuilder empty;
  // In order: separator, left 1, top 0, width 0, height 1, flags, minimum code size, a sub-block
  // of two bytes, and the zero that ends the data.
  empty.U8(0x2C).U16(1).U16(0).U16(0).U16(1).U8(0).U8(2).U8(2).U8(0x4C).U8(0x01).U8(0);
  // Inserting here makes it the second image of the file. The offsets recorded for later parts no
  // longer hold afterwards.
  file.bytes.insert(file.bytes.begin() + static_cast<std::ptrdiff_t>(file.frame_ends[0]), empty.bytes().begin(),
                    empty.bytes().end());
  const GifDecodeResult result = Decode(file.bytes);
  ASSERT_EQ(result.status.problem, LoadProblem::kNone) << result.status.detail;
  EXPECT_TRUE(result.status.warnings.empty());
  // The empty image still takes a place in the list and repeats the canvas before it.
  EXPECT_EQ(FrameLetters(result), (std::vector<std::string>{"R./R.", "R./R.", "R./RG"}));
}

// ---------------------------------------------------------------------------
// Delays.

TEST(GifDecoderTest, DelaysAreHundredthsTimesTen) {
  // 65535 is the largest delay the 16-bit field holds; as milliseconds it is 655350, which no
  // longer fits in 16 bits.
  const int delays[] = {0, 1, 7, 100, 65535};
  GifAnimation gif{2, 2, kTable, {}};
  for (int delay : delays) gif.frames.push_back(GifFrame::Filled(0, 0, 1, 1, 1).Control(0, delay));
  gif.frames.push_back(GifFrame::Filled(0, 0, 1, 1, 2));  // no control block
  const GifDecodeResult result = Decode(WriteGif(gif).bytes);
  ASSERT_EQ(result.status.problem, LoadProblem::kNone) << result.status.detail;
  std::vector<int> got;
  for (const AnimationFrame& frame : result.frames) got.push_back(frame.delay_ms);
  EXPECT_EQ(got, (std::vector<int>{0, 10, 70, 1000, 655350, 0}));
}

TEST(GifDecoderTest, AControlBlockGovernsTheNextImageOnly) {
  GifAnimation gif{1, 1, kTable, {GifFrame::Filled(0, 0, 1, 1, 1).Control(0, 25), GifFrame::Filled(0, 0, 1, 1, 2)}};
  const GifDecodeResult result = Decode(WriteGif(gif).bytes);
  ASSERT_EQ(result.frames.size(), 2u);
  EXPECT_EQ(result.frames[0].delay_ms, 250);
  // The second image has no control block, so its delay is 0 and not the 250 of the image before
  // it.
  EXPECT_EQ(result.frames[1].delay_ms, 0);
}

// ---------------------------------------------------------------------------
// Damaged files keep the frames before the damage.

struct ThreeFrames {
  WrittenGif file;
  // The canvas after each frame: two red pixels, then a green one beside them, then a blue bottom
  // row. Every frame adds to the picture, so a missing or extra one is noticed.
  std::vector<std::string> canvases = {"RR./...", "RRG/...", "RRG/BBB"};
  ThreeFrames() {
    GifFrame third = GifFrame::Filled(0, 1, 3, 1, 3);
    // Delays of 5, 6 and 7 hundredths come back as 50, 60 and 70 ms, which lets a test tell which
    // frame was the last one kept.
    file = WriteGif({3, 2, kTable,
                     {GifFrame::Filled(0, 0, 2, 1, 1).Control(1, 5), GifFrame::Filled(2, 0, 1, 1, 2).Control(1, 6),
                      third.Control(1, 7)}});
  }
};

TEST(GifDecoderTest, CutFilesKeepTheWholeFramesBeforeTheCut) {
  const ThreeFrames gif;
  const std::vector<std::uint8_t>& whole = gif.file.bytes;
  struct Case {
    const char* name;
    std::size_t length;
    std::size_t frames;
    const char* warning;  // found in the warning
  };
  // The second number in the warning counts images begun, not control blocks: a cut in frame 3's
  // control block still says "of 2", while a cut in its descriptor says "of 3". Losing just the
  // trailer costs no frame but still earns a warning.
  const Case cases[] = {
      {"after frame 2", gif.file.frame_ends[1], 2, "data end after frame 2 of 2"},
      {"inside frame 3's control block", gif.file.frame_starts[2] + 3, 2, "data end after frame 2 of 2"},
      {"inside frame 3's descriptor", gif.file.descriptors[2] + 4, 2, "data end after frame 2 of 3"},
      {"inside frame 3's data", gif.file.frame_ends[2] - 2, 2, "data end after frame 2 of 3"},
      {"without the trailer", whole.size() - 1, 3, "data end after frame 3 of 3, before the trailer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(c.length));
    const GifDecodeResult result = Decode(cut);
    ASSERT_EQ(result.status.problem, LoadProblem::kNone) << result.status.detail;
    const auto kept = static_cast<std::ptrdiff_t>(c.frames);
    EXPECT_EQ(FrameLetters(result), std::vector<std::string>(gif.canvases.begin(), gif.canvases.begin() + kept));
    ASSERT_EQ(result.status.warnings.size(), 1u);
    EXPECT_NE(result.status.warnings[0].find(c.warning), std::string::npos) << result.status.warnings[0];
    // With two frames kept the last delay is 50 + 10 = 60, with three it is 70, so the kept frames
    // also keep their own control blocks.
    EXPECT_EQ(result.frames.back().delay_ms, 50 + 10 * static_cast<int>(c.frames - 1));
  }
}

TEST(GifDecoderTest, FilesCutBeforeTheFirstWholeFrameAreDamaged) {
  const ThreeFrames gif;
  // The cuts fall after the signature, after the screen size, one byte short of the 13-byte
  // header, before the first frame, inside its descriptor and just before the byte that ends its
  // data. With no whole frame to show, the result is a failure and not a warning.
  const std::size_t lengths[] = {6, 10, 12, gif.file.frame_starts[0], gif.file.descriptors[0] + 3,
                                 gif.file.frame_ends[0] - 1};
  for (std::size_t length : lengths) {
    SCOPED_TRACE(length);
    const std::vector<std::uint8_t> cut(gif.file.bytes.begin(),
                                        gif.file.bytes.begin() + static_cast<std::ptrdiff_t>(length));
    const GifDecodeResult result = Decode(cut);
    EXPECT_EQ(result.status.problem, LoadProblem::kDamaged);
    EXPECT_TRUE(result.frames.empty());
    EXPECT_FALSE(result.status.detail.empty());
  }
}

TEST(GifDecoderTest, ABlockOfNoKnownKindEndsTheFrames) {
  ThreeFrames gif;
  // Overwrites the byte that opens frame 3, right where frame 2 ends. A block of unknown kind has
  // no known length, so nothing after it can be found, and the two finished frames are kept.
  gif.file.bytes[gif.file.frame_ends[1]] = 0x99;
  const GifDecodeResult result = Decode(gif.file.bytes);
  ASSERT_EQ(result.status.problem, LoadProblem::kNone) << result.status.detail;
  EXPECT_EQ(result.frames.size(), 2u);
  ASSERT_EQ(result.status.warnings.size(), 1u);
  EXPECT_NE(result.status.warnings[0].find("damaged after frame 2 of 2"), std::string::npos) << result.status.warnings[0];
}

TEST(GifDecoderTest, AnImageClaimingAHugeSizeFailsOnItsData) {
  // A 65535 x 65535 image with one sub-block of data, after a whole frame.
  WrittenGif file = WriteGif({2, 2, kTable, {GifFrame::Filled(0, 0, 2, 2, 1)}});
  testing::ByteBuilder huge;
  // 65535 * 65535 is 4294836225 pixels, so setting aside even one byte for each before reading the
  // data would take almost 4 GiB. The screen stays 2 x 2, which means its size cannot be the
  // reason for stopping.
  huge.U8(0x2C).U16(0).U16(0).U16(0xFFFF).U16(0xFFFF).U8(0).U8(2).U8(2).U8(0x4C).U8(0x01).U8(0);
  file.bytes.insert(file.bytes.begin() + static_cast<std::ptrdiff_t>(file.frame_ends[0]), huge.bytes().begin(),
                    huge.bytes().end());
  const GifDecodeResult result = Decode(file.bytes);
  ASSERT_EQ(result.status.problem, LoadProblem::kNone) << result.status.detail;
  EXPECT_EQ(FrameLetters(result), (std::vector<std::string>{"RR/RR"}));
  EXPECT_EQ(result.status.warnings.size(), 1u);
}

TEST(GifDecoderTest, NothingIsPrinted) {
  ThreeFrames gif;
  std::vector<std::uint8_t> damaged = gif.file.bytes;
  damaged[gif.file.frame_ends[0] - 3] ^= 0xFF;
  // Together with the flipped byte in frame 1, this cuts off the end of frame 3, so the decoder
  // meets bad data and an early end in one file.
  damaged.resize(gif.file.frame_ends[2] - 1);
  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  // The results are dropped on purpose: a whole file, a damaged one and one that stops inside the
  // header must all leave both streams empty. Capture has to start before these calls.
  Decode(gif.file.bytes);
  Decode(damaged);
  Decode({'G', 'I', 'F', '8', '9', 'a', 0, 0});
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// ---------------------------------------------------------------------------
// Sizes.

void SetScreen(std::vector<std::uint8_t>& bytes, int width, int height) {
  // The screen size follows the 6-byte signature as two 16-bit numbers, low byte first: 32767
  // becomes 0xFF, 0x7F. The vector must hold at least 10 bytes, and the rest of the file is left
  // alone.
  bytes[6] = static_cast<std::uint8_t>(width);
  bytes[7] = static_cast<std::uint8_t>(width >> 8);
  bytes[8] = static_cast<std::uint8_t>(height);
  bytes[9] = static_cast<std::uint8_t>(height >> 8);
}

TEST(GifDecoderTest, ScreenSizesOutsideTheLimitsAreRefused) {
  struct Case {
    int width, height;
    LoadProblem status;
    const char* reason;  // found in the reason
  };
  // A side of 0 counts as damage and a side above 32767 as too large. 4096 x 2049 has sides well
  // within the limit and is refused for its area, 8392704 pixels.
  const Case cases[] = {
      {0, 1, LoadProblem::kDamaged, "0 x 1"},
      {3, 0, LoadProblem::kDamaged, "3 x 0"},
      {32768, 1, LoadProblem::kTooLarge, "32768 x 1"},
      {1, 65535, LoadProblem::kTooLarge, "1 x 65535"},
      // A few dozen bytes cannot fill these, whatever the budget.
      {32767, 32767, LoadProblem::kTooLarge, "32767 x 32767"},
      {4096, 2049, LoadProblem::kTooLarge, "4096 x 2049"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    WrittenGif file = WriteGif({2, 2, kTable, {GifFrame::Filled(0, 0, 2, 2, 1)}});
    SetScreen(file.bytes, c.width, c.height);
    // The largest possible budget, so that a refusal cannot come from the budget.
    const GifDecodeResult result = Decode(file.bytes, UINT64_MAX);
    EXPECT_EQ(result.status.problem, c.status);
    EXPECT_TRUE(result.frames.empty());
    EXPECT_NE(result.status.detail.find(c.reason), std::string::npos) << result.status.detail;
  }
}

TEST(GifDecoderTest, LargestSidesAndAnUnfilledScreenUpToTheAllowanceLoad) {
  struct Size {
    int width, height;
  };
  for (const Size s : {Size{32767, 1}, Size{1, 32767}, Size{2048, 2048}}) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    // One green pixel in the corner is all the image data there is; the remainder of the enlarged
    // screen has to come out clear.
    WrittenGif file = WriteGif({2, 2, kTable, {GifFrame::Filled(0, 0, 1, 1, 2)}});
    SetScreen(file.bytes, s.width, s.height);
    const GifDecodeResult result = Decode(file.bytes);
    ASSERT_EQ(result.status.problem, LoadProblem::kNone) << result.status.detail;
    const picture::Picture& picture = *result.frames[0].picture;
    EXPECT_EQ(picture.width(), s.width);
    EXPECT_EQ(picture.height(), s.height);
    EXPECT_EQ(PixelAt(picture, 0, 0), Letter('G'));
    // The far corner shows that the canvas was cleared right to its last pixel.
    EXPECT_EQ(PixelAt(picture, s.width - 1, s.height - 1), kClear);
  }
}

TEST(GifDecoderTest, AllFramesAreHeldAgainstTheBudget) {
  // Three frames of 5 x 4: 3 * 5 * 4 * 4 = 240 bytes; with a frame restored
  // to the canvas before it, one more canvas: 320 bytes.
  struct Case {
    int restore_disposal;
    std::uint64_t budget;
    LoadProblem status;
  };
  // The budget may be met exactly, and one byte less is refused. Frames cost a whole canvas
  // whatever their rectangle: the 1 x 1 image takes 5 * 4 * 4 = 80 bytes like the others.
  const Case cases[] = {{1, 240, LoadProblem::kNone}, {1, 239, LoadProblem::kTooLarge}, {3, 320, LoadProblem::kNone},
                        {3, 319, LoadProblem::kTooLarge}, {1, 0, LoadProblem::kTooLarge}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.restore_disposal) + " " + std::to_string(c.budget));
    GifAnimation gif{5, 4, kTable,
                     {GifFrame::Filled(0, 0, 5, 4, 1), GifFrame::Filled(1, 1, 2, 2, 2).Control(c.restore_disposal, 0),
                      GifFrame::Filled(0, 0, 1, 1, 3)}};
    const GifDecodeResult result = Decode(WriteGif(gif).bytes, c.budget);
    EXPECT_EQ(result.status.problem, c.status) << result.status.detail;
    if (c.status == LoadProblem::kNone) {
      EXPECT_EQ(result.frames.size(), 3u);
    } else {
      // Unlike a damaged file, one over the budget gives back no frames at all, not even those
      // that would have fitted.
      EXPECT_TRUE(result.frames.empty());
      // The amount needed depends on the file and not on the budget, and the message has to name
      // both figures.
      const std::string needed = c.restore_disposal == 3 ? "320" : "240";
      EXPECT_NE(result.status.detail.find(needed + " bytes"), std::string::npos) << result.status.detail;
      EXPECT_NE(result.status.detail.find(std::to_string(c.budget) + " bytes"), std::string::npos) << result.status.detail;
    }
  }
}

}  // namespace
}  // namespace pagebits::readers
