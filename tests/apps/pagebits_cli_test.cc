// Runs the pagebits program as a user would and checks its files, its
// messages and its exit codes.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/array_source_writer.h"
#include "core/monochrome.h"
#include "imaging/picture_loader.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/icon_builder.h"
#include "tests/support/jpeg_writer.h"
#include "tests/support/png_writer.h"
#include "tests/support/tga_builder.h"
#include "tests/support/tiff_writer.h"
#include "tests/support/temp_dir.h"

namespace pagebits::apps {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileText;
using testing::TempDir;

struct CliRun {
  int exit_code;
  std::string out;
  std::string err;
};

std::string Quote(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string PagebitsPath() { return PAGEBITS_EXE; }

class PagebitsCliTest : public ::testing::Test {
 protected:
  CliRun Pagebits(const std::vector<std::string>& args, const std::string& stdout_to = "") {
    std::string command = Quote(PagebitsPath());
    for (const auto& arg : args) command += " " + Quote(arg);
    const std::string out = stdout_to.empty() ? dir_.File("stdout.txt") : stdout_to;
    command += " >" + Quote(out) + " 2>" + Quote(dir_.File("stderr.txt")) + " </dev/null";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, stdout_to.empty() ? ReadFileText(out) : "",
            ReadFileText(dir_.File("stderr.txt"))};
  }

  // A 24-bit picture of exactly the display size, so no resampling touches it.
  std::string DisplaySizedBmp(int width, int height) {
    return dir_.Write("picture.bmp", testing::MakeBmp24(width, height, Colour));
  }
  static std::uint32_t Colour(int x, int y) {
    return imaging::MakeColour((x * 37 + y * 11) & 255, (x * y * 3) & 255, (y * 29) & 255);
  }

  TempDir dir_;
};

// The page bytes of the display-sized test picture at `threshold`, worked
// out from the colours themselves.
std::string ExpectedEntries(int width, int height, int threshold) {
  std::string entries;
  char buffer[16];
  for (int page = 0; page < height / 8; ++page) {
    for (int x = 0; x < width; ++x) {
      int value = 0;
      for (int k = 0; k < 8; ++k) {
        const std::uint32_t c = imaging::MakeColour((x * 37 + (page * 8 + k) * 11) & 255,
                                                    (x * (page * 8 + k) * 3) & 255, ((page * 8 + k) * 29) & 255);
        if (core::GreyLevel(imaging::RedOf(c), imaging::GreenOf(c), imaging::BlueOf(c)) > threshold) value |= 1 << k;
      }
      std::snprintf(buffer, sizeof buffer, "0x%02X, ", value);
      entries += buffer;
    }
  }
  return entries;
}

std::string EntriesOf(const std::string& file) {
  std::string entries;
  for (std::size_t at = file.find("0x"); at != std::string::npos; at = file.find("0x", at + 6)) {
    if (file.compare(at + 4, 2, ", ") == 0) entries += file.substr(at, 6);
  }
  return entries;
}

TEST_F(PagebitsCliTest, The128x64EditionWritesTheSketchFolder) {
  const std::string picture = DisplaySizedBmp(128, 64);
  const std::string out = dir_.File("out");
  const CliRun run = Pagebits({"-e", "128x64", "-o", out, picture});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string array = ReadFileText(out + "/demo_graphics/graphics.c");
  EXPECT_EQ(array.size(), 7420u);
  EXPECT_EQ(ReadFileText(out + "/demo_graphics/demo_graphics.ino").size(), 352u);
  EXPECT_EQ(EntriesOf(array), ExpectedEntries(128, 64, 127));
  EXPECT_NE(run.out.find(out + "/demo_graphics/graphics.c"), std::string::npos) << "says where the files went";
  EXPECT_EQ(run.err, "");

  // The same input again gives the same bytes.
  ASSERT_EQ(Pagebits({"-o", out, picture}).exit_code, 0);
  EXPECT_EQ(ReadFileText(out + "/demo_graphics/graphics.c"), array);
}

TEST_F(PagebitsCliTest, The84x48EditionWritesGraphicsCAlone) {
  const std::string picture = DisplaySizedBmp(84, 48);
  const std::string out = dir_.File("small");
  for (int threshold : {1, 90, 254}) {
    const CliRun run = Pagebits({"-e", "84x48", "-t", std::to_string(threshold), "-o", out, picture});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::string array = ReadFileText(out + "/graphics.c");
    EXPECT_EQ(array.size(), 3692u);
    EXPECT_EQ(EntriesOf(array), ExpectedEntries(84, 48, threshold)) << threshold;
  }
  EXPECT_FALSE(fs::exists(out + "/demo_graphics"));
}

TEST_F(PagebitsCliTest, StdoutGivesTheSameArrayAndTheTextPreview) {
  const std::string picture = DisplaySizedBmp(128, 64);
  ASSERT_EQ(Pagebits({"-o", dir_.File("o"), picture}).exit_code, 0);
  const CliRun run = Pagebits({"--stdout", "--ascii", picture});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, ReadFileText(dir_.File("o/demo_graphics/graphics.c")));
  // The text preview goes to standard error then: 32 lines of 128 characters.
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 32);
}

