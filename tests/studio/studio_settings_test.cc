// The studio's options and recent files through a settings store and back.
#include "studio/studio_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pagebits::studio {
namespace {

// Moves options away from their defaults, so that one lost on the way through the store shows as a
// mismatch. The memory budget is left alone: WriteOptions never stores it, so a changed one could
// not pass the whole-struct comparisons below.
StudioOptions Unusual() {
  StudioOptions options;
  conversion::PictureOptions& picture = options.conversion.picture;
  picture.width = 257;
  picture.height = 33;
  picture.fit = steps::Fit::kCover;
  picture.background = steps::Background::kWhite;
  picture.auto_orientation = false;
  // One key, picture/rotate, holds either "auto" or the degrees, so auto_orientation has to be off
  // for the 270 to be stored and read back.
  picture.orientation = {steps::Rotation::k270, steps::Flip::kVertical};
  // The lowest threshold an option can have: 0 is refused further down.
  options.conversion.threshold = 1;
  options.conversion.dither = steps::Dither::kAtkinson;
  options.conversion.invert = true;
  options.encode.layout = output::Layout::kRowsLsb;
  options.encode.format = output::Format::kPbm;
  options.encode.target = output::Target::kPlain;
  options.encode.name = "splash_2";
  options.sketch = output::SketchLibrary::kAdafruitPcd8544;
  return options;
}

TEST(StudioSettingsTest, OptionsComeBackAsWritten) {
  // StudioOptions{} differs from what an empty store gives (stretch and no dither against contain
  // and Floyd-Steinberg), so its round trip shows that plain values are written too, not left out
  // as defaults.
  for (const StudioOptions& options : {StudioOptions{}, Unusual()}) {
    MemorySettings store;
    WriteOptions(options, store);
    EXPECT_EQ(ReadOptions(store), options);
  }
  // The values are the command line's words.
  MemorySettings store;
  WriteOptions(Unusual(), store);
  EXPECT_EQ(store.values()["picture/size"], "257x33");
  EXPECT_EQ(store.values()["picture/rotate"], "270");
  EXPECT_EQ(store.values()["picture/dither"], "atkinson");
  EXPECT_EQ(store.values()["output/sketch"], "adafruit-pcd8544");
  // Written over the same store on purpose: "none" and "auto" must replace the earlier words, or
  // the sketch and rotation of an earlier run would come back.
  WriteOptions(StudioOptions{}, store);
  EXPECT_EQ(store.values()["picture/rotate"], "auto");
  EXPECT_EQ(store.values()["output/sketch"], "none");
}

TEST(StudioSettingsTest, NothingStoredGivesTheDefaults) {
  const StudioOptions options = ReadOptions(MemorySettings{});
  EXPECT_EQ(options, FirstStartOptions());
  // A photo's first view: whole and dithered, where pagebits stretches and cuts.
  EXPECT_EQ(options.conversion.picture.fit, steps::Fit::kContain);
  EXPECT_EQ(options.conversion.dither, steps::Dither::kFloydSteinberg);
  EXPECT_EQ(StudioOptions{}.conversion.picture.fit, steps::Fit::kStretch);
  EXPECT_EQ(StudioOptions{}.conversion.dither, steps::Dither::kNone);
  EXPECT_TRUE(options.conversion.picture.auto_orientation);
  EXPECT_EQ(options.conversion.picture.width, 128);
  EXPECT_EQ(options.conversion.picture.height, 64);
  EXPECT_EQ(options.conversion.threshold, 127);
  EXPECT_FALSE(options.sketch.has_value());
}

// A value the option cannot have leaves that option, and only it, at its default.
TEST(StudioSettingsTest, UnreadableValuesKeepTheDefault) {
  // Several values are near misses: 1025 and 1048577 lie one past the largest accepted, "12a" and
  // "128x" start like good values, and "ssd1306" is only part of the word adafruit-ssd1306.
  // Numbers and words must therefore match whole.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"picture/size", "0x64"},        {"picture/size", "1025x8"},  {"picture/size", "128x"},
      {"picture/size", "128x64x2"},    {"picture/size", " 12x8"},   {"picture/fit", "squash"},
      {"picture/background", "grey"},  {"picture/rotate", "45"},    {"picture/flip", "both"},
      {"picture/dither", "random"},    {"picture/threshold", "0"},  {"picture/threshold", "255"},
      {"picture/threshold", "12a"},    {"picture/invert", "yes"},   {"output/layout", "columns"},
      {"output/format", "png"},        {"output/target", "arm"},    {"output/sketch", "ssd1306"},
      {"memory/max_mib", "0"},         {"memory/max_mib", "1048577"}, {"memory/max_mib", "1G"},
  };
  for (const auto& [key, value] : cases) {
    SCOPED_TRACE(key + "=" + value);
    MemorySettings store;
    // A full store comes first, so that the bad value replaces a good one and the other keys have
    // something to lose. Only memory/max_mib is added rather than replaced.
    WriteOptions(Unusual(), store);
    store.SetValue(key, value);
    StudioOptions expected = Unusual();
    const StudioOptions defaults = FirstStartOptions();
    // Width and height share one key and fall back together: "1025x8" gives 128 x 64, not 128 x 8.
    if (key == "picture/size") {
      expected.conversion.picture.width = defaults.conversion.picture.width;
      expected.conversion.picture.height = defaults.conversion.picture.height;
    }
    if (key == "picture/fit") expected.conversion.picture.fit = defaults.conversion.picture.fit;
    if (key == "picture/background") expected.conversion.picture.background = defaults.conversion.picture.background;
    // The flip has its own key and stays vertical when the rotation cannot be read.
    if (key == "picture/rotate") {
      expected.conversion.picture.auto_orientation = true;
      expected.conversion.picture.orientation.rotation = steps::Rotation::k0;
    }
    if (key == "picture/flip") expected.conversion.picture.orientation.flip = steps::Flip::kNone;
    if (key == "picture/dither") expected.conversion.dither = defaults.conversion.dither;
    if (key == "picture/threshold") expected.conversion.threshold = 127;
    if (key == "picture/invert") expected.conversion.invert = false;
    if (key == "output/layout") expected.encode.layout = output::Layout::kPages;
    if (key == "output/format") expected.encode.format = output::Format::kC;
    if (key == "output/target") expected.encode.target = output::Target::kAvr;
    if (key == "output/sketch") expected.sketch.reset();
    if (key == "memory/max_mib") expected.memory_budget = defaults.memory_budget;
    // Read into defaults: a value that cannot be read is the default's.
    MemorySettings only_bad;
    for (const auto& [k, v] : store.values()) {
      if (k != key) only_bad.SetValue(k, v);
    }
    only_bad.SetValue(key, value);
    EXPECT_EQ(ReadOptions(only_bad), expected);
  }
}

