// The conversion with default options is the editions' chain (resample,
// grey, threshold) bit for bit; a new threshold reuses the grey picture;
// a failed load drops the old picture.
#include "core/conversion.h"

#include <gtest/gtest.h>

#include <string>

#include "core/monochrome.h"
#include "imaging/resample.h"
#include "tests/support/picture_fill.h"
#include "tests/support/temp_dir.h"

namespace pagebits::core {
namespace {

using testing::Bgra;
using testing::MakePicture;

// The editions' chain as it ran before the pipeline: slot 1 resampled and
// turned grey in place, slot 2 thresholded; lit where slot 2 is white.
Bitmap EditionsChain(const imaging::Picture& picture, int width, int height, int threshold) {
  imaging::ImageStore store;
  store.StorePicture(imaging::kWorkingSlot, imaging::CopyPicture(picture), picture.bits_per_pixel());
  imaging::ResampleSlot(store, imaging::kWorkingSlot, width, height);
  RenderGrey(store);
  RenderThreshold(store, threshold);
  Bitmap bitmap(width, height);
  store.BeginPixelAccess(imaging::kPreviewSlot);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) bitmap.Set(x, y, store.ReadPixel(x, y) != 0);
  }
  store.EndPixelAccess();
  return bitmap;
}

Bgra Pattern(int x, int y) {
  return {(x * 37 + y * 11) % 256, (x * 5 + y * 53) % 256, (x * x + 3 * y) % 256, (x * 29 + y * 7) % 256};
}

TEST(ConversionTest, DefaultOptionsGiveTheEditionsBitsForEverySizeAndDepth) {
  struct Case {
    int width, height, depth;
  };
  const Case pictures[] = {{1, 1, 24}, {7, 3, 24}, {9, 5, 32}, {257, 33, 24}, {257, 33, 32},
                           {128, 64, 24}, {300, 200, 32}, {84, 48, 32}, {1000, 3, 24}};
  for (const EditionProfile* profile : {&kProfile128x64, &kProfile84x48}) {
    for (const Case& c : pictures) {
      SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" + std::to_string(c.depth) +
                   " to " + std::to_string(profile->DisplayWidth));
      auto picture = MakePicture(c.width, c.height, c.depth, Pattern);
      for (int threshold : {1, 60, 127, 200, 254}) {
        Conversion conversion;
        conversion.LoadPicture(imaging::CopyPicture(*picture));
        auto bitmap = conversion.Render(EditionOptions(*profile, threshold));
        ASSERT_TRUE(bitmap.has_value());
        EXPECT_EQ(*bitmap, EditionsChain(*picture, profile->DisplayWidth, profile->DisplayHeight, threshold))
            << threshold;
      }
    }
  }
}

TEST(ConversionTest, NewThresholdsFollowFromTheKeptGreyPictureAlone) {
  Conversion conversion;
  conversion.LoadPicture(MakePicture(40, 20, 24, [](int x, int) { return Bgra{x * 6, x * 6, x * 6, 255}; }));
  auto first = conversion.Render(EditionOptions(kProfile84x48, 127));
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(conversion.source(0), nullptr) << "the loaded picture is dropped once its grey picture is made";
  for (int threshold : {1, 100, 254}) {
    auto again = conversion.Render(EditionOptions(kProfile84x48, threshold));
    ASSERT_TRUE(again.has_value());
  }
  // Other picture options need the dropped picture.
  EXPECT_FALSE(conversion.Render(EditionOptions(kProfile128x64, 127)).has_value());

  conversion.set_keep_source(true);
  conversion.LoadPicture(MakePicture(40, 20, 24, [](int, int) { return Bgra{255, 255, 255, 255}; }));
  EXPECT_TRUE(conversion.Render(EditionOptions(kProfile84x48, 127)).has_value());
  EXPECT_TRUE(conversion.Render(EditionOptions(kProfile128x64, 127)).has_value());
}

TEST(ConversionTest, AFailedLoadDropsThePictureBeforeAndSaysWhy) {
  testing::TempDir dir;
  Conversion conversion;
  conversion.LoadPicture(MakePicture(4, 4, 24, Pattern));
  ASSERT_TRUE(conversion.loaded());
  const imaging::LoadStatus status = conversion.Load(dir.File("missing.png"));
  EXPECT_EQ(status.problem, imaging::LoadProblem::kCannotOpen);
  EXPECT_FALSE(conversion.loaded());
  EXPECT_FALSE(conversion.Render(EditionOptions(kProfile128x64, 127)).has_value());
}

TEST(ConversionTest, ShowBitmapMakesAPureBlackAndWhitePicture) {
  Conversion conversion;
  Bitmap bitmap(3, 2);
  bitmap.Set(0, 0, true);
  bitmap.Set(2, 1, true);
  const imaging::Picture* shown = conversion.ShowBitmap(bitmap);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->bits_per_pixel(), 24);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      const int level = bitmap.Lit(x, y) ? 255 : 0;
      const Bgra p = testing::PixelAt(*shown, x, y);
      EXPECT_EQ(p.r, level);
      EXPECT_EQ(p.g, level);
      EXPECT_EQ(p.b, level);
    }
  }
  EXPECT_EQ(conversion.store().SlotPicture(imaging::kPreviewSlot), shown);
}

}  // namespace
}  // namespace pagebits::core
