#include "steps/fit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "picture/image_store.h"
#include "resample/resample.h"
#include "tests/support/picture_fill.h"

namespace pagebits::steps {
namespace {

using picture::MakeColour;
using testing::Bgra;
using testing::MakePicture;
using testing::PixelAt;

std::string Name(int w, int h, int dw, int dh) {
  return std::to_string(w) + "x" + std::to_string(h) + " on " + std::to_string(dw) + "x" + std::to_string(dh);
}

TEST(ComputeFitTest, HandWorkedSizesAndOffsets) {
  struct Case {
    int w, h, display_w, display_h;
    Fit fit;
    FitGeometry expected;
  } cases[] = {
      // Stretch: always the whole display.
      {300, 100, 128, 64, Fit::kStretch, {128, 64, 0, 0, 0, 0, 128, 64}},
      {1, 1, 84, 48, Fit::kStretch, {84, 48, 0, 0, 0, 0, 84, 48}},
      // Contain, wide: 300*64 >= 100*128, height (100*128 + 150) / 300 = 43, (64 - 43) / 2 = 10.
      {300, 100, 128, 64, Fit::kContain, {128, 43, 0, 10, 0, 0, 128, 43}},
      // Contain, tall: width (100*64 + 150) / 300 = 21, (128 - 21) / 2 = 53.
      {100, 300, 128, 64, Fit::kContain, {21, 64, 53, 0, 0, 0, 21, 64}},
      // Equal aspect: the tie takes the width, (128*128 + 128) / 256 = 64.
      {256, 128, 128, 64, Fit::kContain, {128, 64, 0, 0, 0, 0, 128, 64}},
      // One-pixel results: (1*128 + 500) / 1000 = 0 becomes 1, (64 - 1) / 2 = 31.
      {1000, 1, 128, 64, Fit::kContain, {128, 1, 0, 31, 0, 0, 128, 1}},
      {1, 1000, 84, 48, Fit::kContain, {1, 48, 41, 0, 0, 0, 1, 48}},
      // 7x3 in 4x4: (3*4 + 3) / 7 = 2, (4 - 2) / 2 = 1.
      {7, 3, 4, 4, Fit::kContain, {4, 2, 0, 1, 0, 0, 4, 2}},
      // 1x1 in 7x3: 1*3 < 1*7, so height 3 and width (1*3 + 0) / 1 = 3, (7 - 3) / 2 = 2.
      {1, 1, 7, 3, Fit::kContain, {3, 3, 2, 0, 0, 0, 3, 3}},
      // A height that is not a multiple of 8: 640*60 < 480*128, width (640*60 + 240) / 480 = 80.
      {640, 480, 128, 60, Fit::kContain, {80, 60, 24, 0, 0, 0, 80, 60}},
      // Cover, wide: height 64, width (300*64 + 50) / 100 = 192, window from (192 - 128) / 2 = 32.
      {300, 100, 128, 64, Fit::kCover, {192, 64, 0, 0, 32, 0, 128, 64}},
      // Cover, tall: width 128, height (300*128 + 50) / 100 = 384, window from (384 - 64) / 2 = 160.
      {100, 300, 128, 64, Fit::kCover, {128, 384, 0, 0, 0, 160, 128, 64}},
      // Odd crop: 7x3 over 4x4, width (7*4 + 1) / 3 = 9, window from (9 - 4) / 2 = 2.
      {7, 3, 4, 4, Fit::kCover, {9, 4, 0, 0, 2, 0, 4, 4}},
      // 1x1 over 7x3: width 7, height (1*7 + 0) / 1 = 7, window from (7 - 3) / 2 = 2.
      {1, 1, 7, 3, Fit::kCover, {7, 7, 0, 0, 0, 2, 7, 3}},
      {256, 128, 128, 64, Fit::kCover, {128, 64, 0, 0, 0, 0, 128, 64}},
      // Centre, smaller: (128 - 9) / 2 = 59, (64 - 5) / 2 = 29.
      {9, 5, 128, 64, Fit::kCentre, {9, 5, 59, 29, 0, 0, 9, 5}},
      // Centre, wider only: window from (257 - 128) / 2 = 64; (64 - 33) / 2 = 15.
      {257, 33, 128, 64, Fit::kCentre, {257, 33, 0, 15, 64, 0, 128, 33}},
      // Centre, larger both ways: (300 - 84) / 2 = 108, (100 - 48) / 2 = 26.
      {300, 100, 84, 48, Fit::kCentre, {300, 100, 0, 0, 108, 26, 84, 48}},
      {1, 1, 1, 1, Fit::kCentre, {1, 1, 0, 0, 0, 0, 1, 1}},
      {8, 8, 7, 7, Fit::kCentre, {8, 8, 0, 0, 0, 0, 7, 7}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ComputeFit(c.w, c.h, c.display_w, c.display_h, c.fit), c.expected)
        << Name(c.w, c.h, c.display_w, c.display_h) << " " << FitName(c.fit);
  }
}

TEST(ComputeFitTest, ASideBelowOneGivesNothingToCopy) {
  for (const Fit fit : {Fit::kStretch, Fit::kContain, Fit::kCover, Fit::kCentre}) {
    EXPECT_EQ(ComputeFit(0, 5, 128, 64, fit), FitGeometry{});
    EXPECT_EQ(ComputeFit(9, 0, 128, 64, fit), FitGeometry{});
    EXPECT_EQ(ComputeFit(9, 5, 0, 64, fit), FitGeometry{});
    EXPECT_EQ(ComputeFit(9, 5, 128, -3, fit), FitGeometry{});
  }
}

TEST(ComputeFitTest, TheWindowAlwaysLiesInsideBothPictures) {
  for (const Fit fit : {Fit::kStretch, Fit::kContain, Fit::kCover, Fit::kCentre}) {
    for (const int w : {1, 2, 7, 9, 257, 1000, 32767}) {
      for (const int h : {1, 3, 5, 33, 999}) {
        for (const auto& [dw, dh] : {std::pair{1, 1}, {7, 3}, {128, 64}, {84, 48}, {1024, 1}, {1, 1024}}) {
          const FitGeometry g = ComputeFit(w, h, dw, dh, fit);
          const std::string where = Name(w, h, dw, dh) + " " + std::string(FitName(fit));
          ASSERT_GE(g.scaled_width, 1) << where;
          ASSERT_GE(g.scaled_height, 1) << where;
          ASSERT_GE(g.copy_width, 1) << where;
          ASSERT_GE(g.copy_height, 1) << where;
          ASSERT_TRUE(g.dest_x >= 0 && g.dest_x + g.copy_width <= dw) << where;
          ASSERT_TRUE(g.dest_y >= 0 && g.dest_y + g.copy_height <= dh) << where;
          ASSERT_TRUE(g.source_x >= 0 && g.source_x + g.copy_width <= g.scaled_width) << where;
          ASSERT_TRUE(g.source_y >= 0 && g.source_y + g.copy_height <= g.scaled_height) << where;
          // Cover and stretch leave nothing of the display uncovered; contain always touches two sides.
          if (fit == Fit::kCover || fit == Fit::kStretch) {
            ASSERT_TRUE(g.copy_width == dw && g.copy_height == dh) << where;
          }
          if (fit == Fit::kContain) {
            ASSERT_TRUE(g.scaled_width == dw || g.scaled_height == dh) << where;
          }
        }
      }
    }
  }
}

// A picture of its pixels' own numbers, so a misplaced window shows.
std::unique_ptr<picture::Picture> Numbered(int w, int h, int depth) {
  return MakePicture(w, h, depth, [&](int x, int y) {
    const int n = y * w + x;
    return Bgra{n & 255, (n >> 8) & 255, 7, (n * 5 + 1) & 255};
  });
}

bool SamePixel(const Bgra& a, const Bgra& b) { return a.b == b.b && a.g == b.g && a.r == b.r && a.a == b.a; }

TEST(FitPictureTest, StretchGivesExactlyWhatTheSlotResampleGives) {
  struct Case {
    int w, h, display_w, display_h;
  } cases[] = {{300, 100, 128, 64}, {9, 5, 7, 3}, {1, 1, 257, 33}, {7, 3, 84, 48}, {128, 64, 128, 64}, {257, 33, 9, 5}};
  for (const auto& c : cases) {
    for (const int depth : {24, 32}) {
      const auto source = MakePicture(c.w, c.h, depth, [](int x, int y) {
        return Bgra{(x * 37 + y * 11) & 255, (x * x + 3 * y) & 255, (x ^ y) & 255, (x * 13 + y * 29) & 255};
      });
      picture::ImageStore store;
      store.StorePicture(1, picture::CopyPicture(*source), depth);
      const picture::Picture* slot = resample::ResampleSlot(store, 1, c.display_w, c.display_h);
      const auto fitted = FitPicture(*source, c.display_w, c.display_h, Fit::kStretch, MakeColour(1, 2, 3));
      ASSERT_NE(slot, nullptr);
      ASSERT_NE(fitted, nullptr);
      ASSERT_EQ(fitted->bits_per_pixel(), slot->bits_per_pixel());
      ASSERT_EQ(fitted->byte_size(), slot->byte_size());
      EXPECT_EQ(0, std::memcmp(fitted->bits(), slot->bits(), slot->byte_size()))
          << Name(c.w, c.h, c.display_w, c.display_h) << "@" << depth;
    }
  }
}

TEST(FitPictureTest, CentrePlacesTheSourceBytesUnscaledAndFillsTheRestOpaque) {
  struct Case {
    int w, h, display_w, display_h;
    int shift_x, shift_y;  // display (x, y) shows source (x + shift_x, y + shift_y)
  } cases[] = {
      {257, 33, 128, 64, 64, -15},  // wider only: from x 64, down by (64 - 33) / 2
      {9, 5, 7, 3, 1, 1},           // larger both ways by two
      {7, 3, 9, 5, -1, -1},         // smaller both ways by two
      {1, 1, 1, 1, 0, 0},
      {1, 1, 7, 3, -3, -1},
      {3, 10, 3, 6, 0, 2},          // a display height that is not a multiple of 8
  };
  const picture::ColourWord outside = MakeColour(200, 150, 100);
  for (const auto& c : cases) {
    for (const int depth : {24, 32}) {
      const auto source = Numbered(c.w, c.h, depth);
      const auto fitted = FitPicture(*source, c.display_w, c.display_h, Fit::kCentre, outside);
      ASSERT_NE(fitted, nullptr);
      ASSERT_EQ(fitted->width(), c.display_w);
      ASSERT_EQ(fitted->height(), c.display_h);
      ASSERT_EQ(fitted->bits_per_pixel(), depth);
      for (int y = 0; y < c.display_h; ++y) {
        for (int x = 0; x < c.display_w; ++x) {
          const int sx = x + c.shift_x, sy = y + c.shift_y;
          const bool inside = sx >= 0 && sx < c.w && sy >= 0 && sy < c.h;
          const Bgra want = inside ? PixelAt(*source, sx, sy) : Bgra{100, 150, 200, 255};
          ASSERT_TRUE(SamePixel(PixelAt(*fitted, x, y), want))
              << Name(c.w, c.h, c.display_w, c.display_h) << "@" << depth << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST(FitPictureTest, CoverCropsAboutTheCentreWhereNoScalingIsNeeded) {
  // Each of these has a cover size equal to the picture's own, so the window
  // is plain source bytes: 7x3 over 7x1 takes row (3 - 1) / 2 = 1; 3x7 over
  // 1x7 column 1; 257x33 over 129x33 (width (257*33 + 16) / 33 = 257) columns from 64.
  struct Case {
    int w, h, display_w, display_h, from_x, from_y;
  } cases[] = {{7, 3, 7, 1, 0, 1}, {3, 7, 1, 7, 1, 0}, {257, 33, 129, 33, 64, 0}, {9, 5, 9, 2, 0, 1}};
  for (const auto& c : cases) {
    ASSERT_EQ(ComputeFit(c.w, c.h, c.display_w, c.display_h, Fit::kCover).scaled_width, c.w);
    for (const int depth : {24, 32}) {
      const auto source = Numbered(c.w, c.h, depth);
      const auto fitted = FitPicture(*source, c.display_w, c.display_h, Fit::kCover, MakeColour(9, 9, 9));
      ASSERT_NE(fitted, nullptr);
      for (int y = 0; y < c.display_h; ++y) {
        for (int x = 0; x < c.display_w; ++x) {
          ASSERT_TRUE(SamePixel(PixelAt(*fitted, x, y), PixelAt(*source, x + c.from_x, y + c.from_y)))
              << Name(c.w, c.h, c.display_w, c.display_h) << "@" << depth << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST(FitPictureTest, ContainAndCoverOfAPlainColourShowItExactlyWhereTheGeometrySays) {
  // The area filter keeps a plain colour exactly, so every display pixel is
  // either that colour (inside the hand-worked window) or the outside colour.
  struct Case {
    int w, h, display_w, display_h;
    Fit fit;
    int x0, y0, x1, y1;  // the picture covers [x0, x1) x [y0, y1)
  } cases[] = {
      {300, 100, 128, 64, Fit::kContain, 0, 10, 128, 53},  // 128x43 from row 10
      {100, 300, 128, 64, Fit::kContain, 53, 0, 74, 64},   // 21x64 from column 53
      {7, 3, 4, 4, Fit::kContain, 0, 1, 4, 3},
      {1, 1, 7, 3, Fit::kContain, 2, 0, 5, 3},
      {1000, 1, 128, 61, Fit::kContain, 0, 30, 128, 31},   // a 1-pixel band
      {257, 33, 9, 5, Fit::kContain, 0, 2, 9, 3},          // (33*9 + 128) / 257 = 1 row, (5 - 1) / 2 = 2
      {300, 100, 128, 64, Fit::kCover, 0, 0, 128, 64},
      {1, 1, 7, 3, Fit::kCover, 0, 0, 7, 3},
  };
  const picture::ColourWord outside = MakeColour(255, 0, 0);
  for (const auto& c : cases) {
    const auto source = MakePicture(c.w, c.h, 24, [](int, int) { return Bgra{120, 80, 40, 255}; });
    const auto fitted = FitPicture(*source, c.display_w, c.display_h, c.fit, outside);
    ASSERT_NE(fitted, nullptr);
    ASSERT_EQ(fitted->bits_per_pixel(), 24);
    for (int y = 0; y < c.display_h; ++y) {
      for (int x = 0; x < c.display_w; ++x) {
        const bool inside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
        const Bgra want = inside ? Bgra{120, 80, 40, 255} : Bgra{0, 0, 255, 255};
        ASSERT_TRUE(SamePixel(PixelAt(*fitted, x, y), want))
            << Name(c.w, c.h, c.display_w, c.display_h) << " " << FitName(c.fit) << " at " << x << "," << y;
      }
    }
  }
}

TEST(FitPictureTest, ThirtyTwoBitContainPlacesTheBicubicResultInTheWindow) {
  const auto source = Numbered(300, 100, 32);
  const auto fitted = FitPicture(*source, 128, 64, Fit::kContain, MakeColour(255, 255, 255));
  const auto scaled = resample::ResamplePicture(*source, 128, 43);
  ASSERT_NE(fitted, nullptr);
  ASSERT_NE(scaled, nullptr);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 128; ++x) {
      const Bgra want = y >= 10 && y < 53 ? PixelAt(*scaled, x, y - 10) : Bgra{255, 255, 255, 255};
      ASSERT_TRUE(SamePixel(PixelAt(*fitted, x, y), want)) << x << "," << y;
    }
  }
}

TEST(FitPictureTest, RefusesWhatItCannotMake) {
  const auto source = Numbered(9, 5, 24);
  EXPECT_EQ(FitPicture(*source, 0, 64, Fit::kStretch, 0), nullptr);
  EXPECT_EQ(FitPicture(*source, 128, -1, Fit::kContain, 0), nullptr);
  // Covering 1024x1024 with a 32767x1 picture would need a 33553408-pixel-wide scaled picture.
  const auto line = picture::Picture::Create(32767, 1, 24);
  EXPECT_EQ(FitPicture(*line, 1024, 1024, Fit::kCover, 0), nullptr);
}

TEST(FitTest, WordsReadBothWays) {
  struct Case {
    const char* word;
    Fit fit;
  } cases[] = {{"stretch", Fit::kStretch}, {"contain", Fit::kContain}, {"cover", Fit::kCover}, {"centre", Fit::kCentre}};
  for (const auto& c : cases) {
    EXPECT_EQ(ParseFit(c.word), c.fit);
    EXPECT_EQ(FitName(c.fit), c.word);
  }
  EXPECT_EQ(ParseFit("center"), Fit::kCentre);
  for (const char* bad : {"", "fill", "Contain", "centred", "stretch "}) EXPECT_FALSE(ParseFit(bad)) << bad;
}

}  // namespace
}  // namespace pagebits::steps