TEST_F(PagebitsCliTest, AsciiAndPngPreviews) {
  const std::string picture = dir_.Write("half.bmp", testing::MakeBmp24(84, 48, [](int x, int) {
    return x < 42 ? 0xFFFFFFu : 0u;
  }));
  const std::string png = dir_.File("preview.png");
  const CliRun run = Pagebits({"-e", "84x48", "--ascii", "--preview", png, "-o", dir_.File("p"), picture});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string full_line = [] {
    std::string line;
    for (int i = 0; i < 42; ++i) line += "\u2588";
    return line + std::string(42, ' ') + "\n";
  }();
  EXPECT_EQ(run.out.substr(0, full_line.size()), full_line);
  // The PNG reads back as the same black-and-white picture.
  imaging::ImageStore store;
  imaging::DecoderRegistry registry;
  imaging::RegisterPictureDecoders(registry);
  imaging::Picture* preview = imaging::LoadPicture(store, 1, png, registry);
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(testing::ComparePicture(*preview, 84, 48, [](int x, int) { return x < 42 ? 0xFFFFFFu : 0u; }), "");
}

TEST_F(PagebitsCliTest, EveryFormatConvertsEndToEnd) {
  testing::TiffWriteImage tiff;
  tiff.width = tiff.height = 20;
  tiff.rows.assign(testing::TiffRowBytes(tiff) * 20, 200);
  ASSERT_TRUE(testing::WriteTiff(dir_.File("scan.tif"), {tiff}));
  testing::IconDib icon;
  icon.width = icon.height = 16;
  icon.pixel = [](int x, int) { return x < 8 ? 0xFFFFFFFFu : 0xFF000000u; };
  testing::JpegWriteOptions jpeg;
  jpeg.width = 40;
  jpeg.height = 30;
  testing::PngImage png = testing::PngImage::Make(30, 20, PNG_COLOR_TYPE_RGB_ALPHA, 8);
  for (int x = 0; x < 30; ++x) png.SetPixel(x, 5, {255, 255, 255, 255});
  const std::vector<std::string> pictures = {
      dir_.Write("photo.jpg", testing::WriteJpeg(jpeg, [](int x, int, int) { return x < 20 ? 250 : 5; })),
      dir_.Write("logo.png", testing::WritePng(png)),
      dir_.Write("art.tga", testing::TgaBuilder(10, 4, 2, 24).Run(8, testing::TgaBgra(255, 255, 255)).Build()),
      dir_.File("scan.tif"),
      dir_.Write("app.ico", testing::MakeIcon(icon)),
      dir_.Write("plain.bmp", testing::MakeBmp24(9, 5, [](int x, int) { return x * 28u; })),
  };
  for (const std::string& picture : pictures) {
    const std::string out = dir_.File("out-" + fs::path(picture).extension().string().substr(1));
    const CliRun run = Pagebits({"-e", "84x48", "-o", out, picture});
    EXPECT_EQ(run.exit_code, 0) << picture << ": " << run.err;
    EXPECT_EQ(ReadFileText(out + "/graphics.c").size(), 3692u) << picture;
  }
  // The light half of the JPEG and the light TIFF come out as lit pages; the
  // one white row of the otherwise black PNG lights some bytes.
  EXPECT_NE(ReadFileText(dir_.File("out-jpg/graphics.c")).find("0xFF"), std::string::npos);
  EXPECT_NE(ReadFileText(dir_.File("out-tif/graphics.c")).find("0xFF"), std::string::npos);
  const std::string png_entries = EntriesOf(ReadFileText(dir_.File("out-png/graphics.c")));
  EXPECT_NE(png_entries, [] {
    std::string dark;
    for (int i = 0; i < 504; ++i) dark += "0x00, ";
    return dark;
  }());
}

