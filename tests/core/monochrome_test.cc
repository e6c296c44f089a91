#include "core/monochrome.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/picture_fill.h"

namespace pagebits::core {
namespace {

using imaging::ImageStore;
using testing::Bgra;
using testing::MakePicture;
using testing::PixelAt;

// One pixel of the given colour in slot 1, rendered at `threshold`.
struct Rendered {
  int grey;
  bool white;
};
Rendered RenderOne(int r, int g, int b, int threshold, int depth = 24) {
  ImageStore store;
  store.StorePicture(1, MakePicture(1, 1, depth, [&](int, int) { return Bgra{b, g, r, 255}; }), depth);
  RenderGrey(store);
  RenderThreshold(store, threshold);
  const Bgra grey = PixelAt(*store.SlotPicture(1), 0, 0);
  const Bgra out = PixelAt(*store.SlotPicture(2), 0, 0);
  EXPECT_TRUE(grey.r == grey.g && grey.g == grey.b);
  EXPECT_TRUE((out.r == 255 && out.g == 255 && out.b == 255) || (out.r == 0 && out.g == 0 && out.b == 0));
  return {grey.r, out.r == 255};
}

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
      const Rendered got = RenderOne(c.r, c.g, c.b, kInitialThreshold, depth);
      EXPECT_EQ(got.grey, c.grey) << c.r << "," << c.g << "," << c.b;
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

TEST(MonochromeTest, RedAndGreenCrossAtTheirGreyLevels) {
  EXPECT_FALSE(RenderOne(255, 0, 0, 81).white);
  EXPECT_TRUE(RenderOne(255, 0, 0, 80).white);
  EXPECT_TRUE(RenderOne(0, 255, 0, 142).white);
  EXPECT_FALSE(RenderOne(0, 255, 0, 143).white);
}

TEST(MonochromeTest, GreyIsStableAndTheThresholdNeverActsOnAnEarlierPreview) {
  ImageStore store;
  store.StorePicture(1, MakePicture(9, 5, 24, [](int x, int y) { return Bgra{x * 28, y * 60, (x * y) % 256, 255}; }),
                     24);
  RenderGrey(store);
  auto grey = imaging::CopyPicture(*store.SlotPicture(1));
  RenderGrey(store);
  EXPECT_EQ(0, std::memcmp(grey->bits(), store.SlotPicture(1)->bits(), grey->byte_size()));

  RenderThreshold(store, 100);
  auto at100 = imaging::CopyPicture(*store.SlotPicture(2));
  RenderThreshold(store, 1);
  RenderThreshold(store, 254);
  RenderThreshold(store, 100);
  EXPECT_EQ(0, std::memcmp(at100->bits(), store.SlotPicture(2)->bits(), at100->byte_size()));
}

TEST(MonochromeTest, AlphaBytesSurviveBothPasses) {
  ImageStore store;
  store.StorePicture(1, MakePicture(4, 2, 32, [](int x, int y) { return Bgra{200, 200, 200, x * 60 + y}; }), 32);
  RenderGrey(store);
  RenderThreshold(store, 127);
  for (int slot : {1, 2}) {
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 4; ++x) EXPECT_EQ(PixelAt(*store.SlotPicture(slot), x, y).a, x * 60 + y);
    }
  }
  EXPECT_EQ(store.SlotPicture(2)->bits_per_pixel(), 32);
}

TEST(MonochromeTest, EmptyWorkingSlotKeepsTheOldPreview) {
  ImageStore store;
  store.StorePicture(1, MakePicture(3, 3, 24, [](int x, int) { return Bgra{x * 120, x * 120, x * 120, 255}; }), 24);
  RenderGrey(store);
  RenderThreshold(store, 127);
  auto preview = imaging::CopyPicture(*store.SlotPicture(2));
  store.ClaimSlot(1);  // a later Open whose picture failed to load
  RenderGrey(store);
  for (int threshold : {1, 127, 254}) {
    RenderThreshold(store, threshold);
    ASSERT_NE(store.SlotPicture(2), nullptr);
    EXPECT_EQ(0, std::memcmp(preview->bits(), store.SlotPicture(2)->bits(), preview->byte_size()));
  }
}

TEST(MonochromeTest, BothSlotsEmptyDoesNothing) {
  ImageStore store;
  RenderGrey(store);
  RenderThreshold(store, 127);
  EXPECT_EQ(store.SlotPicture(2), nullptr);
  EXPECT_FALSE(store.HasPixelTarget());
}

}  // namespace
}  // namespace pagebits::core
