// The studio's view model: what every option does to the preview and the
// text, frame play, opening (and failing to), and saving.
#include "studio/studio_model.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

#include "picture/image_store.h"
#include "tests/support/bitmap_text.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/failing_disk.h"
#include "tests/support/gif_writer.h"
#include "tests/support/temp_dir.h"

namespace pagebits::studio {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileText;
using testing::TempDir;

using output::Layout;
using picture::LoadProblem;
using steps::Dither;
using steps::Fit;

std::uint32_t Grey(int level) { return picture::MakeColour(level, level, level); }

std::vector<std::string> Rows(const picture::Bitmap& bitmap) { return picture::BitmapRows(bitmap); }

class StudioModelTest : public ::testing::Test {
 public:
  // An 8x3 picture whose column x has grey level 32x + 16 (16, 48, ..., 240).
  std::string Ramp() {
    return dir_.Write("ramp.bmp", testing::MakeBmp24(8, 3, [](int x, int) { return Grey(32 * x + 16); }));
  }
  // A picture of one grey level.
  std::string Flat(int width, int height, int level, const std::string& name = "flat.bmp") {
    return dir_.Write(name, testing::MakeBmp24(width, height, [level](int, int) { return Grey(level); }));
  }
  // Black on the left `black_columns` columns, white on the rest.
  std::string Split(int width, int height, int black_columns, const std::string& name = "split.bmp") {
    return dir_.Write(name, testing::MakeBmp24(width, height, [black_columns](int x, int) {
      return x < black_columns ? Grey(0) : Grey(255);
    }));
  }

 protected:
  // The model with `path` open at a display of `width` x `height`.
  StudioModel& OpenAt(const std::string& path, int width, int height) {
    model_.SetSize(width, height);
    EXPECT_TRUE(model_.Open({path}));
    return model_;
  }

