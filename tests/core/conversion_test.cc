// The conversion with default options is the editions' chain (resample,
// grey, threshold) bit for bit; a new threshold reuses the grey picture;
// a failed load drops the old picture.
#include "core/conversion.h"

#include <gtest/gtest.h>

#include <string>

#include "core/monochrome.h"
#include "imaging/resample.h"
#include "tests/support/jpeg_writer.h"
#include "tests/support/picture_fill.h"
#include "tests/support/tiff_writer.h"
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

// A 16 x 8 picture as stored: white in its top-left 8 x 4 corner, black elsewhere.
bool StoredWhite(int x, int y) { return x < 8 && y < 4; }

// An Exif APP1 segment holding only the orientation, little-endian.
// Auto rotation takes every orientation of a JPEG (Exif) and a TIFF (its tag)
// upright: the stored top-left corner lands where the tag's wording puts it.
TEST(ConversionTest, AutoRotationTurnsEveryOrientationUpright) {
  testing::TempDir dir;
  struct Corner {
    bool right, bottom;
  };
  // Where the stored top-left corner belongs, for tags 1..8.
  const Corner kCorner[9] = {{}, {false, false}, {true, false}, {true, true}, {false, true},
                             {false, false}, {true, false}, {true, true}, {false, true}};
  for (int tag = 1; tag <= 8; ++tag) {
    SCOPED_TRACE(tag);
    testing::JpegWriteOptions jpeg;
    jpeg.width = 16;
    jpeg.height = 8;
    jpeg.quality = 100;
    jpeg.full_chroma = true;
    auto bytes = testing::WriteJpeg(jpeg, [](int x, int y, int) -> std::uint8_t { return StoredWhite(x, y) ? 255 : 0; });
    testing::AddExifOrientation(bytes, tag);
    const std::string jpeg_path = dir.Write("turned" + std::to_string(tag) + ".jpg", bytes);

    testing::TiffWriteImage tiff;
    tiff.width = 16;
    tiff.height = 8;
    tiff.orientation = static_cast<std::uint16_t>(tag);
    tiff.rows = testing::PackTiffRows(tiff, [](int x, int y, int) { return StoredWhite(x, y) ? 255u : 0u; });
    const std::string tiff_path = dir.File("turned" + std::to_string(tag) + ".tif");
    ASSERT_TRUE(testing::WriteTiff(tiff_path, {tiff}));

    const bool sideways = tag >= 5;
    const int width = sideways ? 8 : 16, height = sideways ? 16 : 8;
    for (const std::string& path : {jpeg_path, tiff_path}) {
      SCOPED_TRACE(path);
      Conversion conversion;
      ASSERT_TRUE(conversion.Load(path).ok());
      ConversionOptions options;
      options.picture.width = width;
      options.picture.height = height;
      options.picture.auto_orientation = true;
      auto bitmap = conversion.Render(options);
      ASSERT_TRUE(bitmap.has_value());
      const Corner c = kCorner[tag];
      const int x = c.right ? width - 1 : 0, y = c.bottom ? height - 1 : 0;
      EXPECT_TRUE(bitmap->Lit(x, y));
      EXPECT_FALSE(bitmap->Lit(width - 1 - x, height - 1 - y));
      // The lit block is 8 wide and 4 tall as stored: 4 wide and 8 tall when sideways.
      int lit = 0;
      for (std::uint8_t p : bitmap->pixels()) lit += p;
      EXPECT_EQ(lit, 32);
      const int across = sideways ? 4 : 8;
      EXPECT_TRUE(bitmap->Lit(c.right ? width - across : across - 1, y));
      EXPECT_FALSE(bitmap->Lit(c.right ? width - across - 1 : across, y));
    }
  }
}

}  // namespace
}  // namespace pagebits::core
