/*
 * Checks how a picture with alpha is composited, in place, over a black or white background, and
 * how background words are read and written. Hand-worked bytes fix the formula on single pixels
 * first, then a plain restatement of it is compared with every pixel of larger pictures. The
 * remaining tests cover what must stay untouched: pictures that are kept as they are or have 24
 * bits, and pictures composited once already.
 */
#include "steps/background.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/picture_fill.h"

namespace pagebits::steps {
namespace {

using testing::Bgra;
using testing::MakePicture;
using testing::PixelAt;

TEST(BackgroundTest, HandWorkedCompositesOfOneColourByte) {
  struct Case {
    int c, a;
    Background background;
    // Adding 127 before the division rounds to the nearest value instead of down: 250 at alpha 3
    // over white sums to 65010, which alone would give 254, but 65137 / 255 gives 255.
    int expected;  // (c*a + b*(255-a) + 127) / 255, worked by hand
  } cases[] = {
      {200, 255, Background::kBlack, 200},  // (51000 + 127) / 255 = 200.49
      {200, 255, Background::kWhite, 200},
      {0, 0, Background::kBlack, 0},
      {0, 0, Background::kWhite, 255},      // (65025 + 127) / 255 = 255.5
      {123, 0, Background::kWhite, 255},
      {123, 0, Background::kBlack, 0},
      {200, 128, Background::kBlack, 100},  // (25600 + 127) / 255 = 100.9
      {200, 128, Background::kWhite, 227},  // (25600 + 32385 + 127) / 255 = 227.9
      {255, 1, Background::kBlack, 1},      // 382 / 255
      {0, 254, Background::kWhite, 1},      // 382 / 255
      {100, 64, Background::kWhite, 216},   // (6400 + 48705 + 127) / 255 = 216.6
      {37, 200, Background::kBlack, 29},    // 7527 / 255 = 29.5
      {250, 3, Background::kWhite, 255},    // (750 + 64260 + 127) / 255 = 255.4
  };
  for (const auto& c : cases) {
    // The byte in each of the three colour places in turn, the others at other values.
    for (int place = 0; place < 3; ++place) {
      auto picture = MakePicture(1, 1, 32, [&](int, int) {
        return Bgra{place == 0 ? c.c : 255, place == 1 ? c.c : 0, place == 2 ? c.c : 255, c.a};
      });
      CompositeOverBackground(*picture, c.background);
      const Bgra got = PixelAt(*picture, 0, 0);
      // Must follow the order in which `place` fills the pixel above: 0 is b, 1 is g, 2 is r.
      const int bytes[3] = {got.b, got.g, got.r};
      EXPECT_EQ(bytes[place], c.expected) << c.c << " at alpha " << c.a << " over " << BackgroundName(c.background);
      EXPECT_EQ(got.a, 255);
    }
  }
}

// The definition written out again, for whole pictures of odd sizes where
// every pixel has its own colour and alpha.
int Composite(int c, int a, int b) { return (c * a + b * (255 - a) + 127) / 255; }

TEST(BackgroundTest, EveryPixelOfOddSizedPicturesIsComposited) {
  for (const auto& [w, h] : {std::pair{1, 1}, {7, 3}, {9, 5}, {257, 33}}) {
    for (const Background background : {Background::kBlack, Background::kWhite}) {
      // Depends on x and y alone, so the input can be computed again after the picture is
      // overwritten. As 37 is odd, 256 neighbouring pixels of a row take every alpha once, which
      // the 257-wide picture covers. Pixel (1, 0) has b 31 and alpha 37; over white that is (1147
      // + 55590 + 127) / 255 = 222.
      auto colour = [](int x, int y) {
        return Bgra{(x * 31 + y) & 255, (y * 57 + x * 3) & 255, (x * y + 11) & 255, (x * 37 + y * 91) & 255};
      };
      auto picture = MakePicture(w, h, 32, colour);
      CompositeOverBackground(*picture, background);
      const int b = background == Background::kWhite ? 255 : 0;
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          const Bgra in = colour(x, y), out = PixelAt(*picture, x, y);
          ASSERT_EQ(out.b, Composite(in.b, in.a, b)) << w << "x" << h << " at " << x << "," << y;
          ASSERT_EQ(out.g, Composite(in.g, in.a, b)) << w << "x" << h << " at " << x << "," << y;
          ASSERT_EQ(out.r, Composite(in.r, in.a, b)) << w << "x" << h << " at " << x << "," << y;
          ASSERT_EQ(out.a, 255);
        }
      }
    }
  }
}

TEST(BackgroundTest, KeepAndTwentyFourBitPicturesAreLeftAlone) {
  struct Case {
    int depth;
    Background background;
  } cases[] = {{32, Background::kKeep}, {24, Background::kKeep}, {24, Background::kBlack}, {24, Background::kWhite}};
  for (const auto& c : cases) {
    auto picture = MakePicture(9, 5, c.depth, [](int x, int y) { return Bgra{x * 20, y * 40, 77, x * y * 5}; });
    // The copy has to be taken before the call, which writes into the picture itself.
    const auto before = picture::CopyPicture(*picture);
    CompositeOverBackground(*picture, c.background);
    EXPECT_EQ(0, std::memcmp(before->bits(), picture->bits(), picture->byte_size()))
        << c.depth << " " << BackgroundName(c.background);
  }
}

// The first pass leaves every alpha at 255, where the background has no weight: (90 * 255 + 127) /
// 255 is 90 again. Black in the second pass would show up if some alpha were still lower.
TEST(BackgroundTest, CompositingTwiceChangesNothingMore) {
  auto picture = MakePicture(7, 3, 32, [](int x, int y) { return Bgra{x * 30, y * 90, 200, x * 40 + y}; });
  CompositeOverBackground(*picture, Background::kWhite);
  const auto once = picture::CopyPicture(*picture);
  CompositeOverBackground(*picture, Background::kBlack);
  EXPECT_EQ(0, std::memcmp(once->bits(), picture->bits(), picture->byte_size()));
}

TEST(BackgroundTest, OutsideColourAndWords) {
  EXPECT_EQ(OutsideColour(Background::kKeep), 0u);
  EXPECT_EQ(OutsideColour(Background::kBlack), 0u);
  EXPECT_EQ(OutsideColour(Background::kWhite), 0xFFFFFFu);
  struct Case {
    const char* word;
    Background background;
  } cases[] = {{"keep", Background::kKeep}, {"black", Background::kBlack}, {"white", Background::kWhite}};
  for (const auto& c : cases) {
    EXPECT_EQ(ParseBackground(c.word), c.background);
    EXPECT_EQ(BackgroundName(c.background), c.word);
  }
  // Words match by exact case, so "White" is refused although "white" is read; "none" is a word
  // for ParseDither, not for a background.
  for (const char* bad : {"", "transparent", "White", "none"}) EXPECT_FALSE(ParseBackground(bad)) << bad;
}

}  // namespace
}  // namespace pagebits::steps
