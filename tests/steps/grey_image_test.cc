/*
 * Checks the colour-to-grey step twice: against levels worked out by hand for single pixels, and
 * against the grey levels a reference helper reads from a picture store slot. Both tests build
 * pictures in 24 and 32 bits, so the result may not depend on depth.
 */
#include "steps/grey_image.h"

#include <gtest/gtest.h>

#include <vector>

#include "picture/image_store.h"
#include "tests/support/edition_reference.h"
#include "tests/support/picture_fill.h"

namespace pagebits::steps {
namespace {

using testing::Bgra;
using testing::MakePicture;

TEST(GreyImageTest, HandWorkedLevelsWithAlphaIgnored) {
  // The division drops the remainder: pure green gives 53 * 255 / 94 = 143.77, so 143, and pure
  // blue 29.84, so 29. Rounding to nearest would fail both.
  struct Case {
    int r, g, b, grey;  // (30r + 53g + 11b) / 94
  } cases[] = {{255, 255, 255, 255}, {0, 0, 0, 0},       {255, 0, 0, 81},     {0, 255, 0, 143},
               {0, 0, 255, 29},      {200, 100, 50, 126}, {128, 128, 128, 128}, {1, 1, 1, 1}};
  for (const auto& c : cases) {
    for (const int depth : {24, 32}) {
      for (const int alpha : {0, 128, 255}) {
        const auto picture = MakePicture(1, 1, depth, [&](int, int) { return Bgra{c.b, c.g, c.r, alpha}; });
        const GreyImage grey = GreyImageOf(*picture);
        ASSERT_EQ(grey.width, 1);
        ASSERT_EQ(grey.height, 1);
        EXPECT_EQ(grey.At(0, 0), c.grey) << c.r << "," << c.g << "," << c.b << " alpha " << alpha;
      }
    }
  }
}

TEST(GreyImageTest, MatchesTheEditionsGreyRenderingPixelForPixel) {
  for (const auto& [w, h] : {std::pair{1, 1}, {7, 3}, {9, 5}, {257, 33}, {128, 61}}) {
    for (const int depth : {24, 32}) {
      auto colour = [](int x, int y) { return Bgra{(x * 7) & 255, (y * 13 + x) & 255, (x * y) & 255, (x + y) & 255}; };
      const auto picture = MakePicture(w, h, depth, colour);
      const GreyImage grey = GreyImageOf(*picture);
      picture::ImageStore store;
      // The slot gets its own copy, made from the same picture that GreyImageOf read.
      store.StorePicture(1, picture::CopyPicture(*picture), depth);
      const std::vector<int> levels = testing::SlotGreyLevels(store, 1);
      ASSERT_EQ(grey.width, w);
      ASSERT_EQ(grey.height, h);
      // Levels run row after row, so at width 257 pixel (0, 1) is entry 257; the size must hold
      // before indexing.
      ASSERT_EQ(levels.size(), static_cast<std::size_t>(w * h));
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          ASSERT_EQ(grey.At(x, y), levels[static_cast<std::size_t>(y * w + x)]) << w << "x" << h << " at " << x << "," << y;
        }
      }
    }
  }
}

}  // namespace
}  // namespace pagebits::steps
