// Which files an output consists of, and what a sketch is told of its array.
#include "output/output_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pagebits::output {
namespace {

// Makes one blank frame for each delay, so the length of the list is the frame count: {0} is a
// single frame without a delay, {0, 40, 0} is three frames.
std::vector<picture::Frame> Frames(int width, int height, std::vector<int> delays) {
  std::vector<picture::Frame> frames;
  for (const int delay : delays) frames.push_back({picture::Bitmap(width, height), delay});
  return frames;
}

TEST(OutputPlanTest, FilesAreNamedForFormatNameAndSketch) {
  struct Case {
    const char* what;
    Format format;
    std::string name;
    std::optional<SketchLibrary> sketch;
    // Matters for C output without a sketch: false gives the fixed name graphics.c, true takes the
    // output's own name, as cat_2 becomes cat_2.c. The xbm, pbm and bin cases take the name even
    // with false.
    bool named_after_output;
    std::vector<std::string> paths;
  };
  const std::vector<Case> cases = {
      {"c", Format::kC, "logo", std::nullopt, false, {"out/graphics.c"}},
      {"c of one output of several", Format::kC, "cat_2", std::nullopt, true, {"out/cat_2.c"}},
      {"header", Format::kHeader, "splash", std::nullopt, true, {"out/splash.h"}},
      {"xbm", Format::kXbm, "icon", std::nullopt, false, {"out/icon.xbm"}},
      {"pbm", Format::kPbm, "logo", std::nullopt, false, {"out/logo.pbm"}},
      {"bin", Format::kBin, "logo", std::nullopt, false, {"out/logo.bin"}},
      {"sketch", Format::kC, "logo", SketchLibrary::kU8g2, false,
       {"out/demo_graphics/graphics.c", "out/demo_graphics/demo_graphics.ino"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EncodeOptions encode;
    encode.format = c.format;
    encode.name = c.name;
    // A sketch's library reads one particular layout, so the options are set to it before
    // planning.
    if (c.sketch) encode.layout = SketchLayout(*c.sketch);
    const auto frames = Frames(128, 64, {0});
    const auto files = PlanOutputFiles(frames, encode, c.sketch, "out/", c.named_after_output);
    std::vector<std::string> paths;
    for (const PlannedFile& file : files) paths.push_back(file.path);
    // Compares whole lists, so the number and order of files count too: for a sketch, the array
    // file comes before the .ino in a folder named after the sketch.
    EXPECT_EQ(paths, c.paths);
    EXPECT_FALSE(files.front().text.empty());
  }
  // No folder: paths as they are.
  EXPECT_EQ(PlanOutputFiles(Frames(7, 3, {0}), EncodeOptions{}, std::nullopt, "").front().path, "graphics.c");
}

TEST(OutputPlanTest, SketchInfoTakesSizeFramesAndDelays) {
  EncodeOptions encode;
  encode.name = "anim";
  encode.target = Target::kPlain;
  // Three frames whose delays are all 0, to separate the frame count from the delays: the count is
  // still 3 while the delay list stays empty.
  SketchInfo info = SketchInfoOf(Frames(84, 48, {0, 0, 0}), encode);
  EXPECT_EQ(info.name, "anim");
  EXPECT_EQ(info.width, 84);
  EXPECT_EQ(info.height, 48);
  EXPECT_EQ(info.frame_count, 3);
  EXPECT_TRUE(info.delays.empty());  // no frame has a delay: the array has no NAME_DELAYS
  EXPECT_EQ(info.target, Target::kPlain);
  // One frame with a delay: every frame's delay, zeros included.
  info = SketchInfoOf(Frames(9, 5, {0, 40, 0}), encode);
  // One nonzero delay is enough to keep the whole list, since delays are matched to frames by
  // position. Dropping the zeros would leave {40} and give the middle frame's delay to the first.
  EXPECT_EQ(info.delays, (std::vector<int>{0, 40, 0}));
}

// What is written with: the sketch's format and layout, xbm's and pbm's own
// layouts, else as chosen; the chosen options stay as they were.
TEST(OutputPlanTest, EffectiveEncodeOptionsFollowSketchAndFormat) {
  // The first three fields are what the user chose, the last two what must really be written.
  struct Case {
    Format format;
    Layout layout;
    std::optional<SketchLibrary> sketch;
    Format written_format;
    Layout written_layout;
  };
  // A sketch outranks the chosen format: xbm with rows for kOledI2c is written as C with pages,
  // because the sketch needs an array to compile with. Without a sketch, xbm turns pages into
  // kRowsLsb and pbm turns them into kRows, while C, header and bin keep the chosen layout.
  const Case cases[] = {
      {Format::kC, Layout::kRows, std::nullopt, Format::kC, Layout::kRows},
      {Format::kHeader, Layout::kPagesMsb, std::nullopt, Format::kHeader, Layout::kPagesMsb},
      {Format::kXbm, Layout::kPages, std::nullopt, Format::kXbm, Layout::kRowsLsb},
      {Format::kPbm, Layout::kPages, std::nullopt, Format::kPbm, Layout::kRows},
      {Format::kBin, Layout::kRowsLsb, std::nullopt, Format::kBin, Layout::kRowsLsb},
      {Format::kC, Layout::kPages, SketchLibrary::kU8g2, Format::kC, Layout::kRowsLsb},
      {Format::kXbm, Layout::kRows, SketchLibrary::kOledI2c, Format::kC, Layout::kPages},
      {Format::kPbm, Layout::kPages, SketchLibrary::kAdafruitSsd1306, Format::kC, Layout::kRows},
  };
  for (const Case& c : cases) {
    EncodeOptions chosen;
    chosen.format = c.format;
    chosen.layout = c.layout;
    chosen.name = "splash";
    // Copied before the call, so that a change made to the caller's options would show up below.
    const EncodeOptions before = chosen;
    const EncodeOptions written = EffectiveEncodeOptions(chosen, c.sketch);
    EXPECT_EQ(written.format, c.written_format) << FormatName(c.format);
    EXPECT_EQ(written.layout, c.written_layout) << FormatName(c.format) << " " << LayoutName(c.layout);
    EXPECT_EQ(written.name, "splash");
    EXPECT_EQ(chosen.layout, before.layout);
  }
}

}  // namespace
}  // namespace pagebits::output