TEST_F(PagebitsCliTest, UnreadablePicturesExitOneWithOneLine) {
  fs::create_directory(dir_.path() / "folder");
  const std::vector<std::string> inputs = {
      dir_.File("missing.png"),
      dir_.Write("anim.gif", std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13)),
      dir_.Write("empty.bmp", std::string()),
      dir_.File("folder"),
  };
  for (const auto& input : inputs) {
    const std::string out = dir_.File("never");
    const CliRun run = Pagebits({"-o", out, input});
    EXPECT_EQ(run.exit_code, 1) << input;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.err.rfind("pagebits: " + input + ": ", 0), 0u) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(out));
  }
}

TEST_F(PagebitsCliTest, WrongUsageExitsTwo) {
  const std::string picture = DisplaySizedBmp(128, 64);
  const std::vector<std::vector<std::string>> cases = {
      {"-t", "0", picture},   {"-t", "255", picture},     {"-t", "12x", picture},   {"-t", "-5", picture},
      {"-t", "", picture},    {"--threshold=abc", picture}, {"-e", "96x16", picture}, {"-e"},
      {"--bogus", picture},   {},                         {picture, picture},       {"--stdout", "-o", "x", picture},
      {"--ascii=yes", picture},
  };
  for (const auto& args : cases) {
    const CliRun run = Pagebits(args);
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    EXPECT_EQ(run.exit_code, 2) << shown;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << shown << run.err;
    EXPECT_EQ(run.err.rfind("pagebits: ", 0), 0u) << run.err;
  }
  EXPECT_EQ(Pagebits({"--help"}).exit_code, 0);
  const CliRun version = Pagebits({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out.rfind("pagebits ", 0), 0u);
}

TEST_F(PagebitsCliTest, OutputThatCannotBeWrittenExitsThree) {
  const std::string picture = DisplaySizedBmp(128, 64);
  const std::string blocker = dir_.Write("blocker", std::string("a file"));
  for (const char* edition : {"128x64", "84x48"}) {
    const CliRun run = Pagebits({"-e", edition, "-o", blocker + "/sub", picture});
    EXPECT_EQ(run.exit_code, 3) << edition << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.out.find("wrote"), std::string::npos) << "nothing is reported as written";
  }
  // A folder that exists but where the sketch folder's place is taken by a file.
  const std::string desk = dir_.File("desk");
  fs::create_directory(desk);
  dir_.Write("desk/demo_graphics", std::string("in the way"));
  const CliRun taken = Pagebits({"-o", desk, picture});
  EXPECT_EQ(taken.exit_code, 3);
  EXPECT_NE(taken.err.find("demo_graphics"), std::string::npos) << taken.err;
  if (fs::exists("/dev/full")) {
    const CliRun full = Pagebits({"--stdout", picture}, "/dev/full");
    EXPECT_EQ(full.exit_code, 3);
    EXPECT_NE(full.err.find("standard output"), std::string::npos) << full.err;
    const CliRun png = Pagebits({"--preview", "/dev/full", "-o", dir_.File("p2"), picture});
    EXPECT_EQ(png.exit_code, 3) << png.err;
  }
}

}  // namespace
}  // namespace pagebits::apps
