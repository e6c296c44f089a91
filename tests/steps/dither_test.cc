#include "steps/dither.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace pagebits::steps {
namespace {

GreyImage GreyOf(int w, int h, const std::vector<int>& levels) {
  GreyImage grey(w, h);
  for (std::size_t i = 0; i < levels.size(); ++i) grey.levels[i] = static_cast<std::uint8_t>(levels[i]);
  return grey;
}
GreyImage Plain(int w, int h, int level) { return GreyOf(w, h, std::vector<int>(static_cast<std::size_t>(w * h), level)); }

std::vector<int> LitOf(const picture::Bitmap& bitmap) { return {bitmap.pixels().begin(), bitmap.pixels().end()}; }

std::string Show(const std::vector<int>& lit, int w) {
  std::string text;
  for (std::size_t i = 0; i < lit.size(); ++i) text += (i % static_cast<std::size_t>(w) == 0 ? "\n" : "") + std::to_string(lit[i]);
  return text;
}

// ---- The definitions again, written the plain way: a whole-picture error
// table, a bounds test for every share, and the Bayer matrix built from its
// recursion M(2n)[y][x] = 4*M(n)[y mod n][x mod n] + M(2)[y / n][x / n].

struct Share {
  int dx, dy;
};

std::vector<int> DiffuseReference(const GreyImage& grey, int threshold, Dither dither) {
  const int w = grey.width, h = grey.height;
  std::vector<int> error(static_cast<std::size_t>(w * h), 0), lit;
  auto add = [&](int x, int y, int amount) {
    if (x >= 0 && x < w && y >= 0 && y < h) error[static_cast<std::size_t>(y * w + x)] += amount;
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int v = grey.At(x, y) + error[static_cast<std::size_t>(y * w + x)];
      const bool on = v > threshold;
      lit.push_back(on ? 1 : 0);
      const int err = v - (on ? 255 : 0);
      if (dither == Dither::kFloydSteinberg) {
        const int a = err * 7 / 16, b = err * 3 / 16, c = err * 5 / 16;  // C++ division rounds toward zero
        add(x + 1, y, a);
        add(x - 1, y + 1, b);
        add(x, y + 1, c);
        add(x + 1, y + 1, err - a - b - c);
      } else {
        for (const Share s : {Share{1, 0}, Share{2, 0}, Share{-1, 1}, Share{0, 1}, Share{1, 1}, Share{0, 2}}) {
          add(x + s.dx, y + s.dy, err / 8);
        }
      }
    }
  }
  return lit;
}

std::vector<std::vector<int>> BayerByRecursion() {
  std::vector<std::vector<int>> m{{0, 2}, {3, 1}};
  while (m.size() < 8) {
    const std::size_t n = m.size();
    std::vector<std::vector<int>> next(2 * n, std::vector<int>(2 * n));
    for (std::size_t y = 0; y < 2 * n; ++y) {
      for (std::size_t x = 0; x < 2 * n; ++x) {
        const int base[2][2] = {{0, 2}, {3, 1}};
        next[y][x] = 4 * m[y % n][x % n] + base[y / n][x / n];
      }
    }
    m = next;
  }
  return m;
}

std::vector<int> BayerReference(const GreyImage& grey, int threshold) {
  const auto m = BayerByRecursion();
  std::vector<int> lit;
  for (int y = 0; y < grey.height; ++y) {
    for (int x = 0; x < grey.width; ++x) lit.push_back(grey.At(x, y) > threshold + 4 * m[y % 8][x % 8] - 126 ? 1 : 0);
  }
  return lit;
}

std::vector<int> Reference(const GreyImage& grey, int threshold, Dither dither) {
  if (dither == Dither::kBayer) return BayerReference(grey, threshold);
  if (dither == Dither::kNone) {
    std::vector<int> lit;
    for (const auto g : grey.levels) lit.push_back(g > threshold ? 1 : 0);
    return lit;
  }
  return DiffuseReference(grey, threshold, dither);
}

constexpr Dither kDithers[] = {Dither::kNone, Dither::kFloydSteinberg, Dither::kAtkinson, Dither::kBayer};

