// The conversion with default options is the editions' chain (resample,
// grey, threshold) bit for bit; a new threshold reuses the grey picture;
// a failed load drops the old picture; the whole picture and the copies its
// steps make are held to the memory budget.
#include "conversion/conversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "readers/picture_loader.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/edition_reference.h"
#include "tests/support/gif_writer.h"
#include "tests/support/jpeg_writer.h"
#include "tests/support/picture_fill.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiff_writer.h"

namespace pagebits::conversion {
namespace {

using testing::Bgra;
using testing::MakePicture;

// The editions' chain as it ran before the pipeline: slot 1 resampled and
// turned grey, lit where its grey is above the threshold.
picture::Bitmap EditionsChain(const picture::Picture& picture, int width, int height, int threshold) {
  picture::ImageStore store;
  store.StorePicture(picture::kWorkingSlot, picture::CopyPicture(picture), picture.bits_per_pixel());
  return testing::SlotChainBitmap(store, width, height, threshold);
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
  for (const output::EditionProfile* profile : {&output::kProfile128x64, &output::kProfile84x48}) {
    for (const Case& c : pictures) {
      SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" + std::to_string(c.depth) +
                   " to " + std::to_string(profile->DisplayWidth));
      auto picture = MakePicture(c.width, c.height, c.depth, Pattern);
      for (int threshold : {1, 60, 127, 200, 254}) {
        Conversion conversion;
        conversion.LoadPicture(picture::CopyPicture(*picture));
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
  auto first = conversion.Render(EditionOptions(output::kProfile84x48, 127));
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(conversion.source(0), nullptr) << "the loaded picture is dropped once its grey picture is made";
  for (int threshold : {1, 100, 254}) {
    auto again = conversion.Render(EditionOptions(output::kProfile84x48, threshold));
    ASSERT_TRUE(again.has_value());
  }
  // Other picture options need the dropped picture.
  EXPECT_FALSE(conversion.Render(EditionOptions(output::kProfile128x64, 127)).has_value());

  conversion.set_keep_source(true);
  conversion.LoadPicture(MakePicture(40, 20, 24, [](int, int) { return Bgra{255, 255, 255, 255}; }));
  EXPECT_TRUE(conversion.Render(EditionOptions(output::kProfile84x48, 127)).has_value());
  EXPECT_TRUE(conversion.Render(EditionOptions(output::kProfile128x64, 127)).has_value());
}

TEST(ConversionTest, AFailedLoadDropsThePictureBeforeAndSaysWhy) {
  testing::TempDir dir;
  Conversion conversion;
  conversion.LoadPicture(MakePicture(4, 4, 24, Pattern));
  ASSERT_TRUE(conversion.loaded());
  const picture::LoadStatus status = conversion.Load(dir.File("missing.png"));
  EXPECT_EQ(status.problem, picture::LoadProblem::kCannotOpen);
  EXPECT_FALSE(conversion.loaded());
  EXPECT_FALSE(conversion.Render(EditionOptions(output::kProfile128x64, 127)).has_value());
}

// A display side outside what the steps can make is the caller's mistake,
// said as such before the file is read, whichever way the file is loaded;
// the sides at either end load.
TEST(ConversionTest, DisplaySizesOutsideTheStepsRangeAreRefusedAsSuch) {
  testing::TempDir dir;
  const std::string bmp = dir.Write("small.bmp", testing::MakeBmp24(6, 4, [](int x, int y) {
                                      return picture::MakeColour(x * 40, y * 60, 90);
                                    }));
  testing::GifAnimation gif{6, 4, {{0, 0, 0}, {255, 255, 255}}, {testing::GifFrame::Filled(0, 0, 6, 4, 1)}};
  const std::string gif_path = dir.Write("small.gif", testing::WriteGif(gif).bytes);
  struct Case {
    int width, height;
    const char* text;  // empty: it loads
  };
  const Case cases[] = {
      {0, 48, "display size 0x48: each side must be from 1 to 32767"},
      {128, 0, "display size 128x0: each side must be from 1 to 32767"},
      {-3, -1, "display size -3x-1: each side must be from 1 to 32767"},
      {32768, 64, "display size 32768x64: each side must be from 1 to 32767"},
      {1, 1, ""},
      {1, 32767, ""},
  };
  struct Way {
    const char* what;
    const std::string* path;
    bool keep_source;
  };
  const std::string missing = dir.File("missing.bmp");
  const Way ways[] = {{"streamed", &bmp, false}, {"kept", &bmp, true}, {"GIF", &gif_path, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    PictureOptions options;
    options.width = c.width;
    options.height = c.height;
    const bool loads = std::string(c.text).empty();
    for (const Way& way : ways) {
      SCOPED_TRACE(way.what);
      Conversion conversion;
      conversion.set_keep_source(way.keep_source);
      conversion.set_read_gif(true);
      conversion.LoadPicture(MakePicture(4, 4, 24, Pattern));
      const picture::LoadStatus status = conversion.LoadFor(*way.path, options);
      EXPECT_EQ(status.ok(), loads) << status.detail;
      EXPECT_EQ(conversion.loaded(), loads);
      EXPECT_EQ(conversion.Grey(options) != nullptr, loads);
      if (!loads) {
        EXPECT_EQ(status.problem, picture::LoadProblem::kBadDisplaySize);
        EXPECT_EQ(picture::LoadProblemText(status, true), c.text);
      }
    }
    // Said before the file is opened; and of a picture already loaded.
    Conversion conversion;
    const picture::LoadStatus unopened = conversion.LoadFor(missing, options);
    EXPECT_EQ(unopened.problem, loads ? picture::LoadProblem::kCannotOpen : picture::LoadProblem::kBadDisplaySize);
    conversion.set_keep_source(true);
    ASSERT_TRUE(conversion.Load(bmp).ok());
    const picture::LoadStatus within = conversion.WithinBudget(options);
    EXPECT_EQ(within.ok(), loads);
    if (!loads) {
      EXPECT_EQ(within.detail, c.text);
    }
  }
}

// Whether a file is read as GIF is told by its first bytes, whatever its
// name; a damaged GIF is then damaged, not of an unknown format.
TEST(ConversionTest, GifFilesAreToldByTheirFirstBytes) {
  testing::TempDir dir;
  testing::GifAnimation gif{3, 2, {{0, 0, 0}, {255, 255, 255}}, {}};
  gif.frames.push_back(testing::GifFrame::Filled(0, 0, 3, 2, 1).Control(1, 10));
  gif.frames.push_back(testing::GifFrame::Filled(0, 0, 3, 2, 0).Control(1, 10));
  const std::vector<std::uint8_t> bytes = testing::WriteGif(gif).bytes;
  const std::string named_png = dir.Write("frames.png", bytes);
  const std::string damaged = dir.Write("damaged.gif", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 8));
  const std::string bmp = dir.Write("still.gif", testing::MakeBmp24(3, 2, [](int, int) { return 0u; }));
  EXPECT_TRUE(readers::IsGifFile(named_png));
  EXPECT_TRUE(readers::IsGifFile(damaged));
  EXPECT_FALSE(readers::IsGifFile(bmp));
  EXPECT_FALSE(readers::IsGifFile(dir.File("missing.gif")));

  for (const bool read_gif : {true, false}) {
    SCOPED_TRACE(read_gif);
    Conversion conversion;
    conversion.set_read_gif(read_gif);
    const picture::LoadStatus status = conversion.LoadFor(named_png, PictureOptions{});
    if (read_gif) {
      EXPECT_TRUE(status.ok()) << status.detail;
      EXPECT_EQ(conversion.frame_count(), 2);
    } else {
      EXPECT_EQ(status.problem, picture::LoadProblem::kUnknownFormat);
      EXPECT_EQ(status.detail, "GIF");
    }
    const picture::LoadStatus cut = conversion.LoadFor(damaged, PictureOptions{});
    EXPECT_EQ(cut.problem, read_gif ? picture::LoadProblem::kDamaged : picture::LoadProblem::kUnknownFormat);
    EXPECT_TRUE(conversion.LoadFor(bmp, PictureOptions{}).ok());
    EXPECT_EQ(conversion.frame_count(), 1);
  }
}

TEST(ConversionTest, ShowBitmapMakesAPureBlackAndWhitePicture) {
  Conversion conversion;
  picture::Bitmap bitmap(3, 2);
  bitmap.Set(0, 0, true);
  bitmap.Set(2, 1, true);
  const picture::Picture* shown = conversion.ShowBitmap(bitmap);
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
  EXPECT_EQ(conversion.store().SlotPicture(picture::kPreviewSlot), shown);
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

// Turning the whole picture first and then fitting it: the order the picture
// steps are defined by, kept here to compare the steps' shortcut with.
std::optional<steps::GreyImage> TurnedFirst(const picture::Picture& picture, const PictureOptions& options,
                                            int orientation_tag) {
  auto turned = steps::OrientPicture(picture, TurnOf(options, orientation_tag));
  if (!turned) return std::nullopt;
  auto fitted =
      steps::FitPicture(*turned, options.width, options.height, options.fit, steps::OutsideColour(options.background));
  if (!fitted) return std::nullopt;
  return GreyOfFitted(*fitted, options.background);
}

TEST(ConversionTest, GreyOfPictureGivesTheBytesOfTurningTheWholePictureFirst) {
  struct Size {
    int width, height;
  };
  // Reductions, enlargements, one side of each, odd sides, a single column.
  const Size kPictures[] = {{37, 23}, {23, 37}, {1, 9}, {250, 3}, {128, 64}};
  const Size kDisplays[] = {{128, 64}, {84, 48}, {13, 29}, {200, 150}, {64, 128}};
  const steps::Background kBackgrounds[] = {steps::Background::kKeep, steps::Background::kWhite,
                                            steps::Background::kBlack};
  // Every rotation and flip alone, and every file orientation tag with one of them after it.
  struct Turn {
    int tag;
    steps::Orientation orientation;
  };
  std::vector<Turn> turns;
  for (const auto& rotation : steps::RotationWords()) {
    for (const auto& flip : steps::FlipWords()) turns.push_back({0, {rotation.second, flip.second}});
  }
  const std::size_t alone = turns.size();
  for (int tag = 1; tag <= 8; ++tag)
    turns.push_back({tag, turns[static_cast<std::size_t>(tag * 5) % alone].orientation});
  int n = 0;
  for (const int depth : {24, 32}) {
    for (const Size picture_size : kPictures) {
      const auto picture = testing::MakePicture(picture_size.width, picture_size.height, depth, Pattern);
      for (const Size display : kDisplays) {
        for (const auto& fit : steps::FitWords()) {
          for (const Turn& turn : turns) {
            PictureOptions options;
            options.width = display.width;
            options.height = display.height;
            options.fit = fit.second;
            options.background = kBackgrounds[n++ % 3];
            options.auto_orientation = turn.tag != 0;
            options.orientation = turn.orientation;
            const int tag = turn.tag;
            SCOPED_TRACE(::testing::Message()
                         << depth << "-bit " << picture_size.width << "x" << picture_size.height << " on "
                         << display.width << "x" << display.height << " " << steps::FitName(options.fit) << " tag "
                         << tag << " " << steps::OrientationOptions(options.orientation));
            const auto expected = TurnedFirst(*picture, options, tag);
            const auto grey = GreyOfPicture(*picture, options, tag);
            ASSERT_TRUE(expected.has_value());
            ASSERT_TRUE(grey.has_value());
            EXPECT_EQ(grey->width, expected->width);
            EXPECT_EQ(grey->height, expected->height);
            EXPECT_EQ(grey->levels, expected->levels);
          }
        }
      }
    }
  }
}

// A 1000 x 1000 24-bit picture takes 3000000 bytes whole. With the picture
// kept (as the studio keeps it) the budget counts it and what its steps
// make: the turned copy of any turn where the picture keeps its size
// (3000000 more; where the area filter shrinks it, only the small result is
// turned), a resample's result (a 2000 x 2000 enlargement: 12000000, and its
// grey picture 4000000) and its work. Over the budget, Load (the picture
// alone), LoadFor and Grey refuse; the editions' path, which streams, still
// takes the picture under a budget below it.
TEST(ConversionTest, TheWholePictureAndTheCopiesOfItsStepsAreHeldToTheBudget) {
  testing::TempDir dir;
  const std::string path = dir.Write("big.bmp", testing::MakeBmp24(1000, 1000, [](int x, int y) {
                                       return picture::MakeColour(x & 255, y & 255, (x ^ y) & 255);
                                     }));
  constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
  const auto turned = [](steps::Rotation rotation, steps::Flip flip, steps::Fit fit) {
    PictureOptions options;
    options.orientation = {rotation, flip};
    options.fit = fit;
    return options;
  };
  constexpr steps::Fit kCentre = steps::Fit::kCentre, kStretch = steps::Fit::kStretch;
  PictureOptions enlarged;
  enlarged.width = enlarged.height = 2000;
  struct Case {
    const char* what;
    PictureOptions options;
    std::uint64_t budget;
    bool fits;
  };
  const Case cases[] = {
      {"unturned", PictureOptions{}, 4 * kMiB, true},
      {"a quarter turn's copy", turned(steps::Rotation::k90, steps::Flip::kNone, kCentre), 4 * kMiB, false},
      {"a quarter turn in room for both", turned(steps::Rotation::k90, steps::Flip::kNone, kCentre), 7 * kMiB, true},
      {"a half turn's copy", turned(steps::Rotation::k180, steps::Flip::kNone, kCentre), 4 * kMiB, false},
      {"a mirror's copy", turned(steps::Rotation::k0, steps::Flip::kHorizontal, kCentre), 4 * kMiB, false},
      {"a quarter turn of the shrunk picture", turned(steps::Rotation::k90, steps::Flip::kNone, kStretch), 4 * kMiB,
       true},
      {"a mirror of the shrunk picture", turned(steps::Rotation::k0, steps::Flip::kHorizontal, kStretch), 4 * kMiB,
       true},
      {"an enlargement's result", enlarged, 12 * kMiB, false},
      {"an enlargement in room for it", enlarged, 24 * kMiB, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Conversion kept;
    kept.set_keep_source(true);
    kept.set_memory_budget(c.budget);
    ASSERT_TRUE(kept.Load(path).ok());
    const picture::LoadStatus within = kept.WithinBudget(c.options);
    EXPECT_EQ(within.ok(), c.fits) << within.detail;
    EXPECT_EQ(kept.Grey(c.options) != nullptr, c.fits);
    const picture::LoadStatus status = kept.LoadFor(path, c.options);
    EXPECT_EQ(status.ok(), c.fits) << status.detail;
    EXPECT_EQ(kept.loaded(), c.fits);
    if (!c.fits) {
      EXPECT_EQ(status.problem, picture::LoadProblem::kTooLarge);
      EXPECT_NE(status.detail.find("1000 x 1000 pixels, which needs"), std::string::npos) << status.detail;
      EXPECT_EQ(status.detail, within.detail);
    }
  }

  // The picture alone over the budget is refused as it is read.
  Conversion small;
  small.set_memory_budget(2 * kMiB);
  const picture::LoadStatus status = small.Load(path);
  EXPECT_EQ(status.problem, picture::LoadProblem::kTooLarge);
  EXPECT_NE(status.detail.find("1000 x 1000 pixels, which needs 3 MiB of memory, more than the 2 MiB allowed"),
            std::string::npos)
      << status.detail;
  // The editions' path streams it: the same bits as the whole picture gives.
  for (const output::EditionProfile* profile : {&output::kProfile128x64, &output::kProfile84x48}) {
    const ConversionOptions options = EditionOptions(*profile, steps::kInitialThreshold);
    ASSERT_TRUE(small.LoadFor(path, options.picture).ok());
    Conversion whole;
    ASSERT_TRUE(whole.Load(path).ok());
    EXPECT_EQ(small.Render(options), whole.Render(options));
  }
}

// A GIF file's frames are kept whole whatever the options; frames that fit
// the budget but whose steps do not are refused as too large, at the turn
// that asks for a copy too; and so is a file larger than the budget.
TEST(ConversionTest, GifFramesAndTheirStepsAreHeldToTheBudget) {
  testing::TempDir dir;
  testing::GifAnimation gif{400, 400, {{0, 0, 0}, {255, 255, 255}}, {}};
  for (std::uint8_t i = 0; i < 3; ++i) {
    gif.frames.push_back(testing::GifFrame::Filled(0, 0, 400, 400, i % 2 == 0 ? 0 : 1).Control(1, 10));
  }
  const std::string path = dir.Write("frames.gif", testing::WriteGif(gif).bytes);
  PictureOptions turned;
  turned.orientation.rotation = steps::Rotation::k90;
  struct Case {
    PictureOptions options;
    std::uint64_t budget;
    bool loads;
  };
  // Three frames of 400 x 400 x 4 bytes: 1920000.
  const Case cases[] = {{PictureOptions{}, 2200000, false},
                        {PictureOptions{}, 3000000, true},
                        {turned, 3000000, false},
                        {turned, 3400000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.budget);
    Conversion conversion;
    conversion.set_read_gif(true);
    conversion.set_memory_budget(c.budget);
    const picture::LoadStatus status = conversion.LoadFor(path, c.options);
    EXPECT_EQ(status.ok(), c.loads) << status.detail;
    if (c.loads) {
      EXPECT_EQ(conversion.frame_count(), 3);
      for (int frame = 0; frame < 3; ++frame) EXPECT_NE(conversion.Grey(c.options, frame), nullptr);
    } else {
      EXPECT_EQ(status.problem, picture::LoadProblem::kTooLarge);
      EXPECT_NE(status.detail.find("400 x 400 pixels, which needs"), std::string::npos) << status.detail;
    }
  }
  // The file is read whole before its frames are made: it counts too.
  Conversion conversion;
  conversion.set_read_gif(true);
  conversion.set_memory_budget(100);
  const picture::LoadStatus status = conversion.Load(path);
  EXPECT_EQ(status.problem, picture::LoadProblem::kTooLarge);
  EXPECT_NE(status.detail.find("a GIF file of "), std::string::npos) << status.detail;
}

}  // namespace
}  // namespace pagebits::conversion
