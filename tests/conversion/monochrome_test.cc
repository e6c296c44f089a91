// The editions' grey levels and threshold rule, through the conversion the
// editions and pagebits run: a picture's pixel is lit when its grey level is
// strictly greater than the threshold, and a new threshold acts on the grey
// picture alone.
#include "steps/monochrome.h"

#include <gtest/gtest.h>

#include "conversion/conversion.h"
#include "tests/support/picture_fill.h"

namespace pagebits::conversion {
namespace {

using testing::Bgra;
using testing::MakePicture;

// One pixel of the given colour, converted at `threshold` on a 1x1 display.
struct Rendered {
  // Grey level from 0 to 255, or -1 when the conversion gave no result, which no expected grey in
  // these tests equals.
  int grey;
  bool white;
};
Rendered RenderOne(int r, int g, int b, int threshold, int depth = 24) {
  Conversion conversion;
  // Bgra takes blue first, so r and b change places here; a slip would go unseen with greys but
  // not with pure red or blue.
  conversion.LoadPicture(MakePicture(1, 1, depth, [&](int, int) { return Bgra{b, g, r, 255}; }));
  ConversionOptions options;
  options.picture.width = 1;
  options.picture.height = 1;
  options.threshold = threshold;
  // Grey runs first and Render then asks for the same picture options, so both results come from
  // one load.
  const steps::GreyImage* grey = conversion.Grey(options.picture);
  const std::optional<picture::Bitmap> bitmap = conversion.Render(options);
  EXPECT_NE(grey, nullptr);
  EXPECT_TRUE(bitmap.has_value());
  // EXPECT lets the function go on after a failure, so this return keeps the null pointer and the
  // empty bitmap from being read.
  if (grey == nullptr || !bitmap) return {-1, false};
  return {grey->At(0, 0), bitmap->Lit(0, 0)};
}

// The rows 127 (dark) and 128 (lit) together pin the start threshold to 127.
TEST(MonochromeTest, WorkedValuesAtTheStartThreshold) {
  struct Case {
    int r, g, b, grey;
    bool white;
  } cases[] = {
      {255, 255, 255, 255, true}, {0, 0, 0, 0, false},        {255, 0, 0, 81, false},
      {0, 255, 0, 143, true},     {0, 0, 255, 29, false},     {255, 255, 0, 225, true},
      {200, 100, 50, 126, false}, {128, 128, 128, 128, true}, {127, 127, 127, 127, false},
  };
  for (const auto& c : cases) {
    for (int depth : {24, 32}) {
      const Rendered got = RenderOne(c.r, c.g, c.b, steps::kInitialThreshold, depth);
      EXPECT_EQ(got.grey, c.grey) << c.r << "," << c.g << "," << c.b;
      // The table's number checks the conversion and this line ties GreyLevel to the same value,
      // so neither can drift alone.
      EXPECT_EQ(got.grey, steps::GreyLevel(c.r, c.g, c.b));
      EXPECT_EQ(got.white, c.white) << c.r << "," << c.g << "," << c.b;
    }
  }
}

TEST(MonochromeTest, ThresholdIsStrictlyGreaterAtBothEnds) {
  struct Case {
    int grey, threshold;
    bool white;
  } cases[] = {{255, 254, true}, {254, 254, false}, {2, 1, true}, {1, 1, false}, {0, 1, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(RenderOne(c.grey, c.grey, c.grey, c.threshold).white, c.white) << c.grey << " at " << c.threshold;
  }
}

// Pure red has grey 81, so it is dark at 81 and lit at 80; pure green has 143, so it turns dark
// between 142 and 143.
TEST(MonochromeTest, RedAndGreenCrossAtTheirGreyLevels) {
  EXPECT_FALSE(RenderOne(255, 0, 0, 81).white);
  EXPECT_TRUE(RenderOne(255, 0, 0, 80).white);
  EXPECT_TRUE(RenderOne(0, 255, 0, 142).white);
  EXPECT_FALSE(RenderOne(0, 255, 0, 143).white);
}

TEST(MonochromeTest, GreyIsStableAndTheThresholdNeverActsOnAnEarlierBitmap) {
  Conversion conversion;
  conversion.LoadPicture(
      MakePicture(9, 5, 24, [](int x, int y) { return Bgra{x * 28, y * 60, (x * y) % 256, 255}; }));
  ConversionOptions options;
  options.picture.width = 9;
  options.picture.height = 5;
  // Taken as a copy, so that the last check compares with the levels as they were before the
  // renders.
  const steps::GreyImage grey = *conversion.Grey(options.picture);
  auto at = [&](int threshold) {
    options.threshold = threshold;
    return *conversion.Render(options);
  };
  const picture::Bitmap at100 = at(100);
  // Both bitmaps are dropped: these extreme thresholds only try to disturb the state that the
  // second render at 100 depends on.
  at(1);
  at(254);
  EXPECT_EQ(at(100), at100);
  EXPECT_EQ(*conversion.Grey(options.picture), grey);
}

}  // namespace
}  // namespace pagebits::conversion