TEST(DitherTest, BayerMatrixRowsAreTheRecursiveOnes) {
  // The first two rows as the documentation writes them.
  const auto m = BayerByRecursion();
  EXPECT_EQ(m[0], (std::vector<int>{0, 32, 8, 40, 2, 34, 10, 42}));
  EXPECT_EQ(m[1], (std::vector<int>{48, 16, 56, 24, 50, 18, 58, 26}));
  EXPECT_EQ(m[7], (std::vector<int>{63, 31, 55, 23, 61, 29, 53, 21}));
}

TEST(DitherTest, HandWorkedSmallPictures) {
  struct Case {
    const char* what;
    int w, h;
    std::vector<int> grey;
    int threshold;
    Dither dither;
    std::vector<int> lit;
  } cases[] = {
      {"plain threshold is strictly greater", 4, 1, {127, 128, 0, 255}, 127, Dither::kNone, {0, 1, 0, 1}},
      {"plain threshold at the ends", 4, 1, {1, 2, 254, 255}, 1, Dither::kNone, {0, 1, 1, 1}},
      // (0,0) 100 unlit, err 100: right 43, below 31, below-right 8 (below-left 18 dropped).
      // (1,0) 143 lit, err -112: below-left -21, below -35. (0,1) 100+31-21 = 110 unlit,
      // err 110: right 48. (1,1) 100+8-35+48 = 121 unlit.
      {"floyd-steinberg 2x2 of 100", 2, 2, {100, 100, 100, 100}, 127, Dither::kFloydSteinberg, {0, 1, 0, 0}},
      // err -55: right trunc(-385/16) = -24 (rounding down would give -25): 152-24 = 128 > 127.
      {"floyd-steinberg rounds toward zero", 2, 1, {200, 152}, 127, Dither::kFloydSteinberg, {1, 1}},
      // err -55: each share trunc(-55/8) = -6 (not -7): 134-6 = 128 > 127.
      {"atkinson rounds toward zero", 2, 1, {200, 134}, 127, Dither::kAtkinson, {1, 1}},
      // Worked cell by cell: (0,0) 128 lit, err -127 (right -55, below -39, below-right -10);
      // (1,0) 73 unlit, err 73 (31, 13, 22, 7); (2,0) 159 lit, err -96 (below-left -18,
      // below -30); (0,1) 102 unlit, err 102 (44, 31, 8); (1,1) 166 lit, err -89 (-38, -16,
      // -27, -8); (2,1) 67 unlit, err 67 (below-left 12, below 20); (0,2) 143 lit, err -112
      // (right -49); (1,2) 72 unlit, err 72 (right 31); (2,2) 171 lit.
      {"floyd-steinberg 3x3 of 128", 3, 3, std::vector<int>(9, 128), 127, Dither::kFloydSteinberg,
       {1, 0, 1, 0, 1, 0, 1, 0, 1}},
      // (0,0) 128 lit, share -15; (1,0) 113 unlit, share 14; (2,0) 127 unlit, share 15;
      // (0,1) 127 unlit, share 15; (1,1) 157 lit, share -12; (2,1) 160 lit, share -11;
      // (0,2) 116 unlit, share 14; (1,2) 148 lit, share -13; (2,2) 121 unlit.
      {"atkinson 3x3 of 128", 3, 3, std::vector<int>(9, 128), 127, Dither::kAtkinson, {1, 0, 0, 0, 1, 1, 0, 1, 0}},
      // M[0][0] = 0: lit above 127 - 126 = 1; M[0][1] = 32: above 129; M[1][0] = 48:
      // above 193; M[1][1] = 16: above 65.
      {"bayer thresholds of the first cells", 2, 2, {2, 130, 194, 66}, 127, Dither::kBayer, {1, 1, 1, 1}},
      {"bayer just below them", 2, 2, {1, 129, 193, 65}, 127, Dither::kBayer, {0, 0, 0, 0}},
      // Row 7, column 0: M = 63, lit above 127 + 252 - 126 = 253.
      {"bayer at the largest cell", 1, 8, {255, 255, 255, 255, 255, 255, 255, 254}, 127, Dither::kBayer,
       {1, 1, 1, 1, 1, 1, 1, 1}},
      {"bayer at the largest cell, just below", 1, 8, {0, 0, 0, 0, 0, 0, 0, 253}, 127, Dither::kBayer,
       {0, 0, 0, 0, 0, 0, 0, 0}},
      // Column 8 wraps to column 0: M[0][8 mod 8] = 0, so 2 is lit there.
      {"bayer repeats every eight columns", 9, 1, {2, 2, 2, 2, 2, 2, 2, 2, 2}, 127, Dither::kBayer,
       {1, 0, 0, 0, 0, 0, 0, 0, 1}},
  };
  for (const auto& c : cases) {
    const picture::Bitmap bitmap = Binarise(GreyOf(c.w, c.h, c.grey), c.threshold, c.dither);
    ASSERT_EQ(bitmap.width(), c.w) << c.what;
    ASSERT_EQ(bitmap.height(), c.h) << c.what;
    EXPECT_EQ(LitOf(bitmap), c.lit) << c.what << Show(LitOf(bitmap), c.w);
  }
}

