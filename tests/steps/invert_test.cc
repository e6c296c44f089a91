/*
 * Checks that inversion swaps each pixel in place, keeps the size, and turns a thresholded grey
 * image into its complement.
 */
#include "steps/invert.h"

#include <gtest/gtest.h>

#include "steps/dither.h"

namespace pagebits::steps {
namespace {

TEST(InvertTest, EveryPixelSwapsOnOddSizes) {
  for (const auto& [w, h] : {std::pair{1, 1}, {7, 3}, {9, 5}, {257, 33}, {84, 45}}) {
    picture::Bitmap bitmap(w, h);
    auto pattern = [](int x, int y) { return (x * 3 + y * 5) % 7 < 3; };
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) bitmap.Set(x, y, pattern(x, y));
    }
    InvertBitmap(bitmap);
    ASSERT_EQ(bitmap.width(), w);
    ASSERT_EQ(bitmap.height(), h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) ASSERT_EQ(bitmap.Lit(x, y), !pattern(x, y)) << w << "x" << h << " at " << x << "," << y;
    }
    // Stored values must stay exactly 0 or 1; a bitwise complement would break this.
    for (const auto p : bitmap.pixels()) ASSERT_TRUE(p == 0 || p == 1);
  }
}

TEST(InvertTest, InvertedThresholdLightsWhatIsNotAboveIt) {
  GreyImage grey(9, 5);
  // Levels climb in threes from 0 to 44 * 3 = 132, which fits a byte and crosses the threshold:
  // after inversion entry 42 (126) is lit and entry 43 (129) is dark.
  for (std::size_t i = 0; i < grey.levels.size(); ++i) grey.levels[i] = static_cast<std::uint8_t>(i * 3);
  picture::Bitmap bitmap = Binarise(grey, 127, Dither::kNone);
  InvertBitmap(bitmap);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 9; ++x) EXPECT_EQ(bitmap.Lit(x, y), (y * 9 + x) * 3 <= 127) << x << "," << y;
  }
}

TEST(InvertTest, AnEmptyBitmapStaysEmpty) {
  picture::Bitmap bitmap;
  InvertBitmap(bitmap);
  EXPECT_TRUE(bitmap.empty());
}

}  // namespace
}  // namespace pagebits::steps