  TempDir dir_;
  StudioModel model_;
};

// Each picture option against a picture and a preview worked out by hand.
TEST_F(StudioModelTest, PictureOptionsShapeThePreview) {
  struct Case {
    const char* what;
    std::function<std::string(StudioModelTest&)> picture;
    int width, height;
    std::function<void(StudioModel&)> change;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"threshold 127", [](auto& t) { return t.Ramp(); }, 8, 3, [](StudioModel&) {},
       {"....####", "....####", "....####"}},
      {"threshold 200", [](auto& t) { return t.Ramp(); }, 8, 3, [](StudioModel& m) { m.SetThreshold(200); },
       {"......##", "......##", "......##"}},
      {"threshold 20", [](auto& t) { return t.Ramp(); }, 8, 3, [](StudioModel& m) { m.SetThreshold(20); },
       {".#######", ".#######", ".#######"}},
      {"threshold beyond 254 is 254", [](auto& t) { return t.Ramp(); }, 8, 3,
       [](StudioModel& m) { m.SetThreshold(999); }, {"........", "........", "........"}},
      {"invert", [](auto& t) { return t.Ramp(); }, 8, 3, [](StudioModel& m) { m.SetInvert(true); },
       {"####....", "####....", "####...."}},
      // g > 127 + 4 M[y][x] - 126 with the first three rows of the 8x8 matrix.
      {"bayer", [](auto& t) { return t.Ramp(); }, 8, 3, [](StudioModel& m) { m.SetDither(Dither::kBayer); },
       {"#.#.####", "...#.#.#", "..#.#.##"}},
      // 128 each: lit (err -127, right gets -55), 73 unlit (+31), 159 lit (-42), 86 unlit.
      {"floyd-steinberg", [](auto& t) { return t.Flat(4, 1, 128); }, 4, 1,
       [](StudioModel& m) { m.SetDither(Dither::kFloydSteinberg); }, {"#.#."}},
      // 128 lit (-15 to the next two), 113 unlit (+14), 127 unlit (+15), 157 lit.
      {"atkinson", [](auto& t) { return t.Flat(4, 1, 128); }, 4, 1,
       [](StudioModel& m) { m.SetDither(Dither::kAtkinson); }, {"#..#"}},
      // 16x8 halves, halved: the boundary stays between columns 3 and 4.
      {"size 8x4", [](auto& t) { return t.Split(16, 8, 8); }, 16, 8, [](StudioModel& m) { m.SetSize(8, 4); },
       {"....####", "....####", "....####", "....####"}},
      // 4x2 white into 8x8: width 8, height 4, from row 2.
      {"contain", [](auto& t) { return t.Flat(4, 2, 255); }, 8, 8, [](StudioModel& m) { m.SetFit(Fit::kContain); },
       {"........", "........", "########", "########", "########", "########", "........", "........"}},
      {"contain on white", [](auto& t) { return t.Flat(4, 2, 255); }, 8, 8,
       [](StudioModel& m) {
         m.SetFit(Fit::kContain);
         m.SetBackground(steps::Background::kWhite);
       },
       std::vector<std::string>(8, "########")},
      // No scaling: 4x2 at (2, 3).
      {"centre", [](auto& t) { return t.Flat(4, 2, 255); }, 8, 8, [](StudioModel& m) { m.SetFit(Fit::kCentre); },
       {"........", "........", "........", "..####..", "..####..", "........", "........", "........"}},
      // 4x2 with black columns 0-1 scaled to 16x8; columns 4-11 show source columns 1 and 2.
      {"cover", [](auto& t) { return t.Split(4, 2, 2); }, 8, 8, [](StudioModel& m) { m.SetFit(Fit::kCover); },
       std::vector<std::string>(8, "....####")},
      // White left pixel, black right one.
      {"rotate 90", [](auto& t) { return t.Split(2, 1, 1); }, 1, 2,
       [](StudioModel& m) { m.SetRotation(steps::Rotation::k90); }, {".", "#"}},
      {"rotate 270", [](auto& t) { return t.Split(2, 1, 1); }, 1, 2,
       [](StudioModel& m) { m.SetRotation(steps::Rotation::k270); }, {"#", "."}},
      {"rotate 180", [](auto& t) { return t.Split(2, 1, 1); }, 2, 1,
       [](StudioModel& m) { m.SetRotation(steps::Rotation::k180); }, {"#."}},
      {"flip horizontal", [](auto& t) { return t.Split(2, 1, 1); }, 2, 1,
       [](StudioModel& m) { m.SetFlip(steps::Flip::kHorizontal); }, {"#."}},
      {"flip vertical", [](auto& t) { return t.Split(2, 1, 1); }, 2, 1,
       [](StudioModel& m) { m.SetFlip(steps::Flip::kVertical); }, {".#"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StudioModel model;
    model.SetSize(c.width, c.height);
    ASSERT_TRUE(model.Open({c.picture(*this)}));
    c.change(model);
    EXPECT_EQ(Rows(model.preview()), c.expected);
    ASSERT_EQ(model.files().size(), 1u);
  }
}

TEST_F(StudioModelTest, PictureOptionsReachTheText) {
  StudioModel& model = OpenAt(Ramp(), 8, 3);
  EXPECT_NE(model.code_text().find("0x00, 0x00, 0x00, 0x00, 0x07, 0x07, 0x07, 0x07,"), std::string::npos);
  model.SetInvert(true);
  EXPECT_NE(model.code_text().find("0x07, 0x07, 0x07, 0x07, 0x00, 0x00, 0x00, 0x00,"), std::string::npos);
  model.SetInvert(false);
  model.SetThreshold(200);
  EXPECT_NE(model.code_text().find("0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0x07,"), std::string::npos);
  model.SetSize(9, 5);
  // Nine columns of one page; the last page has its missing rows 0.
  EXPECT_NE(model.code_text().find("    // 0x0009 Bites"), std::string::npos);
}

// Output options change the text and the file's name, never the preview.
TEST_F(StudioModelTest, OutputOptionsShapeTheText) {
  struct Case {
    const char* what;
    std::function<void(StudioModel&)> change;
    std::string file;
    std::vector<std::string> contains;
    std::vector<std::string> lacks;
  };
  const std::vector<Case> cases = {
      {"pages", [](StudioModel&) {}, "graphics.c",
       {"#include <avr/pgmspace.h>", "logo[] PROGMEM={", "0x00, 0x00, 0x00, 0x00, 0x07, 0x07, 0x07, 0x07,"}, {}},
      {"pages-msb", [](StudioModel& m) { m.SetLayout(Layout::kPagesMsb); }, "graphics.c",
       {"0x00, 0x00, 0x00, 0x00, 0xE0, 0xE0, 0xE0, 0xE0,"}, {"0x07"}},
      {"rows", [](StudioModel& m) { m.SetLayout(Layout::kRows); }, "graphics.c", {"0x0F, 0x0F, 0x0F,"}, {"0x07"}},
      {"rows-lsb", [](StudioModel& m) { m.SetLayout(Layout::kRowsLsb); }, "graphics.c", {"0xF0, 0xF0, 0xF0,"},
       {"0x07"}},
      {"plain", [](StudioModel& m) { m.SetTarget(output::Target::kPlain); }, "graphics.c",
       {"#include <stdint.h>", "logo[]={"}, {"PROGMEM", "pgmspace"}},
      {"header", [](StudioModel& m) { m.SetFormat(output::Format::kHeader); }, "logo.h",
       {"#define logo_WIDTH 8", "#define logo_HEIGHT 3", "static const uint8_t logo[8] PROGMEM"}, {}},
      {"header named", [](StudioModel& m) {
         m.SetFormat(output::Format::kHeader);
         m.SetName("splash");
       }, "splash.h", {"#define splash_WIDTH 8", "splash[8]"}, {"logo"}},
      // An X bitmap is rows-lsb whatever layout is chosen.
      {"xbm", [](StudioModel& m) {
         m.SetLayout(Layout::kPages);
         m.SetFormat(output::Format::kXbm);
       }, "logo.xbm", {"#define logo_width 8", "0xf0, 0xf0, 0xf0"}, {}},
      // P4 header, then unlit pixels as 1 bits: columns 0-3.
      {"pbm", [](StudioModel& m) { m.SetFormat(output::Format::kPbm); }, "logo.pbm",
       {"0x50, 0x34, 0x0A, 0x38, 0x20, 0x33, 0x0A, 0xF0, 0xF0, 0xF0\n"}, {}},
      {"bin", [](StudioModel& m) { m.SetFormat(output::Format::kBin); }, "logo.bin",
       {"0x00, 0x00, 0x00, 0x00, 0x07, 0x07, 0x07, 0x07\n"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StudioModel model;
    model.SetSize(8, 3);
    ASSERT_TRUE(model.Open({Ramp()}));
    c.change(model);
    ASSERT_EQ(model.output_problem(), OutputProblem::kNone);
    ASSERT_EQ(model.files().size(), 1u);
    EXPECT_EQ(model.files()[0].path, c.file);
    EXPECT_EQ(model.SuggestedSaveName(), c.file);
    for (const std::string& text : c.contains) EXPECT_NE(model.code_text().find(text), std::string::npos) << text;
    for (const std::string& text : c.lacks) EXPECT_EQ(model.code_text().find(text), std::string::npos) << text;
    EXPECT_EQ(Rows(model.preview()), (std::vector<std::string>{"....####", "....####", "....####"}));
  }
}

TEST_F(StudioModelTest, BinaryFormatsKeepTheirBytesAndListThem) {
  StudioModel& model = OpenAt(Ramp(), 8, 3);
  model.SetFormat(output::Format::kBin);
  EXPECT_EQ(model.files()[0].text, std::string("\x00\x00\x00\x00\x07\x07\x07\x07", 8));
  model.SetFormat(output::Format::kPbm);
  EXPECT_EQ(model.files()[0].text, std::string("P4\n8 3\n\xF0\xF0\xF0"));
  EXPECT_EQ(ByteListing(std::string(17, '\x01')),
            "0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,\n0x01\n");
  EXPECT_EQ(ByteListing(""), "");
}

TEST_F(StudioModelTest, SketchesWriteTheirFolderInTheirLayout) {
  StudioModel& model = OpenAt(Split(128, 64, 64), 128, 64);
  model.SetLayout(Layout::kPagesMsb);
  model.SetSketch(output::SketchLibrary::kU8g2);
  ASSERT_EQ(model.output_problem(), OutputProblem::kNone);
  ASSERT_EQ(model.files().size(), 2u);
  EXPECT_EQ(model.files()[0].path, "demo_graphics/graphics.c");
  EXPECT_EQ(model.files()[1].path, "demo_graphics/demo_graphics.ino");
  EXPECT_EQ(model.SuggestedSaveName(), "demo_graphics");
  // rows-lsb: the right half of each 16-byte row lit, bit 0 leftmost.
  EXPECT_NE(model.files()[0].text.find("0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF,"),
            std::string::npos);
  EXPECT_NE(model.files()[1].text.find("drawXBMP"), std::string::npos);
  EXPECT_NE(model.code_text().find("// demo_graphics/demo_graphics.ino"), std::string::npos);

  // A library without a display of the size, or an array name the sketch uses.
  model.SetSize(96, 16);
  EXPECT_EQ(model.output_problem(), OutputProblem::kSketchSize);
  ASSERT_TRUE(model.sketch_mismatch().has_value());
  EXPECT_EQ(model.sketch_mismatch()->asked, (output::DisplaySize{96, 16}));
  EXPECT_EQ(model.sketch_mismatch()->sizes, output::SketchSizes(output::SketchLibrary::kU8g2));
  EXPECT_TRUE(model.files().empty());
  EXPECT_TRUE(model.code_text().empty());
  EXPECT_EQ(model.preview().width(), 96);
  model.SetSize(128, 32);
  EXPECT_EQ(model.output_problem(), OutputProblem::kNone);
  EXPECT_FALSE(model.sketch_mismatch().has_value());
  model.SetName("u8g2");
  EXPECT_EQ(model.output_problem(), OutputProblem::kTakenName);
  EXPECT_EQ(model.output_problem_detail(), "the sketches pagebits writes");
  model.SetName("splash");
  model.SetSketch(std::nullopt);
  EXPECT_EQ(model.files()[0].path, "graphics.c");
}

// A problem leaves nothing to save; one of the name, the sketch or the format
// leaves the display showing the picture all the same.
TEST_F(StudioModelTest, ProblemsLeaveNothingToSave) {
  struct Case {
    const char* what;
    std::function<void(StudioModel&)> change;
    OutputProblem problem;
    bool shows_picture;
  };
  const std::vector<Case> cases = {
      {"digit first", [](StudioModel& m) { m.SetName("9lives"); }, OutputProblem::kBadName, true},
      {"keyword", [](StudioModel& m) { m.SetName("int"); }, OutputProblem::kBadName, true},
      {"an Arduino function", [](StudioModel& m) { m.SetName("init"); }, OutputProblem::kTakenName, true},
      {"a register", [](StudioModel& m) { m.SetName("TWBR"); }, OutputProblem::kTakenName, true},
      {"empty", [](StudioModel& m) { m.SetName(""); }, OutputProblem::kBadName, true},
      {"a sketch without the size",
       [](StudioModel& m) { m.SetSketch(output::SketchLibrary::kAdafruitPcd8544); }, OutputProblem::kSketchSize, true},
      {"xbm of two frames", [](StudioModel& m) { m.SetFormat(output::Format::kXbm); }, OutputProblem::kXbmFrames, true},
      {"pixels no format holds",
       [](StudioModel& m) {
         StudioOptions options = m.options();
         options.conversion.pixel_kind = static_cast<picture::PixelKind>(99);
         m.SetOptions(options);
       },
       OutputProblem::kPixelKind, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StudioModel model;
    model.SetSize(8, 3);
    ASSERT_TRUE(model.Open({Ramp(), Flat(8, 3, 0)}));
    c.change(model);
    EXPECT_EQ(model.output_problem(), c.problem);
    EXPECT_TRUE(model.files().empty());
    EXPECT_TRUE(model.code_text().empty());
    EXPECT_EQ(Rows(model.preview()),
              c.shows_picture ? std::vector<std::string>(3, "....####") : std::vector<std::string>{});
    const std::string target = dir_.File("out.c");
    EXPECT_EQ(model.Save(target).status, output::WriteResult::Status::kNoPicture);
    EXPECT_FALSE(fs::exists(target));
  }
  StudioModel empty;
  EXPECT_EQ(empty.output_problem(), OutputProblem::kNoPicture);
  EXPECT_EQ(empty.Save(dir_.File("none.c")).status, output::WriteResult::Status::kNoPicture);
}

TEST_F(StudioModelTest, SeveralPicturesAreFramesOfOneArray) {
  StudioModel& model = OpenAt(Ramp(), 8, 3);
  ASSERT_TRUE(model.Open({Ramp(), Flat(8, 3, 255, "white.bmp"), Flat(8, 3, 0, "black.bmp")}));
  EXPECT_EQ(model.frame_count(), 3);
  EXPECT_EQ(model.source_path(1), dir_.File("white.bmp"));
  EXPECT_NE(model.code_text().find("logo[3][8]"), std::string::npos);
  EXPECT_NE(model.code_text().find("logo_FRAME_COUNT 3"), std::string::npos);
  model.SelectFrame(1);
  EXPECT_EQ(Rows(model.preview()), std::vector<std::string>(3, "########"));
  model.SelectFrame(7);
  EXPECT_EQ(model.current_frame(), 2);
  EXPECT_EQ(Rows(model.preview()), std::vector<std::string>(3, "........"));
}

// A GIF of three 2x1 frames: white, black, white; delays 50 ms, none, 300 ms.
class FramePlayTest : public StudioModelTest {
 protected:
  void SetUp() override {
    testing::GifAnimation gif;
    gif.width = 2;
    gif.height = 1;
    gif.global_table = {{0, 0, 0}, {255, 255, 255}};
    gif.frames.push_back(testing::GifFrame::Filled(0, 0, 2, 1, 1).Control(1, 5));
    gif.frames.push_back(testing::GifFrame::Filled(0, 0, 2, 1, 0).Control(1, 0));
    gif.frames.push_back(testing::GifFrame::Filled(0, 0, 2, 1, 1).Control(1, 30));
    const auto written = testing::WriteGif(gif);
    ASSERT_FALSE(written.bytes.empty());
    OpenAt(dir_.Write("three.gif", written.bytes), 2, 1);
    ASSERT_EQ(model_.frame_count(), 3);
  }
};

TEST_F(FramePlayTest, TicksFollowTheDelays) {
  EXPECT_EQ(model_.frame_delay_ms(0), 50);
  EXPECT_EQ(model_.frame_delay_ms(1), 0);
  EXPECT_FALSE(model_.Tick(1000));  // not playing
  model_.SetPlaying(true);
  EXPECT_EQ(model_.MsUntilNextFrame(), 50);
  EXPECT_FALSE(model_.Tick(49));
  EXPECT_EQ(model_.MsUntilNextFrame(), 1);
  EXPECT_TRUE(model_.Tick(1));
  EXPECT_EQ(model_.current_frame(), 1);
  EXPECT_EQ(Rows(model_.preview()), std::vector<std::string>{".."});
  // Frame 1 gave no delay: it shows 100 ms; 30 ms later frame 2 still shows.
  EXPECT_TRUE(model_.Tick(130));
  EXPECT_EQ(model_.current_frame(), 2);
  EXPECT_EQ(model_.MsUntilNextFrame(), 270);
  EXPECT_EQ(Rows(model_.preview()), std::vector<std::string>{"##"});
  // Round the loop: 270 to frame 0, 50 to frame 1, 100 to frame 2, 300 to frame 0, then 10 more.
  EXPECT_TRUE(model_.Tick(270 + 50 + 100 + 300 + 10));
  EXPECT_EQ(model_.current_frame(), 0);
  EXPECT_EQ(model_.MsUntilNextFrame(), 40);
  model_.SetPlaying(false);
  EXPECT_EQ(model_.MsUntilNextFrame(), 0);
  EXPECT_FALSE(model_.Tick(500));
  EXPECT_EQ(model_.current_frame(), 0);
}

TEST_F(FramePlayTest, TheTextHoldsEveryFrameAndDelay) {
  EXPECT_NE(model_.code_text().find("logo[3][2]"), std::string::npos);
  EXPECT_NE(model_.code_text().find("50, 0, 300"), std::string::npos);
  // One picture does not play.
  StudioModel still;
  still.SetSize(8, 3);
  ASSERT_TRUE(still.Open({Ramp()}));
  still.SetPlaying(true);
  EXPECT_FALSE(still.playing());
}

TEST_F(StudioModelTest, FailedOpenKeepsThePicture) {
  StudioModel& model = OpenAt(Ramp(), 8, 3);
  const std::string before = model.code_text();
  struct Case {
    const char* what;
    std::string path;
    LoadProblem problem;
  };
  const std::vector<Case> cases = {
      {"missing", dir_.File("missing.png"), LoadProblem::kCannotOpen},
      {"folder", dir_.path().string(), LoadProblem::kNotRegularFile},
      {"empty", dir_.Write("empty.png", std::string()), LoadProblem::kEmpty},
      {"unknown", dir_.Write("words.png", std::string("just some words, not a picture")), LoadProblem::kUnknownFormat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(model.Open({c.path}));
    ASSERT_TRUE(model.open_failure().has_value());
    EXPECT_EQ(model.open_failure()->path, c.path);
    EXPECT_EQ(model.open_failure()->status.problem, c.problem);
    EXPECT_EQ(model.paths(), std::vector<std::string>{dir_.File("ramp.bmp")});
    EXPECT_EQ(model.code_text(), before);
    EXPECT_EQ(Rows(model.preview()), (std::vector<std::string>{"....####", "....####", "....####"}));
  }
  // The second of two files fails: neither is taken.
  EXPECT_FALSE(model.Open({Flat(8, 3, 255), dir_.File("missing.bmp")}));
  EXPECT_EQ(model.open_failure()->path, dir_.File("missing.bmp"));
  EXPECT_EQ(model.code_text(), before);
  // A good Open clears the failure.
  EXPECT_TRUE(model.Open({Flat(8, 3, 255)}));
  EXPECT_FALSE(model.open_failure().has_value());
}

TEST_F(StudioModelTest, LoadWarningsAreKept) {
  // A GIF that breaks off after the first of its two frames loads that frame, with a warning.
  testing::GifAnimation gif;
  gif.width = 8;
  gif.height = 3;
  gif.global_table = {{0, 0, 0}, {255, 255, 255}};
  gif.frames.push_back(testing::GifFrame::Filled(0, 0, 8, 3, 1));
  gif.frames.push_back(testing::GifFrame::Filled(0, 0, 8, 3, 0));
  testing::WrittenGif written = testing::WriteGif(gif);
  ASSERT_EQ(written.frame_ends.size(), 2u);
  written.bytes.resize(written.frame_ends[0] + 3);
  StudioModel& model = OpenAt(dir_.Write("short.gif", written.bytes), 8, 3);
  EXPECT_EQ(model.frame_count(), 1);
  ASSERT_EQ(model.warnings().size(), 1u);
  EXPECT_EQ(model.warnings()[0].path, dir_.File("short.gif"));
  EXPECT_NE(model.warnings()[0].text.find("frame"), std::string::npos) << model.warnings()[0].text;
  EXPECT_TRUE(model.Open({Ramp()}));
  EXPECT_TRUE(model.warnings().empty());
}

TEST_F(StudioModelTest, ANewerOpenReplacesAnOlderOne) {
  StudioModel& model = model_;
  model.SetSize(8, 3);
  const int first = model.BeginOpen();
  EXPECT_TRUE(model.busy());
  const int second = model.BeginOpen();
  EXPECT_TRUE(model.FinishOpen(second, LoadPictures({Flat(8, 3, 255)})));
  EXPECT_FALSE(model.busy());
  // The older load finishes last and is dropped.
  EXPECT_FALSE(model.FinishOpen(first, LoadPictures({Ramp()})));
  EXPECT_EQ(Rows(model.preview()), std::vector<std::string>(3, "########"));
  // A failing older load leaves no failure behind either.
  const int third = model.BeginOpen();
  const int fourth = model.BeginOpen();
  EXPECT_FALSE(model.FinishOpen(third, LoadPictures({dir_.File("missing.bmp")})));
  EXPECT_TRUE(model.busy());
  EXPECT_FALSE(model.open_failure().has_value());
  EXPECT_TRUE(model.FinishOpen(fourth, LoadPictures({Ramp()})));
  EXPECT_EQ(Rows(model.preview()), (std::vector<std::string>{"....####", "....####", "....####"}));
}

// Rendered later (as the window does, on another thread): the output shown
// stays the last one made until a job for the newest options ends, a job
// that a change overtook is cancelled and its bitmaps are never shown, and
// what is finally shown is byte for byte what the model renders at once.
TEST_F(StudioModelTest, RenderedLaterTheNewestChangeWins) {
  StudioModel& model = model_;
  model.set_render_later(true);
  model.SetSize(8, 3);
  ASSERT_TRUE(model.Open({Ramp()}));
  EXPECT_TRUE(model.render_wanted());
  EXPECT_TRUE(model.preview().pixels().empty());
  auto first = model.StartRender();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(model.StartRender(), nullptr);  // one job at a time
  StudioModel::RunRender(*first);
  model.FinishRender(std::move(first));
  EXPECT_TRUE(model.up_to_date());
  EXPECT_EQ(Rows(model.preview()), std::vector<std::string>(3, "....####"));

  model.SetThreshold(200);
  auto overtaken = model.StartRender();
  ASSERT_NE(overtaken, nullptr);
  model.SetInvert(true);
  model.SetLayout(Layout::kRows);
  // Meanwhile the last output stays, and nothing stale can be saved.
  EXPECT_EQ(Rows(model.preview()), std::vector<std::string>(3, "....####"));
  EXPECT_FALSE(model.up_to_date());
  EXPECT_EQ(model.Save(dir_.File("early.c")).status, output::WriteResult::Status::kNoPicture);
  EXPECT_FALSE(fs::exists(dir_.File("early.c")));
  StudioModel::RunRender(*overtaken);
  EXPECT_TRUE(overtaken->cancelled_early);
  model.FinishRender(std::move(overtaken));
  EXPECT_TRUE(model.render_wanted());
  EXPECT_EQ(Rows(model.preview()), std::vector<std::string>(3, "....####"));

  // A job that ends after an Open replaced its pictures is dropped too.
  auto replaced = model.StartRender();
  ASSERT_NE(replaced, nullptr);
  ASSERT_TRUE(model.Open({Flat(8, 3, 0, "black.bmp")}));
  EXPECT_EQ(model.source_size(0).width, 8);  // known while the pictures are lent
  StudioModel::RunRender(*replaced);
  model.FinishRender(std::move(replaced));
  EXPECT_TRUE(model.render_wanted());
  auto last = model.StartRender();
  StudioModel::RunRender(*last);
  model.FinishRender(std::move(last));
  ASSERT_TRUE(model.up_to_date());
  EXPECT_EQ(Rows(model.preview()), std::vector<std::string>(3, "########"));  // black, inverted

  StudioModel at_once(model.options());
  ASSERT_TRUE(at_once.Open({dir_.File("black.bmp")}));
  EXPECT_EQ(model.code_text(), at_once.code_text());
  EXPECT_EQ(model.preview(), at_once.preview());
}

TEST_F(StudioModelTest, SaveWritesWhatTheTextShows) {
  StudioModel& model = OpenAt(Ramp(), 8, 3);
  model.SetFormat(output::Format::kHeader);
  const std::string target = dir_.File("logo.h");
  EXPECT_TRUE(model.ExistingSavePaths(target).empty());
  const output::WriteResult outcome = model.Save(target);
  ASSERT_EQ(outcome.status, output::WriteResult::Status::kWritten);
  EXPECT_EQ(outcome.written, std::vector<std::string>{target});
  EXPECT_EQ(ReadFileText(target), model.code_text());
  EXPECT_EQ(model.ExistingSavePaths(target), std::vector<std::string>{target});

  model.SetSize(128, 64);
  model.SetSketch(output::SketchLibrary::kOledI2c);
  const std::string folder = dir_.File("sketches");
  fs::create_directory(folder);
  const output::WriteResult sketch = model.Save(folder);
  ASSERT_EQ(sketch.status, output::WriteResult::Status::kWritten);
  const std::vector<std::string> expected = {folder + "/demo_graphics/graphics.c",
                                             folder + "/demo_graphics/demo_graphics.ino"};
  EXPECT_EQ(sketch.written, expected);
  EXPECT_EQ(model.ExistingSavePaths(folder), expected);
  EXPECT_EQ(ReadFileText(expected[0]), model.files()[0].text);
  EXPECT_EQ(ReadFileText(expected[1]), model.files()[1].text);
}

TEST_F(StudioModelTest, FailedSaveSaysWhatAndWhy) {
  StudioModel& model = OpenAt(Ramp(), 8, 3);
  // Into a folder that is not there.
  const std::string nowhere = dir_.File("no/such/folder/graphics.c");
  output::WriteResult outcome = model.Save(nowhere);
  EXPECT_EQ(outcome.status, output::WriteResult::Status::kFailed);
  EXPECT_EQ(outcome.failed_path, nowhere);
  EXPECT_EQ(outcome.error, ENOENT);
  EXPECT_TRUE(outcome.written.empty());

  // A sketch whose folder is taken by a file.
  model.SetSize(128, 64);
  model.SetSketch(output::SketchLibrary::kOledI2c);
  const std::string parent = dir_.File("blocked");
  fs::create_directory(parent);
  dir_.Write("blocked/demo_graphics", std::string("a file"));
  outcome = model.Save(parent);
  EXPECT_EQ(outcome.status, output::WriteResult::Status::kFailed);
  EXPECT_EQ(outcome.failed_path, parent + "/demo_graphics");
  EXPECT_TRUE(outcome.written.empty());
  EXPECT_EQ(ReadFileText(parent + "/demo_graphics"), "a file");

  // A disk that refuses the sketch's folder.
  const std::string fresh = dir_.File("fresh");
  fs::create_directory(fresh);
  testing::FailingDisk refusing(testing::FailingDisk::Call::kMakeFolder, 1, EACCES);
  outcome = model.Save(fresh, refusing);
  EXPECT_EQ(outcome.status, output::WriteResult::Status::kFailed);
  EXPECT_EQ(outcome.failed_path, fresh + "/demo_graphics");
  EXPECT_EQ(outcome.error, EACCES);
  EXPECT_FALSE(fs::exists(fresh + "/demo_graphics"));
}

// A save that fails on the way, a full disk at any write, leaves every old file.
TEST_F(StudioModelTest, AFailedSaveLeavesTheOldFiles) {
  StudioModel& model = OpenAt(Ramp(), 128, 32);
  const std::string file = dir_.Write("logo.c", std::string("old file"));
  testing::FailingDisk full(testing::FailingDisk::Call::kWrite, 1);
  output::WriteResult outcome = model.Save(file, full);
  EXPECT_EQ(outcome.status, output::WriteResult::Status::kFailed);
  EXPECT_EQ(outcome.error, ENOSPC);
  EXPECT_EQ(ReadFileText(file), "old file");

  model.SetSketch(output::SketchLibrary::kAdafruitSsd1306);
  const std::string folder = dir_.File("sketches");
  fs::create_directories(folder + "/demo_graphics");
  dir_.Write("sketches/demo_graphics/graphics.c", std::string("old array"));
  dir_.Write("sketches/demo_graphics/demo_graphics.ino", std::string("old sketch"));
  for (int nth = 1; nth <= 2; ++nth) {
    testing::FailingDisk failing(testing::FailingDisk::Call::kWrite, nth);
    outcome = model.Save(folder, failing);
    EXPECT_EQ(outcome.status, output::WriteResult::Status::kFailed);
    EXPECT_TRUE(outcome.written.empty());
    EXPECT_EQ(ReadFileText(folder + "/demo_graphics/graphics.c"), "old array");
    EXPECT_EQ(ReadFileText(folder + "/demo_graphics/demo_graphics.ino"), "old sketch");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder + "/demo_graphics"), fs::directory_iterator()), 2);
  }
}

TEST_F(StudioModelTest, ASketchEditedByHandIsToldFromOneSavedAsItIs) {
  StudioModel& model = OpenAt(Ramp(), 128, 32);
  model.SetSketch(output::SketchLibrary::kU8g2);
  const std::string folder = dir_.File("sketches");
  fs::create_directory(folder);
  EXPECT_FALSE(model.SketchEditedByHand(folder));
  ASSERT_EQ(model.Save(folder).status, output::WriteResult::Status::kWritten);
  EXPECT_FALSE(model.SketchEditedByHand(folder));
  const std::string ino = folder + "/demo_graphics/demo_graphics.ino";
  std::ofstream(ino, std::ios::app) << "// wired to other pins\n";
  EXPECT_TRUE(model.SketchEditedByHand(folder));
  model.SetSketch(std::nullopt);
  EXPECT_FALSE(model.SketchEditedByHand(folder)) << "no sketch is saved then";
}

// What the studio saves against what pagebits writes with the same options.
std::string Quote(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Saves what `model` shows and runs pagebits with `args` on `picture` into
// folders named after `n`: each of `files` must be the same.
void ExpectSavedAsPagebitsWrites(const StudioModel& model, const TempDir& dir, int n, const std::string& picture,
                                 const std::vector<std::string>& args, const std::vector<std::string>& files) {
  const std::string ours = dir.File("studio" + std::to_string(n));
  const std::string theirs = dir.File("pagebits" + std::to_string(n));
  fs::create_directory(ours);
  const bool sketch = model.options().sketch.has_value();
  ASSERT_EQ(model.Save(sketch ? ours : ours + "/" + files[0]).status, output::WriteResult::Status::kWritten);
  std::string command = Quote(PAGEBITS_EXE) + " -q --rotate auto -o " + Quote(theirs);
  for (const std::string& arg : args) command += " " + Quote(arg);
  command += " " + Quote(picture);
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const std::string expected = ReadFileText(theirs + "/" + file);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(ReadFileText(ours + "/" + file), expected);
  }
}

TEST_F(StudioModelTest, SavedFilesEqualPagebits) {
  // A 37x23 picture of colour ramps, made to be resampled.
  const std::string picture = dir_.Write("ramps.bmp", testing::MakeBmp24(37, 23, [](int x, int y) {
    return picture::MakeColour((x * 7) & 255, (y * 11) & 255, (x * y) & 255);
  }));
  struct Case {
    const char* what;
    std::function<void(StudioModel&)> change;
    std::vector<std::string> args;
    std::vector<std::string> files;
  };
  const std::vector<Case> cases = {
      {"bayer 96x16 plain rows", [](StudioModel& m) {
         m.SetSize(96, 16);
         m.SetDither(Dither::kBayer);
         m.SetTarget(output::Target::kPlain);
         m.SetLayout(Layout::kRows);
       }, {"-s", "96x16", "-d", "bayer", "--target", "plain", "-l", "rows"}, {"graphics.c"}},
      {"floyd-steinberg 9x5 contain white header", [](StudioModel& m) {
         m.SetSize(9, 5);
         m.SetDither(Dither::kFloydSteinberg);
         m.SetFit(Fit::kContain);
         m.SetBackground(steps::Background::kWhite);
         m.SetFormat(output::Format::kHeader);
         m.SetName("icon");
       }, {"-s", "9x5", "-d", "floyd-steinberg", "--fit", "contain", "--background", "white", "-f", "header",
           "--name", "icon"}, {"icon.h"}},
      {"atkinson 257x33 cover rotate 90 flip invert xbm", [](StudioModel& m) {
         m.SetSize(257, 33);
         m.SetDither(Dither::kAtkinson);
         m.SetFit(Fit::kCover);
         m.SetRotation(steps::Rotation::k90);
         m.SetFlip(steps::Flip::kVertical);
         m.SetInvert(true);
         m.SetFormat(output::Format::kXbm);
       }, {"-s", "257x33", "-d", "atkinson", "--fit", "cover", "--rotate", "90", "--flip", "vertical", "--invert",
           "-f", "xbm"}, {"logo.xbm"}},
      {"threshold 90 centre pbm", [](StudioModel& m) {
         m.SetThreshold(90);
         m.SetFit(Fit::kCentre);
         m.SetFormat(output::Format::kPbm);
       }, {"-t", "90", "--fit", "centre", "-f", "pbm"}, {"logo.pbm"}},
      {"pages-msb bin 7x3", [](StudioModel& m) {
         m.SetSize(7, 3);
         m.SetLayout(Layout::kPagesMsb);
         m.SetFormat(output::Format::kBin);
       }, {"-s", "7x3", "-l", "pages-msb", "-f", "bin"}, {"logo.bin"}},
      {"adafruit-ssd1306 128x32", [](StudioModel& m) {
         m.SetSize(128, 32);
         m.SetSketch(output::SketchLibrary::kAdafruitSsd1306);
       }, {"-s", "128x32", "--sketch", "adafruit-ssd1306"}, {"demo_graphics/graphics.c", "demo_graphics/demo_graphics.ino"}},
      {"the edition's sketch", [](StudioModel& m) { m.SetSketch(output::SketchLibrary::kOledI2c); }, {},
       {"demo_graphics/graphics.c", "demo_graphics/demo_graphics.ino"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StudioModel model;
    ASSERT_TRUE(model.Open({picture}));
    c.change(model);
    ExpectSavedAsPagebitsWrites(model, dir_, n++, picture, c.args, c.files);
  }
}

// A 2400 x 600 picture takes 4320000 bytes whole. Under a budget of 512 KiB
// the studio streams it from its file for each change of the picture
// options, shows it reduced, and saves what pagebits writes (with its own
// budget of 1 GiB, which keeps nothing whole either). Under 6 MiB it is kept
// whole until a turn asks for a copy of it too (a turn of a picture the fit
// keeps at its size: the area filter's results are turned small); then it is
// streamed. A
// change that even the streamed steps cannot make within the budget (the
// centre fit resamples nothing and keeps the whole turned picture) is a
// problem of the output, and the next change comes back from it.
TEST_F(StudioModelTest, APictureOverTheBudgetIsStreamedFromItsFile) {
  const std::string picture = dir_.Write("wide.bmp", testing::MakeBmp24(2400, 600, [](int x, int y) {
    return picture::MakeColour((x * 7) & 255, (y * 11) & 255, ((x / 3) ^ y) & 255);
  }));
  struct Case {
    const char* what;
    std::uint64_t budget;
    bool streamed_at_open;
    std::function<void(StudioModel&)> change;
    std::vector<std::string> args;
  };
  const std::vector<Case> cases = {
      {"streamed, as opened", 512 << 10, true, [](StudioModel&) {}, {}},
      {"streamed, turned 90 into 84x48 contain", 512 << 10, true, [](StudioModel& m) {
         m.SetSize(84, 48);
         m.SetFit(Fit::kContain);
         m.SetRotation(steps::Rotation::k90);
         m.SetDither(Dither::kFloydSteinberg);
       }, {"-s", "84x48", "--fit", "contain", "--rotate", "90", "-d", "floyd-steinberg"}},
      {"streamed, half turn, mirror, cover, white", 512 << 10, true, [](StudioModel& m) {
         m.SetSize(96, 16);
         m.SetRotation(steps::Rotation::k180);
         m.SetFlip(steps::Flip::kHorizontal);
         m.SetFit(Fit::kCover);
         m.SetBackground(steps::Background::kWhite);
         m.SetThreshold(90);
       }, {"-s", "96x16", "--rotate", "180", "--flip", "horizontal", "--fit", "cover", "--background", "white",
           "-t", "90"}},
      {"whole until turned, then streamed", 6 << 20, false, [](StudioModel& m) {
         m.SetRotation(steps::Rotation::k270);
         m.SetSize(37, 23);
         m.SetFit(Fit::kCentre);
       }, {"--rotate", "270", "-s", "37x23", "--fit", "centre"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StudioOptions options;
    options.memory_budget = c.budget;
    StudioModel model(options);
    ASSERT_TRUE(model.Open({picture}));
    EXPECT_EQ(model.source_streamed(0), c.streamed_at_open);
    model.SetFormat(output::Format::kHeader);
    c.change(model);
    EXPECT_TRUE(model.source_streamed(0));
    EXPECT_EQ(model.source_size(0).width, 2400);
    EXPECT_EQ(model.source_size(0).height, 600);
    const picture::Picture* shown = model.shown(0);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->width(), kMaxShownSide);
    EXPECT_EQ(shown->height(), 400);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-f", "header"});
    ExpectSavedAsPagebitsWrites(model, dir_, n++, picture, args, {"logo.h"});
  }

  StudioOptions options;
  options.memory_budget = 512 << 10;
  StudioModel model(options);
  ASSERT_TRUE(model.Open({picture}));
  model.SetRotation(steps::Rotation::k90);
  model.SetFit(Fit::kCentre);
  EXPECT_EQ(model.output_problem(), OutputProblem::kUnread);
  EXPECT_NE(model.output_problem_detail().find("too large: 2400 x 600 pixels"), std::string::npos)
      << model.output_problem_detail();
  EXPECT_TRUE(model.files().empty());
  model.SetLayout(Layout::kRows);  // the problem stays until the picture is made
  EXPECT_EQ(model.output_problem(), OutputProblem::kUnread);
  model.SetFit(Fit::kStretch);
  EXPECT_EQ(model.output_problem(), OutputProblem::kNone);
  EXPECT_FALSE(model.files().empty());
}

// GIF frames are always kept whole: an animation over the budget is refused
// as too large when opened, and at options whose steps need more than the
// budget the output says so.
TEST_F(StudioModelTest, GifFramesAreKeptWholeWithinTheBudget) {
  testing::GifAnimation gif{400, 400, {{0, 0, 0}, {255, 255, 255}}, {}};
  for (int i = 0; i < 3; ++i) {
    gif.frames.push_back(testing::GifFrame::Filled(0, 0, 400, 400, i == 1 ? 1 : 0).Control(1, 10));
  }
  const std::string path = dir_.Write("frames.gif", testing::WriteGif(gif).bytes);
  StudioOptions options;
  options.conversion.picture.auto_orientation = false;
  options.memory_budget = 1 << 20;
  StudioModel small(options);
  EXPECT_FALSE(small.Open({path}));
  ASSERT_TRUE(small.open_failure().has_value());
  EXPECT_EQ(small.open_failure()->status.problem, LoadProblem::kTooLarge);

  options.memory_budget = 3000000;
  StudioModel model(options);
  ASSERT_TRUE(model.Open({path}));
  EXPECT_EQ(model.frame_count(), 3);
  EXPECT_FALSE(model.source_streamed(0));
  EXPECT_EQ(model.output_problem(), OutputProblem::kNone);
  model.SetRotation(steps::Rotation::k90);  // a turned copy of a frame does not fit too
  EXPECT_EQ(model.output_problem(), OutputProblem::kUnread);
  EXPECT_NE(model.output_problem_detail().find("400 x 400 pixels, which needs"), std::string::npos)
      << model.output_problem_detail();
  model.SetRotation(steps::Rotation::k0);
  EXPECT_EQ(model.output_problem(), OutputProblem::kNone);
  EXPECT_EQ(model.bitmaps().size(), 3u);
}

}  // namespace
}  // namespace pagebits::studio