// No control changes the memory budget: it is read as the settings have it
// (in MiB, as pagebits --max-memory takes it) and never written, so that one
// given for one run stays with that run.
TEST(StudioSettingsTest, TheMemoryBudgetIsReadAndNeverWritten) {
  MemorySettings store;
  store.SetValue("memory/max_mib", "300");
  StudioOptions options = ReadOptions(store);
  // 300 MiB is 300 << 20 = 314572800 bytes.
  EXPECT_EQ(options.memory_budget, std::uint64_t{300} << 20);
  // Stands for a budget given for one run; the stored 300 must survive the write that follows.
  options.memory_budget = std::uint64_t{5} << 20;
  WriteOptions(options, store);
  EXPECT_EQ(store.values()["memory/max_mib"], "300");
  MemorySettings fresh;
  WriteOptions(options, fresh);
  EXPECT_EQ(fresh.values().count("memory/max_mib"), 0u);
  EXPECT_EQ(ParseMemoryBudget("1"), std::uint64_t{1} << 20);
  // The largest budget: 2^20 MiB is 2^40 bytes, which needs the 64-bit type before the shift.
  EXPECT_EQ(ParseMemoryBudget("1048576"), std::uint64_t{1} << 40);
}

TEST(StudioSettingsTest, RecentFilesKeepTheNewestFirst) {
  std::vector<std::string> files;
  // Each call puts its path in front and drops the oldest beyond the limit: after ten calls 10
  // down to 3 remain, eight paths.
  for (int i = 1; i <= 10; ++i) files = WithRecentFile(files, "/p/" + std::to_string(i) + ".png");
  ASSERT_EQ(files.size(), kMaxRecentFiles);
  EXPECT_EQ(files.front(), "/p/10.png");
  EXPECT_EQ(files.back(), "/p/3.png");
  // A path already in the list moves to the front instead of appearing twice, so nothing falls
  // off: 5, 10, 9, 8, 7, 6, 4, 3.
  files = WithRecentFile(files, "/p/5.png");
  EXPECT_EQ(files[0], "/p/5.png");
  EXPECT_EQ(files[1], "/p/10.png");
  EXPECT_EQ(files.size(), kMaxRecentFiles);

  MemorySettings store;
  WriteRecentFiles(files, store);
  EXPECT_EQ(ReadRecentFiles(store), files);
  // Names with spaces and non-ASCII letters come back whole; empty entries are skipped.
  store.SetValue("recent/files", "/дом/мой рисунок.png\n\n/b.gif");
  EXPECT_EQ(ReadRecentFiles(store), (std::vector<std::string>{"/дом/мой рисунок.png", "/b.gif"}));
  // With nothing stored the list is empty, not a list of one empty path.
  EXPECT_TRUE(ReadRecentFiles(MemorySettings{}).empty());
}

}  // namespace
}  // namespace pagebits::studio