TEST(DitherTest, MatchesThePlainRestatementOverManySmallPictures) {
  struct Size {
    int w, h;
  };
  std::mt19937 random(8);
  std::uniform_int_distribution<int> byte(0, 255);
  for (const Size size : {Size{1, 1}, Size{2, 2}, Size{3, 3}, Size{1, 9}, Size{9, 1}, Size{7, 3}, Size{9, 5},
                          Size{16, 13}, Size{257, 33}, Size{128, 61}}) {
    for (int picture = 0; picture < 6; ++picture) {
      std::vector<int> levels;
      for (int i = 0; i < size.w * size.h; ++i) {
        // Noise, a smooth ramp and plain greys near the threshold each find other faults.
        levels.push_back(picture < 3 ? byte(random) : picture == 3 ? (i * 255) / (size.w * size.h) : 120 + picture);
      }
      const GreyImage grey = GreyOf(size.w, size.h, levels);
      for (const int threshold : {1, 64, 127, 200, 254}) {
        for (const Dither dither : kDithers) {
          EXPECT_EQ(LitOf(Binarise(grey, threshold, dither)), Reference(grey, threshold, dither))
              << size.w << "x" << size.h << " picture " << picture << " at " << threshold << " "
              << DitherName(dither);
        }
      }
    }
  }
}

TEST(DitherTest, BlackAndWhiteStayBlackAndWhiteWithErrorDiffusion) {
  // Black and white carry no error, so every threshold leaves them as they are.
  for (const auto& [w, h] : {std::pair{1, 1}, {7, 3}, {9, 5}, {257, 33}}) {
    for (const Dither dither : {Dither::kNone, Dither::kFloydSteinberg, Dither::kAtkinson}) {
      for (const int threshold : {1, 127, 254}) {
        const std::size_t n = static_cast<std::size_t>(w * h);
        EXPECT_EQ(LitOf(Binarise(Plain(w, h, 0), threshold, dither)), std::vector<int>(n, 0));
        EXPECT_EQ(LitOf(Binarise(Plain(w, h, 255), threshold, dither)), std::vector<int>(n, 1));
      }
    }
  }
}

TEST(DitherTest, BayerLightsHalfOfBlackAtTheLowestThreshold) {
  // At T = 1 black is lit where 0 > 4M - 125, i.e. M <= 31: half of every 8x8 tile.
  const picture::Bitmap bitmap = Binarise(Plain(16, 8, 0), 1, Dither::kBayer);
  int lit = 0;
  for (const auto p : bitmap.pixels()) lit += p;
  EXPECT_EQ(lit, 64);
  EXPECT_TRUE(bitmap.Lit(0, 0));    // M 0
  EXPECT_FALSE(bitmap.Lit(1, 0));   // M 32
  EXPECT_TRUE(bitmap.Lit(1, 1));    // M 16
  EXPECT_FALSE(bitmap.Lit(0, 1));   // M 48
  EXPECT_TRUE(bitmap.Lit(15, 7));   // M 21
}

TEST(DitherTest, WordsReadBothWays) {
  struct Case {
    const char* word;
    Dither dither;
  } cases[] = {{"none", Dither::kNone},
               {"floyd-steinberg", Dither::kFloydSteinberg},
               {"atkinson", Dither::kAtkinson},
               {"bayer", Dither::kBayer}};
  for (const auto& c : cases) {
    EXPECT_EQ(ParseDither(c.word), c.dither);
    EXPECT_EQ(DitherName(c.dither), c.word);
  }
  for (const char* bad : {"", "fs", "floyd_steinberg", "Bayer", "ordered"}) EXPECT_FALSE(ParseDither(bad)) << bad;
}

}  // namespace
}  // namespace pagebits::steps
