// Runs the pagebits program as a user would and checks its files, its
// messages and its exit codes.
#include <gtest/gtest.h>

#include <sys/wait.h>
#ifdef __linux__
#include <sys/mount.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "output/panel_look.h"
#include "readers/picture_loader.h"
#include "steps/monochrome.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/gif_writer.h"
#include "tests/support/icon_builder.h"
#include "tests/support/jpeg_writer.h"
#include "tests/support/png_writer.h"
#include "tests/support/sketch_mismatch_wording.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tga_builder.h"
#include "tests/support/tiff_writer.h"

namespace pagebits::apps {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileText;
using testing::TempDir;

// What one run of the program left behind, copied into strings, so a later run in the same test
// can overwrite the capture files without changing an earlier result.
struct CliRun {
  // The program's exit code, or -1 when the shell command did not end in a normal exit. The tests
  // expect 0 to 3, so -1 matches none of them.
  int exit_code;
  // Stays empty when the caller sent standard output to a path of its own.
  std::string out;
  std::string err;
};

// Makes one shell word of an argument, whatever characters it holds. Inside single quotes the
// shell leaves everything but the quote itself alone, so a quote closes the word, adds an escaped
// quote and opens the word again: it's becomes 'it'\''s'. An empty argument becomes '' and still
// reaches the program, which the test of an empty threshold value needs.
std::string Quote(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// PAGEBITS_EXE is a macro holding a string, which has to be defined when this test is compiled.
std::string PagebitsPath() { return PAGEBITS_EXE; }

// Googletest makes a new fixture object for each test, so each test works in a temporary folder of
// its own and finds nothing there from another test.
class PagebitsCliTest : public ::testing::Test {
 protected:
  // Builds one shell command from the quoted program path and arguments, runs it to its end and
  // collects the exit code and both output streams. The arguments go in the order given, which
  // matters to tests that put an option last to leave it without a value.
  CliRun Pagebits(const std::vector<std::string>& args, const std::string& stdout_to = "") {
    std::string command = Quote(PagebitsPath());
    for (const auto& arg : args) command += " " + Quote(arg);
    const std::string out = stdout_to.empty() ? dir_.File("stdout.txt") : stdout_to;
    // Both redirections replace the capture files of the previous run. Standard input comes from
    // /dev/null, so a program that tried to read it would see the end of input at once instead of
    // holding up the test.
    command += " >" + Quote(out) + " 2>" + Quote(dir_.File("stderr.txt")) + " </dev/null";
    const int status = std::system(command.c_str());
    // Output sent to a path of the caller's is not read back. That path can be /dev/full, which
    // gives zero bytes without end when read.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, stdout_to.empty() ? ReadFileText(out) : "",
            ReadFileText(dir_.File("stderr.txt"))};
  }

  // A 24-bit picture of exactly the display size, so no resampling touches it.
  std::string DisplaySizedBmp(int width, int height) {
    // The file name is the same for all sizes, so a second call in one test replaces the first
    // picture. A test that needs two pictures side by side has to write them under names of its
    // own.
    return dir_.Write("picture.bmp", testing::MakeBmp24(width, height, Colour));
  }
  // The colour of the test picture at a pixel. The masks keep each channel within a byte: at (10,
  // 3) the first is (370 + 33) & 255 = 147, the second 90 and the third 87. The uneven steps make
  // neighbouring pixels differ, so a shifted or swapped row or column changes the output.
  static std::uint32_t Colour(int x, int y) {
    return picture::MakeColour((x * 37 + y * 11) & 255, (x * y * 3) & 255, (y * 29) & 255);
  }

  TempDir dir_;
};

// The page bytes of the display-sized test picture at `threshold`, worked
// out from the colours themselves.
std::string ExpectedEntries(int width, int height, int threshold) {
  // ExpectedEntries writes the pages from top to bottom and the columns of a page from left to
  // right, in the same form that EntriesOf takes from a file, so the two strings can be compared
  // directly.
  std::string entries;
  // An entry such as "0xFF, " is six characters and a terminator, well within the buffer.
  char buffer[16];
  // Only whole pages of eight rows are worked out, so the height has to be a multiple of 8, as 64
  // and 48 are. A height of 33 would lose its last row here.
  for (int page = 0; page < height / 8; ++page) {
    for (int x = 0; x < width; ++x) {
      int value = 0;
      for (int k = 0; k < 8; ++k) {
        // This repeats the formula of Colour with y = page * 8 + k. The two have to be changed
        // together, or the expected bytes belong to another picture.
        const std::uint32_t c = picture::MakeColour((x * 37 + (page * 8 + k) * 11) & 255,
                                                    (x * (page * 8 + k) * 3) & 255, ((page * 8 + k) * 29) & 255);
        // Row k of the page is bit k, so the top row is the lowest bit. The comparison is strict:
        // at threshold 127 a grey level of 127 stays dark and 128 lights its bit. The grey level
        // itself comes from steps::GreyLevel, so what is worked out independently here is the
        // threshold, the bit order and the byte order.
        if (steps::GreyLevel(picture::RedOf(c), picture::GreenOf(c), picture::BlueOf(c)) > threshold) value |= 1 << k;
      }
      std::snprintf(buffer, sizeof buffer, "0x%02X, ", value);
      entries += buffer;
    }
  }
  return entries;
}

// Takes the array's byte entries out of a C text and joins them, leaving out names, line breaks
// and comments. Each entry becomes exactly six characters, so entry i starts at 6 * i, which other
// tests use to find a byte.
std::string EntriesOf(const std::string& file) {
  std::string entries;
  // The search goes on six characters further, past the whole entry and its comma and space.
  for (std::size_t at = file.find("0x"); at != std::string::npos; at = file.find("0x", at + 6)) {
    // Two digits have to be followed by a comma and a space. That leaves out a byte count in a
    // comment: in "0x0009 Bites" the characters after "0x00" are "09", so it is not taken for an
    // entry.
    if (file.compare(at + 4, 2, ", ") == 0) entries += file.substr(at, 6);
  }
  return entries;
}

// Checks the default look of a whole run: where the files go, their exact sizes, the array's bytes
// against the ones worked out here, and which stream carries the messages.
TEST_F(PagebitsCliTest, The128x64EditionWritesTheSketchFolder) {
  const std::string picture = DisplaySizedBmp(128, 64);
  const std::string out = dir_.File("out");
  const CliRun run = Pagebits({"-e", "128x64", "-o", out, picture});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string array = ReadFileText(out + "/demo_graphics/graphics.c");
  // The exact sizes guard the text around the entries, such as the header, line breaks and
  // comments, which EntriesOf drops.
  EXPECT_EQ(array.size(), 7420u);
  EXPECT_EQ(ReadFileText(out + "/demo_graphics/demo_graphics.ino").size(), 352u);
  // The run gives no threshold, so comparing with 127 also fixes the default.
  EXPECT_EQ(EntriesOf(array), ExpectedEntries(128, 64, 127));
  EXPECT_NE(run.out.find(out + "/demo_graphics/graphics.c"), std::string::npos) << "says where the files went";
  EXPECT_EQ(run.err, "");

  // The same input again gives the same bytes.
  ASSERT_EQ(Pagebits({"-o", out, picture}).exit_code, 0);
  // The second run leaves out -e and overwrites the same folder, so equal bytes also show that
  // 128x64 is the edition used when none is named.
  EXPECT_EQ(ReadFileText(out + "/demo_graphics/graphics.c"), array);
}

TEST_F(PagebitsCliTest, The84x48EditionWritesGraphicsCAlone) {
  const std::string picture = DisplaySizedBmp(84, 48);
  const std::string out = dir_.File("small");
  // The two ends of the accepted range, 1 and 254, and a value between them. The runs share one
  // folder, so each also has to replace the graphics.c before it.
  for (int threshold : {1, 90, 254}) {
    const CliRun run = Pagebits({"-e", "84x48", "-t", std::to_string(threshold), "-o", out, picture});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::string array = ReadFileText(out + "/graphics.c");
    // The size does not depend on the threshold, as an entry takes six characters whatever its
    // value.
    EXPECT_EQ(array.size(), 3692u);
    EXPECT_EQ(EntriesOf(array), ExpectedEntries(84, 48, threshold)) << threshold;
  }
  // This edition has no sketch folder; its graphics.c lies directly in the output folder.
  EXPECT_FALSE(fs::exists(out + "/demo_graphics"));
}

TEST_F(PagebitsCliTest, StdoutGivesTheSameArrayAndTheTextPreview) {
  const std::string picture = DisplaySizedBmp(128, 64);
  ASSERT_EQ(Pagebits({"-o", dir_.File("o"), picture}).exit_code, 0);
  const CliRun run = Pagebits({"--stdout", "--ascii", picture});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The comparison covers all of standard output, so a "wrote" message or a line of the preview
  // mixed into the array would fail it. That keeps the stream fit for redirecting into a source
  // file.
  EXPECT_EQ(run.out, ReadFileText(dir_.File("o/demo_graphics/graphics.c")));
  // The text preview goes to standard error then: 32 lines of 128 characters.
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 32);
}

TEST_F(PagebitsCliTest, AsciiAndPngPreviews) {
  // Left half white, right half black, at the display's own size: the border between columns 41
  // and 42 stays sharp, and the expected previews can be written down by hand.
  const std::string picture = dir_.Write("half.bmp", testing::MakeBmp24(84, 48, [](int x, int) {
    return x < 42 ? 0xFFFFFFu : 0u;
  }));
  const std::string png = dir_.File("preview.png");
  const CliRun run = Pagebits({"-e", "84x48", "--ascii", "--preview", png, "-o", dir_.File("p"), picture});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The first line of the text preview covers two pixel rows, and both are light in the left half,
  // which gives a full block there and spaces in the right half. With UTF-8 a block takes three
  // bytes, so the line is 3 * 42 + 42 + 1 = 169 bytes long.
  const std::string full_line = [] {
    std::string line;
    for (int i = 0; i < 42; ++i) line += "\u2588";
    return line + std::string(42, ' ') + "\n";
  }();
  // Only the start of standard output is compared, because without -q the messages about written
  // files are there as well. The preview has to come first.
  EXPECT_EQ(run.out.substr(0, full_line.size()), full_line);
  // The PNG reads back as the same black-and-white picture.
  picture::ImageStore store;
  // The preview is read with the program's own picture readers, which have to be registered before
  // the load.
  readers::DecoderRegistry registry;
  readers::RegisterPictureDecoders(registry);
  picture::Picture* preview = readers::LoadPicture(store, 1, png, registry);
  ASSERT_NE(preview, nullptr);
  // ComparePicture gives an empty string when the size and the pixels match; otherwise its text
  // shows up in the failure message.
  EXPECT_EQ(testing::ComparePicture(*preview, 84, 48, [](int x, int) { return x < 42 ? 0xFFFFFFu : 0u; }), "");
}

// The PNG preview draws the panel of the sketch, or of --look (oled without
// either): a light half of the picture is white on an OLED, the glass on an LCD.
// The text preview marks the light pixels whatever the panel.
TEST_F(PagebitsCliTest, PreviewsDrawThePanelOfTheSketchOrTheLook) {
  const std::string picture = dir_.Write("half.bmp", testing::MakeBmp24(84, 48, [](int x, int) {
    return x < 42 ? 0xFFFFFFu : 0u;
  }));
  // 0xRRGGBB as a ColourWord (red in the low byte).
  auto word = [](std::uint32_t rgb) { return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16; };
  // One run: the options that choose the panel, and the panel its preview has to show.
  struct Case {
    std::vector<std::string> options;
    output::PanelLook look;
  };
  // The cases cover the three sources of the look and their order: an edition alone gives the
  // OLED, a sketch brings its own panel, and --look wins over both. The u8g2 library gives the LCD
  // at 84x48, and the same options with --look oled give the OLED.
  const Case cases[] = {
      {{"-e", "84x48"}, output::PanelLook::kOled},
      {{"-s", "84x48", "--sketch", "adafruit-pcd8544"}, output::PanelLook::kLcd},
      {{"-s", "84x48", "--sketch", "u8g2"}, output::PanelLook::kLcd},
      {{"-s", "84x48", "--sketch", "u8g2", "--look", "oled"}, output::PanelLook::kOled},
      {{"-e", "84x48", "--look", "lcd"}, output::PanelLook::kLcd},
      {{"-e", "84x48", "--look", "epaper"}, output::PanelLook::kEpaper},
  };
  // The text preview of the first case, which the later ones have to equal whatever their panel.
  std::string first_ascii;
  int n = 0;
  for (const Case& c : cases) {
    // The number in the names gives each case its own PNG and output folder, so a file left by an
    // earlier case cannot pass for this one's.
    const std::string png = dir_.File("preview" + std::to_string(++n) + ".png");
    std::vector<std::string> args = c.options;
    // With -q standard output holds the text preview alone. Messages naming the numbered folders
    // would differ from case to case and spoil the comparison with the first.
    for (const std::string& arg : {std::string("-q"), std::string("--ascii"), std::string("--preview"), png,
                                   std::string("-o"), dir_.File("out" + std::to_string(n)), picture}) {
      args.push_back(arg);
    }
    const CliRun run = Pagebits(args);
    ASSERT_EQ(run.exit_code, 0) << args[1] << ": " << run.err;
    if (first_ascii.empty()) first_ascii = run.out;
    EXPECT_EQ(run.out, first_ascii) << args[1];

    // The expected colours come from the same panel table by look, so the test fixes which look is
    // chosen and which half gets which colour, not the shades themselves.
    const output::PanelColours colours = output::PanelLookColours(c.look);
    picture::ImageStore store;
    readers::DecoderRegistry registry;
    readers::RegisterPictureDecoders(registry);
    picture::Picture* preview = readers::LoadPicture(store, 1, png, registry);
    ASSERT_NE(preview, nullptr) << args[1];
    // The panel's colours are turned into the picture's byte order first: 0x123456 becomes
    // 0x563412. The check that follows reads byte 25 of the file, where a PNG keeps its colour
    // type: 8 bytes of signature, 4 of length, 4 of chunk name, 4 of width, 4 of height and 1 of
    // bit depth come before it.
    EXPECT_EQ(testing::ComparePicture(*preview, 84, 48,
                                      [&](int x, int) { return word(x < 42 ? colours.one : colours.zero); }),
              "")
        << c.options.back();
    // The grey panels keep the grey PNG of before (colour type 0); the LCD's is RGB (2).
    EXPECT_EQ(ReadFileText(png).at(25), c.look == output::PanelLook::kLcd ? 2 : 0) << c.options.back();
  }
}

// Sends one small picture of each format through a whole run. None has the display's size, so
// scaling is part of the path too. The bytes are checked loosely, as their exact values depend on
// the scaling.
TEST_F(PagebitsCliTest, EveryFormatConvertsEndToEnd) {
  testing::TiffWriteImage tiff;
  tiff.width = tiff.height = 20;
  // A uniform 200 lies above the default threshold of 127, so the picture comes out light.
  tiff.rows.assign(testing::TiffRowBytes(tiff) * 20, 200);
  ASSERT_TRUE(testing::WriteTiff(dir_.File("scan.tif"), {tiff}));
  testing::IconDib icon;
  icon.width = icon.height = 16;
  // The high byte of each word is the opacity, so both halves are fully opaque: white on the left,
  // black on the right.
  icon.pixel = [](int x, int) { return x < 8 ? 0xFFFFFFFFu : 0xFF000000u; };
  testing::JpegWriteOptions jpeg;
  jpeg.width = 40;
  jpeg.height = 30;
  // Only row 5 is painted. It is the one thing that can light a pixel, which the last check relies
  // on.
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
    // The folder is named after the extension without its dot, so photo.jpg goes to out-jpg. The
    // checks after the loop find their files by these names.
    const std::string out = dir_.File("out-" + fs::path(picture).extension().string().substr(1));
    const CliRun run = Pagebits({"-e", "84x48", "-o", out, picture});
    EXPECT_EQ(run.exit_code, 0) << picture << ": " << run.err;
    // The output has the same length for each source, since it depends on the display's 504 bytes
    // and not on the picture's own size or format.
    EXPECT_EQ(ReadFileText(out + "/graphics.c").size(), 3692u) << picture;
  }
  // The light half of the JPEG and the light TIFF come out as lit pages; the
  // one white row of the otherwise black PNG lights some bytes.
  EXPECT_NE(ReadFileText(dir_.File("out-jpg/graphics.c")).find("0xFF"), std::string::npos);
  EXPECT_NE(ReadFileText(dir_.File("out-tif/graphics.c")).find("0xFF"), std::string::npos);
  // A display of 84x48 holds 84 * 48 / 8 = 504 bytes. Differing from 504 zero entries means that
  // the white row survived the decoding and the scaling.
  const std::string png_entries = EntriesOf(ReadFileText(dir_.File("out-png/graphics.c")));
  EXPECT_NE(png_entries, [] {
    std::string dark;
    for (int i = 0; i < 504; ++i) dark += "0x00, ";
    return dark;
  }());
}

// Pictures that fail in different ways all end the same: exit code 1, one line on standard error
// that starts with the file's name, and no output folder.
TEST_F(PagebitsCliTest, UnreadablePicturesExitOneWithOneLine) {
  fs::create_directory(dir_.path() / "folder");
  // The GIF ends after its 13 bytes of header, before any frame. Its length is given explicitly
  // because a plain literal would end at the first zero byte.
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
    // Searching backwards from position 0 can match only at the very start, so this is a test of
    // the prefix. The reason after the file's name is left open.
    EXPECT_EQ(run.err.rfind("pagebits: " + input + ": ", 0), 0u) << run.err;
    EXPECT_EQ(run.out, "");
    // The output folder is missing too, so a failed read has to be noticed before anything is
    // created.
    EXPECT_FALSE(fs::exists(out));
  }
}

// A sketch that cannot be made is told in pagebits' options, and nothing is written.
TEST_F(PagebitsCliTest, ASketchMismatchNamesTheOptionsThatWork) {
  // The wording table comes from a shared test header. Each row holds a sketch that cannot be
  // made, with its library, size, perhaps a layout, and the message expected from this program.
  for (const testing::SketchMismatchWording& c : testing::kSketchMismatchWordings) {
    std::vector<std::string> args = {"--sketch", std::string(output::SketchLibraryName(c.library)), "-s",
                                     std::to_string(c.width) + "x" + std::to_string(c.height)};
    // The layout is passed only when the row has one; otherwise the program's own choice for the
    // sketch applies.
    if (c.layout) args.insert(args.end(), {"-l", std::string(output::LayoutName(*c.layout))});
    args.insert(args.end(), {"-o", dir_.File("out"), DisplaySizedBmp(c.width, c.height)});
    const CliRun run = Pagebits(args);
    EXPECT_EQ(run.exit_code, 2) << c.pagebits;
    // The whole text is compared, so the message is exactly one line and names --sketch even where
    // the size or the layout is what does not fit.
    EXPECT_EQ(run.err, std::string("pagebits: --sketch: ") + c.pagebits + "\n");
    EXPECT_FALSE(fs::exists(dir_.File("out")));
  }
}

TEST_F(PagebitsCliTest, WrongUsageExitsTwo) {
  const std::string picture = DisplaySizedBmp(128, 64);
  // Values out of range, malformed or unknown, options without a value, options that exclude each
  // other, a run without a picture, and two pictures for a format that holds one. The bounds are
  // tested just outside: threshold 0 and 255, width 0 and 1025. Names are refused when they are no
  // C identifier (2logo) or a keyword (int), and looks are case-sensitive (LCD).
  const std::vector<std::vector<std::string>> cases = {
      {"-t", "0", picture},   {"-t", "255", picture},     {"-t", "12x", picture},   {"-t", "-5", picture},
      {"-t", "", picture},    {"--threshold=abc", picture}, {"-e", "96x16", picture}, {"-e"},
      {"--bogus", picture},   {},                         {"-f", "xbm", picture, picture}, {"--stdout", "-o", "x", picture},
      {"--ascii=yes", picture}, {"-e", "84x48", "-s", "84x48", picture}, {"-s", "0x8", picture},
      {"-s", "1025x8", picture}, {"-s", "128", picture}, {"--fit", "squash", picture},
      {"--background", "grey", picture}, {"--rotate", "45", picture}, {"--flip", "both", picture},
      {"-d", "random", picture}, {"--name", "2logo", picture}, {"--name", "int", picture},
      {"-l", "columns", picture}, {"-f", "gif", picture}, {"--target", "arm", picture},
      {"--sketch", "u8g2", "-s", "100x10", picture}, {"--sketch", "adafruit-ssd1306", "-l", "pages", picture},
      {"--each", "--name", "x", picture}, {"--max-memory", "0", picture}, {"-l", "rows", "-f", "xbm", picture},
      {"--look", "green", picture}, {"--look", "LCD", picture},
  };
  for (const auto& args : cases) {
    const CliRun run = Pagebits(args);
    // The arguments joined into one text, so a failure says which case it was.
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    EXPECT_EQ(run.exit_code, 2) << shown;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << shown << run.err;
    EXPECT_EQ(run.err.rfind("pagebits: ", 0), 0u) << run.err;
  }
  // Asking for help or the version is a success and needs no picture, unlike the empty command
  // line among the cases above.
  EXPECT_EQ(Pagebits({"--help"}).exit_code, 0);
  const CliRun version = Pagebits({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out.rfind("pagebits ", 0), 0u);
}

// The option a refusal names is the one typed, also for a long option with
// no short letter, and a value given to a switch is refused as such.
TEST_F(PagebitsCliTest, UsageErrorsNameTheOptionAsTyped) {
  // The picture is valid, so the only thing wrong in a case is the option under test.
  const std::string picture = DisplaySizedBmp(128, 64);
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  };
  // Where a value is missing, the option stands last: before the picture it would take the
  // picture's path as its value. In -zq the message names only -z, the unknown letter, and in
  // --bogus=3 the value is left out of the name. A bad value is reported under the spelling used,
  // so -d and --dither get different lines.
  const Case cases[] = {
      {{picture, "--fit"}, "pagebits: --fit: needs a value (see --help)\n"},
      {{picture, "--threshold"}, "pagebits: --threshold: needs a value (see --help)\n"},
      {{picture, "-t"}, "pagebits: -t: needs a value (see --help)\n"},
      {{"--invert=1", picture}, "pagebits: --invert: takes no value (see --help)\n"},
      {{"--quiet=yes", picture}, "pagebits: --quiet: takes no value (see --help)\n"},
      {{"--invert", "-zq", picture}, "pagebits: -z: unknown option (see --help)\n"},
      {{"--bogus=3", picture}, "pagebits: --bogus: unknown option (see --help)\n"},
      {{"-d", "x", picture}, "pagebits: -d: dither must be none, floyd-steinberg, atkinson or bayer, not 'x'\n"},
      {{"--dither=x", picture}, "pagebits: --dither: dither must be none, floyd-steinberg, atkinson or bayer, not 'x'\n"},
      {{"-t", "255", picture}, "pagebits: -t: threshold must be a whole number from 1 to 254, not '255'\n"},
  };
  for (const Case& c : cases) {
    const CliRun run = Pagebits(c.args);
    EXPECT_EQ(run.exit_code, 2) << c.expected;
    EXPECT_EQ(run.err, c.expected);
  }
}

// --options-json prints the table the help is made from, and --help lists it.
TEST_F(PagebitsCliTest, OptionsJsonPrintsTheTable) {
  // No picture is given, so the table has to be printed without one.
  const CliRun run = Pagebits({"--options-json"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
  // The start, one entry in the middle and the end are compared exactly. Other options can be
  // added between them without breaking the test, as long as edition stays first and the last
  // entry ends the same way.
  EXPECT_EQ(run.out.rfind("[\n  {\"name\": \"edition\", \"short\": \"e\"", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("\"name\": \"threshold\", \"short\": \"t\", \"value_name\": \"N\", \"values\": [], "
                         "\"default\": \"127\", \"range\": {\"min\": 1, \"max\": 254}"),
            std::string::npos);
  EXPECT_TRUE(run.out.ends_with("\"programs\": [\"pagebits\", \"pagebits-studio\"]}\n]\n")) << run.out;
  const CliRun help = Pagebits({"--help"});
  for (const char* name : {"edition", "threshold", "dither", "max-memory", "options-json", "version"}) {
    // The space after the name keeps an option from being found as the beginning of a longer one.
    EXPECT_NE(help.out.find(std::string("--") + name + " "), std::string::npos) << name;
  }
}

// Failures to write have an exit code of their own, 3, apart from 1 for a picture that cannot be
// read and 2 for wrong usage.
TEST_F(PagebitsCliTest, OutputThatCannotBeWrittenExitsThree) {
  const std::string picture = DisplaySizedBmp(128, 64);
  // A regular file used as a parent folder makes the write fail for root as well, which taking
  // away permissions would not do.
  const std::string blocker = dir_.Write("blocker", std::string("a file"));
  for (const char* edition : {"128x64", "84x48"}) {
    const CliRun run = Pagebits({"-e", edition, "-o", blocker + "/sub", picture});
    EXPECT_EQ(run.exit_code, 3) << edition << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // The message about written files may only come after a write has succeeded.
    EXPECT_EQ(run.out.find("wrote"), std::string::npos) << "nothing is reported as written";
  }
  // A folder that exists but where the sketch folder's place is taken by a file.
  const std::string desk = dir_.File("desk");
  fs::create_directory(desk);
  // Here the output folder itself is fine and the failure comes one level down, so the message has
  // to name demo_graphics.
  dir_.Write("desk/demo_graphics", std::string("in the way"));
  const CliRun taken = Pagebits({"-o", desk, picture});
  EXPECT_EQ(taken.exit_code, 3);
  EXPECT_NE(taken.err.find("demo_graphics"), std::string::npos) << taken.err;
  // On Linux, writes to /dev/full fail as on a full disk. It stands in first for standard output
  // and then for the preview file, and both failures have to reach the exit code. Systems without
  // the device skip this part.
  if (fs::exists("/dev/full")) {
    const CliRun full = Pagebits({"--stdout", picture}, "/dev/full");
    EXPECT_EQ(full.exit_code, 3);
    EXPECT_NE(full.err.find("standard output"), std::string::npos) << full.err;
    const CliRun png = Pagebits({"--preview", "/dev/full", "-o", dir_.File("p2"), picture});
    EXPECT_EQ(png.exit_code, 3) << png.err;
  }
}

TEST_F(PagebitsCliTest, RefusalsSayWhyInOneLine) {
  struct Case {
    std::string name;
    std::string bytes;
    // The expected text is complete up to the line feed that the comparison adds, so a change of
    // wording in the program has to be made here too.
    std::string expected;  // the whole line after "pagebits: FILE: "
  };
  // The contents, not the extension, decide: a format recognised by its first bytes but not read
  // is named, unknown contents get the general message, and an empty file is reported as empty
  // although its name says PNG.
  const Case cases[] = {
      {"a.webp", std::string("RIFF\x10\x00\x00\x00WEBPVP8 ", 16),
       "WebP pictures are not read (BMP, GIF, ICO, JPEG, PNG, TGA and TIFF are)"},
      {"a.qoi", "qoif\x00\x00\x00\x01\x00\x00\x00\x01\x04\x00",
       "QOI pictures are not read (BMP, GIF, ICO, JPEG, PNG, TGA and TIFF are)"},
      {"a.txt", "just some words, no picture",
       "not a picture in a format that is read (BMP, GIF, ICO, JPEG, PNG, TGA and TIFF are)"},
      {"empty.png", "", "the file is empty"},
  };
  for (const Case& c : cases) {
    const std::string path = dir_.Write(c.name, c.bytes);
    const CliRun run = Pagebits({"--stdout", path});
    EXPECT_EQ(run.exit_code, 1) << c.name;
    EXPECT_EQ(run.err, "pagebits: " + path + ": " + c.expected + "\n");
  }
  // A picture larger than can be read says its size and the limit.
  auto big = testing::WritePng(testing::PngImage::Make(4, 4, PNG_COLOR_TYPE_RGB, 8));
  // Only the size in the header is changed; the file keeps the data of a 4x4 picture. The refusal
  // therefore has to come from the header, before pixels are decoded. The width of 40000 is over
  // the limit of 32767, while the height of 300 is within it.
  testing::SetPngHeaderSize(big, 40000, 300);
  const std::string big_path = dir_.Write("big.png", big);
  const CliRun too_large = Pagebits({"--stdout", big_path});
  EXPECT_EQ(too_large.exit_code, 1);
  EXPECT_EQ(too_large.err, "pagebits: " + big_path +
                               ": too large: 40000 x 300 pixels, more than the 32767 a side that can be read\n");

  // A folder opened as a picture gets a message of its own instead of a read error.
  const CliRun folder = Pagebits({"--stdout", dir_.path().string()});
  EXPECT_EQ(folder.err, "pagebits: " + dir_.path().string() + ": is a folder, not a picture file\n");
}

// A JPEG cut short still converts: one warning line, exit 0, and the same
// bytes whether the warning is shown or not.
TEST_F(PagebitsCliTest, AWarningIsOneLineAndChangesNothing) {
  testing::JpegWriteOptions options;
  options.width = 64;
  options.height = 64;
  // A slanted gradient with no flat area, so the picture has detail in all its parts. The cast is
  // needed because the masked value is an int.
  auto jpeg = testing::WriteJpeg(options, [](int x, int y, int) { return static_cast<std::uint8_t>((x * 4 + y) & 255); });
  // Half of the bytes leaves the header whole and cuts the picture data, which a decoder can still
  // fill up to a full picture.
  jpeg.resize(jpeg.size() / 2);
  const std::string cut = dir_.Write("cut.jpg", jpeg);
  const CliRun warned = Pagebits({"--stdout", cut});
  EXPECT_EQ(warned.exit_code, 0);
  EXPECT_EQ(std::count(warned.err.begin(), warned.err.end(), '\n'), 1) << warned.err;
  EXPECT_EQ(warned.err.rfind("pagebits: warning: " + cut + ": ", 0), 0u) << warned.err;
  const CliRun quiet = Pagebits({"--stdout", "-q", cut});
  EXPECT_EQ(quiet.exit_code, 0);
  EXPECT_EQ(quiet.err, "");
  // The option -q may silence the warning but not touch the array, so both runs have to print the
  // same text.
  EXPECT_EQ(quiet.out, warned.out);
}

TEST_F(PagebitsCliTest, AnotherSizeWritesGraphicsCAloneWithItsByteCount) {
  // 9x5: one page of 9 bytes, the last line short.
  const std::string picture = dir_.Write("white.bmp", testing::MakeBmp24(9, 5, [](int, int) { return 0xFFFFFFu; }));
  // A size given with -s belongs to no edition, so there is one graphics.c and no sketch folder.
  const std::string out = dir_.File("s");
  const CliRun run = Pagebits({"-s", "9x5", "-o", out, picture});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_FALSE(fs::exists(out + "/demo_graphics"));
  // Five white rows set bits 0 to 4, so each of the nine columns is 0x1F, and the three bits below
  // the picture stay 0. The count in the comment is 9 in four hexadecimal digits. This text ends
  // without a line feed, and the comparison holds it to that.
  EXPECT_EQ(ReadFileText(out + "/graphics.c"),
            "#include <avr/pgmspace.h>\n\nconst uint8_t logo[] PROGMEM={\n"
            "0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F,    // 0x0009 Bites\n};");
  // The same size through --stdout, and a height that is a multiple of 8.
  const CliRun wide = Pagebits({"-s", "257x33", "--stdout", picture});
  ASSERT_EQ(wide.exit_code, 0) << wide.err;
  // 33 rows need five pages, the last holding a single row, so the array has 257 * 5 = 1285 =
  // 0x0505 bytes. The count takes three significant digits here, where the first run needed one.
  EXPECT_NE(wide.out.find("// 0x0505 Bites\n};"), std::string::npos) << "257 x 5 pages";
}

TEST_F(PagebitsCliTest, NoOutputReplacesAnInputPicture) {
  const std::string picture = DisplaySizedBmp(84, 48);
  const std::string out = dir_.File("o");
  // The output folder is made before the run so that its graphics.c can already exist as a hard
  // link. Picture and output then have different paths but are one file, which comparing the paths
  // as text would not show.
  fs::create_directory(out);
  // graphics.c is a second name of the picture itself.
  fs::create_hard_link(picture, out + "/graphics.c");
  const std::string before = ReadFileText(picture);
  const CliRun linked = Pagebits({"-e", "84x48", "-o", out, picture});
  EXPECT_EQ(linked.exit_code, 3) << linked.err;
  EXPECT_NE(linked.err.find("is the picture"), std::string::npos) << linked.err;
  // The exit code alone is not enough: the picture has to hold the same bytes as before the run.
  EXPECT_EQ(ReadFileText(picture), before);
  // The preview may not replace it either, and nothing else is written first.
  const CliRun preview = Pagebits({"-e", "84x48", "-o", dir_.File("p"), "--preview", picture, picture});
  EXPECT_EQ(preview.exit_code, 3) << preview.err;
  // The clash concerns the preview, yet the array's folder is missing too. All targets therefore
  // have to be checked against the inputs before the first is written.
  EXPECT_FALSE(fs::exists(dir_.File("p")));
  EXPECT_EQ(ReadFileText(picture), before);
}

TEST_F(PagebitsCliTest, PreviewMakesItsFoldersAndQuietSaysNothing) {
  const std::string picture = DisplaySizedBmp(84, 48);
  // Neither deep nor er exists yet; the run has to create both.
  const std::string preview = dir_.File("deep/er/preview.png");
  const CliRun run = Pagebits({"-e", "84x48", "-q", "-o", dir_.File("q"), "--preview", preview, picture});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(fs::exists(preview));
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  // A file where the preview's folder should be: the folder cannot be made, and the failure has to
  // reach the exit code although the array goes to standard output.
  const std::string blocker = dir_.Write("file", std::string("x"));
  const CliRun blocked = Pagebits({"-e", "84x48", "--stdout", "--preview", blocker + "/p.png", picture});
  EXPECT_EQ(blocked.exit_code, 3);
  EXPECT_NE(blocked.err.find("preview"), std::string::npos) << blocked.err;
}

// Invert and a layout change only what they name; the preview is decoded
// back from the bytes written in the chosen layout.
TEST_F(PagebitsCliTest, OptionsChangeOnlyWhatTheyName) {
  // All four runs use the display's own size, so no scaling hides or adds a difference.
  const std::string picture = DisplaySizedBmp(84, 48);
  const CliRun plain = Pagebits({"-e", "84x48", "--stdout", picture});
  const CliRun inverted = Pagebits({"-e", "84x48", "--stdout", "--invert", picture});
  ASSERT_EQ(plain.exit_code, 0);
  ASSERT_EQ(inverted.exit_code, 0);
  const std::string a = EntriesOf(plain.out), b = EntriesOf(inverted.out);
  ASSERT_EQ(a.size(), b.size());
  // Entries are six characters apart, with the two hexadecimal digits at offset 2.
  for (std::size_t at = 0; at < a.size(); at += 6) {
    const int x = std::stoi(a.substr(at + 2, 2), nullptr, 16), y = std::stoi(b.substr(at + 2, 2), nullptr, 16);
    // An exclusive or of 0xFF means that all eight bits differ, as between 0x1F and 0xE0. It can
    // hold for the whole array because 48 rows fill their pages, leaving no unused bits. On
    // failure, at / 6 is the index of the byte.
    ASSERT_EQ(x ^ y, 0xFF) << at / 6;
  }
  const std::string pages_png = dir_.File("pages.png"), rows_png = dir_.File("rows.png");
  ASSERT_EQ(Pagebits({"-e", "84x48", "--stdout", "--preview", pages_png, picture}).exit_code, 0);
  ASSERT_EQ(Pagebits({"-e", "84x48", "--stdout", "-l", "rows", "--preview", rows_png, picture}).exit_code, 0);
  // The arrays differ between pages and rows, but the PNG files have to be equal byte for byte. A
  // wrong step in writing or reading back one layout would show as a difference here.
  EXPECT_EQ(ReadFileText(pages_png), ReadFileText(rows_png)) << "the same pixels whatever the layout";
}

// The same display can be asked for in two ways, by the edition or by sketch and size. Both have
// to give the same two files.
TEST_F(PagebitsCliTest, TheOledSketchAt128x64IsTheEditionsFolderByteForByte) {
  const std::string picture = DisplaySizedBmp(128, 64);
  ASSERT_EQ(Pagebits({"-o", dir_.File("edition"), picture}).exit_code, 0);
  const CliRun run = Pagebits({"--sketch", "oled-i2c", "-s", "128x64", "-o", dir_.File("sketch"), picture});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  for (const char* file : {"/demo_graphics/graphics.c", "/demo_graphics/demo_graphics.ino"}) {
    EXPECT_EQ(ReadFileText(dir_.File("sketch") + file), ReadFileText(dir_.File("edition") + file)) << file;
  }
}

// Three pictures make one array of three frames; --each makes three files,
// each what a run on that picture alone with its name writes.
TEST_F(PagebitsCliTest, SeveralPicturesAreFramesOrEachTheirOwnOutput) {
  std::vector<std::string> pictures;
  // Picture i is white in its first 4 * (i + 1) columns, 4, 8 and 12, so the frames can be told
  // apart and their order checked. Frame 0 starts with four bytes of 0xFF and then 0x00. The names
  // contain a space, which no C name can.
  for (int i = 0; i < 3; ++i) {
    pictures.push_back(dir_.Write("frame " + std::to_string(i) + ".bmp",
                                  testing::MakeBmp24(16, 8, [i](int x, int) { return x < 4 * (i + 1) ? 0xFFFFFFu : 0u; })));
  }
  std::vector<std::string> args = {"-s", "16x8", "--stdout"};
  args.insert(args.end(), pictures.begin(), pictures.end());
  const CliRun frames = Pagebits(args);
  ASSERT_EQ(frames.exit_code, 0) << frames.err;
  // The array gets one dimension for the frames and one for the bytes of a frame: 16 columns of
  // one page are 16 bytes.
  EXPECT_NE(frames.out.find("#define logo_FRAME_COUNT 3"), std::string::npos) << frames.out;
  EXPECT_NE(frames.out.find("logo[3][16]"), std::string::npos) << frames.out;
  // Frame i lights 4(i+1) columns: all eight rows of each.
  EXPECT_EQ(EntriesOf(frames.out).substr(0, 6 * 5), "0xFF, 0xFF, 0xFF, 0xFF, 0x00, ");

  std::vector<std::string> each = {"-s", "16x8", "-f", "header", "--each", "-o", dir_.File("each")};
  each.insert(each.end(), pictures.begin(), pictures.end());
  const CliRun run = Pagebits(each);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  for (int i = 0; i < 3; ++i) {
    // The space of the file name "frame 0.bmp" becomes an underscore, both in the name of the
    // output file and in that of the array.
    const std::string name = "frame_" + std::to_string(i);
    const CliRun alone = Pagebits({"-s", "16x8", "-f", "header", "--name", name, "--stdout", pictures[i]});
    // The run on one picture is given that name by hand and prints to standard output, so equal
    // text shows that --each adds nothing and carries nothing over from one picture to the next.
    EXPECT_EQ(ReadFileText(dir_.File("each/" + name + ".h")), alone.out) << name;
  }
}

// A name the code around the array already uses is refused in every output
// it would break (the sketch's libraries, a bare graphics.c's avr-libc and
// the Arduino core of the sketch it goes into); --each prefixes such a name.
TEST_F(PagebitsCliTest, NamesTheLibrariesUseAreRefusedAndPrefixedForEach) {
  const std::string picture = DisplaySizedBmp(128, 64);
  struct Case {
    std::vector<std::string> args;
    // A part of the message that says who already uses the name; the rest of the line is checked
    // by its beginning.
    const char* says;
  };
  // What counts as taken depends on the code around the array: a library's own names with its
  // sketch, avr-libc's with a bare graphics.c, and the C library's even with the plain target.
  // Names of the Arduino core are refused for a header and a raw binary as well. The name has to
  // stay the second argument of a case, since the loop looks for it at index 1.
  const Case refused[] = {
      {{"--name", "init"}, "'init' is a name the Arduino core already uses: give another name"},
      {{"--name", "yield", "--sketch", "u8g2"}, "the Arduino core"},
      {{"--name", "random", "-e", "84x48"}, "the C library"},
      {{"--name", "PI", "-f", "header"}, "the Arduino core"},
      {{"--name", "INPUT", "--sketch", "adafruit-ssd1306"}, "the Arduino core"},
      {{"--name", "A0", "-s", "16x8", "-f", "bin"}, "the Arduino core"},
      {{"--name", "LEFT", "--sketch", "oled-i2c"}, "'LEFT' is a name OLED_I2C already uses"},
      {{"--name", "TWBR", "-e", "84x48"}, "'TWBR' is a name avr-libc already uses"},
      {{"--name", "clock", "-e", "84x48", "--target", "plain"}, "'clock' is a name the C library already uses"},
      {{"--name", "display", "--sketch", "adafruit-pcd8544", "-s", "84x48"}, "the sketches pagebits writes"},
  };
  for (const Case& c : refused) {
    std::vector<std::string> args = c.args;
    // The refused runs share one folder, so a single check after the loop shows that none of them
    // wrote anything.
    args.insert(args.end(), {"-o", dir_.File("refused"), picture});
    const CliRun run = Pagebits(args);
    EXPECT_EQ(run.exit_code, 2) << c.args[1];
    EXPECT_EQ(run.err.rfind("pagebits: --name: '" + c.args[1] + "'", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  EXPECT_FALSE(fs::exists(dir_.File("refused")));
  // The counterpart: ordinary names, among them one with a digit and an underscore, pass and
  // become the array's name.
  for (const char* name : {"logo", "splash", "icon_1", "frames"}) {
    const CliRun run = Pagebits({"--name", name, "--sketch", "oled-i2c", "-o", dir_.File(name), picture});
    EXPECT_EQ(run.exit_code, 0) << name << run.err;
    EXPECT_NE(ReadFileText(dir_.File(name) + "/demo_graphics/graphics.c").find(std::string(name) + "[]"),
              std::string::npos);
  }

  // These file names would give the array names clock and TWBR, which the table above has refused
  // with --name. With --each nobody typed them, so they get the prefix img_ instead of an error.
  const std::string clock = dir_.Write("clock.bmp", testing::MakeBmp24(16, 8, Colour));
  const std::string twbr = dir_.Write("TWBR.bmp", testing::MakeBmp24(16, 8, Colour));
  const CliRun each = Pagebits({"-s", "16x8", "--each", "-o", dir_.File("each"), clock, twbr});
  ASSERT_EQ(each.exit_code, 0) << each.err;
  EXPECT_NE(ReadFileText(dir_.File("each/img_clock.c")).find("img_clock[]"), std::string::npos);
  EXPECT_NE(ReadFileText(dir_.File("each/img_TWBR.c")).find("img_TWBR[]"), std::string::npos);
}

// A picture whose orientation tag says it is stored turned, converted as
// stored, gets a warning naming what would turn it upright; the bytes are
// those of the same picture without the tag. -q, --rotate auto and the turn
// itself given by hand leave the warning out, and so do the tags that need
// no turn (1; a TIFF's 2..4, which libtiff's raster already follows).
TEST_F(PagebitsCliTest, APictureStoredTurnedIsWarnedAboutWithoutRotateAuto) {
  testing::JpegWriteOptions jpeg;
  jpeg.width = 16;
  jpeg.height = 8;
  // White above the diagonal and black below it, so any turn or mirroring changes the picture and
  // shows in the bytes.
  const auto plain_bytes = testing::WriteJpeg(jpeg, [](int x, int y, int) -> std::uint8_t { return x > y ? 255 : 0; });
  const std::string plain = dir_.Write("plain.jpg", plain_bytes);
  auto jpeg_with = [&](int tag) {
    // A copy, since the tag is added in place and the bytes without it are needed again for the
    // other tags.
    auto bytes = plain_bytes;
    testing::AddExifOrientation(bytes, tag);
    return dir_.Write("exif" + std::to_string(tag) + ".jpg", bytes);
  };
  auto tiff_with = [&](int tag) {
    testing::TiffWriteImage tiff;
    tiff.width = 16;
    tiff.height = 8;
    tiff.orientation = static_cast<std::uint16_t>(tag);
    // The same pattern as in the JPEG, stored as a TIFF whose tag is set when the file is written.
    tiff.rows = testing::PackTiffRows(tiff, [](int x, int y, int) { return x > y ? 255u : 0u; });
    const std::string path = dir_.File("tag" + std::to_string(tag) + ".tif");
    EXPECT_TRUE(testing::WriteTiff(path, {tiff}));
    return path;
  };
  // The output of the picture without a tag, against which the tagged one is compared at the end.
  const std::string unturned = Pagebits({"-s", "16x8", "--stdout", plain}).out;
  struct Case {
    std::string picture;
    std::vector<std::string> options;
    const char* warning;  // what the line says after the file's name, nullptr for no warning
  };
  const std::string exif6 = jpeg_with(6);
  // The tags map to turns, flips or both. Tag 8 is run with --flip vertical, which is not the turn
  // it needs, so the warning stays. Tag 6 gives different advice for a JPEG and a TIFF, because
  // the TIFF reader has already done a part of the work. With --rotate 90 given by hand, tag 6
  // needs nothing more and stays quiet.
  const Case cases[] = {
      {exif6, {}, "its orientation tag says it is stored turned (--rotate 90 puts it upright); --rotate auto follows it"},
      {jpeg_with(3), {}, "(--rotate 180 puts it upright)"},
      {jpeg_with(2), {"-d", "atkinson"}, "(--flip horizontal puts it upright)"},
      {jpeg_with(5), {}, "(--rotate 90 --flip horizontal puts it upright)"},
      {jpeg_with(8), {"--flip", "vertical"}, "(--rotate 270 puts it upright)"},
      {tiff_with(6), {}, "(--rotate 90 --flip vertical puts it upright)"},  // libtiff has mirrored it already
      {exif6, {"-q"}, nullptr},
      {exif6, {"--rotate", "90"}, nullptr},
      {jpeg_with(1), {}, nullptr},
      {tiff_with(3), {}, nullptr},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"-s", "16x8", "--stdout", c.picture});
    const CliRun run = Pagebits(args);
    ASSERT_EQ(run.exit_code, 0) << c.picture << run.err;
    // No warning means that standard error is completely empty, not just free of this one text.
    if (c.warning == nullptr) {
      EXPECT_EQ(run.err, "") << c.picture;
      continue;
    }
    // The beginning is the same for each warning; the advice specific to the tag is looked for
    // separately below.
    EXPECT_EQ(run.err.rfind("pagebits: warning: " + c.picture + ": its orientation tag says it is stored turned (", 0),
              0u) << run.err;
    EXPECT_NE(run.err.find(c.warning), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  // The warning changes no byte; --rotate auto turns the picture (16x8 into 8x16).
  EXPECT_EQ(Pagebits({"-s", "16x8", "--stdout", exif6}).out, unturned);
  const CliRun turned = Pagebits({"-s", "8x16", "--rotate", "auto", "--stdout", exif6});
  EXPECT_EQ(turned.err, "");
  // Both runs ask for 8x16, so the difference comes from the turn and not from the size of the
  // output.
  EXPECT_NE(turned.out, Pagebits({"-s", "8x16", "--stdout", exif6}).out);
}

TEST_F(PagebitsCliTest, AnAnimatedGifGivesItsFramesAndDelays) {
  testing::GifAnimation animation;
  animation.width = 8;
  animation.height = 8;
  animation.global_table = {{0, 0, 0}, {255, 255, 255}};
  for (int i = 0; i < 2; ++i) {
    testing::GifFrame frame;
    frame.width = 8;
    frame.height = 8;
    // Frame i is filled with colour i of the table: the first is black and the second white, so
    // their bytes are 0x00 and 0xFF.
    frame.indices.assign(64, static_cast<std::uint8_t>(i));
    frame.control = true;
    // GIF delays are counted in hundredths of a second and stored in a frame's control block, so
    // 25 and 50 have to appear as 250 and 500 milliseconds in the output.
    frame.delay_cs = 25 * (i + 1);
    animation.frames.push_back(frame);
  }
  const auto gif = testing::WriteGif(animation);
  ASSERT_FALSE(gif.bytes.empty());
  const std::string path = dir_.Write("blink.gif", gif.bytes);
  const CliRun run = Pagebits({"-s", "8x8", "--stdout", path});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("logo[2][8]"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("250"), std::string::npos) << "first delay in ms";
  EXPECT_NE(run.out.find("500"), std::string::npos) << "second delay in ms";
  const std::string entries = EntriesOf(run.out);
  // Two frames of eight bytes make 16 entries. The check comes first because the lines below cut
  // pieces out of the string, and it allows for more entries after the array.
  ASSERT_GE(entries.size(), 16u * 6);
  EXPECT_EQ(entries.substr(0, 6), "0x00, ");
  // Entry 8 is the first byte of the second frame.
  EXPECT_EQ(entries.substr(8 * 6, 6), "0xFF, ");
  // An X bitmap holds one of them.
  const CliRun xbm = Pagebits({"-s", "8x8", "-f", "xbm", "-o", dir_.File("out"), path});
  // An animation counts as several pictures even though one file was given, so a format for a
  // single picture refuses it as wrong usage.
  EXPECT_EQ(xbm.exit_code, 2);
  EXPECT_EQ(xbm.err,
            "pagebits: -f: -f xbm holds one picture, not 2: use -f c, header, pbm or bin for frames, "
            "or --each for one file per picture\n");
  EXPECT_FALSE(fs::exists(dir_.File("out")));
}

// A format that writes its own layout, given another, says so in the options.
TEST_F(PagebitsCliTest, AFormatWithItsOwnLayoutRefusesAnother) {
  const std::string picture = DisplaySizedBmp(128, 64);
  // The messages start with -l because that is how the layout was typed, while the advice uses the
  // long name --layout.
  const struct {
    std::vector<std::string> args;
    const char* err;
  } cases[] = {
      {{"-f", "xbm", "-l", "pages"},
       "pagebits: -l: -f xbm is always rows-lsb: leave out --layout or give --layout rows-lsb\n"},
      {{"-f", "pbm", "-l", "pages-msb"},
       "pagebits: -l: -f pbm has its own rows (bit 7 the leftmost pixel): leave out --layout or give --layout rows\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", dir_.File("out"), picture});
    const CliRun run = Pagebits(args);
    EXPECT_EQ(run.exit_code, 2) << c.err;
    // The full line is compared, as the two formats give different reasons and recommend different
    // layouts.
    EXPECT_EQ(run.err, c.err);
  }
  EXPECT_FALSE(fs::exists(dir_.File("out")));
}

TEST_F(PagebitsCliTest, EachFormatHasItsFileName) {
  const std::string picture = DisplaySizedBmp(84, 48);
  struct Case {
    std::vector<std::string> args;
    std::string file;
    std::size_t size;  // 0: not checked
    // False for the two binary formats, whose last byte is pixel data and need not be a line feed.
    bool text = true;
  };
  // A row of 84 pixels takes 10.5 bytes, rounded up to 11, so 48 rows are 528 bytes. The raw
  // binary is exactly that, and the PBM has its 9 bytes of header more. The name given with --name
  // replaces logo in the file name, but a plain C array stays graphics.c.
  const Case cases[] = {
      {{"-f", "header", "--name", "splash"}, "splash.h", 0},
      {{"-f", "xbm"}, "logo.xbm", 0},
      {{"-f", "pbm"}, "logo.pbm", 9 + 11 * 48, false},  // "P4\n84 48\n" and 11 bytes a row
      {{"-f", "bin", "-l", "rows"}, "logo.bin", 11 * 48, false},
      {{"-f", "c", "--target", "plain"}, "graphics.c", 0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-s", "84x48", "-o", dir_.File("f")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(picture);
    const CliRun run = Pagebits(args);
    ASSERT_EQ(run.exit_code, 0) << c.file << run.err;
    const std::string text = ReadFileText(dir_.File("f/" + c.file));
    EXPECT_FALSE(text.empty()) << c.file;
    if (c.size != 0) {
      EXPECT_EQ(text.size(), c.size) << c.file;
    }
    if (c.text) {
      EXPECT_EQ(text.back(), '\n') << c.file << ": every text but the editions' own ends with a line feed";
    }
    // The folder is cleared for the next case, so a file found there was written by the run being
    // checked.
    fs::remove_all(dir_.File("f"));
  }
}

// A sketch the user edited is kept, with a warning, and the rest of the run
// is written; --force replaces it. A sketch as pagebits wrote it, and the
// edition's fixed sketch, are replaced without a word.
TEST_F(PagebitsCliTest, ASketchEditedByHandIsKeptUnlessForced) {
  const std::string picture = DisplaySizedBmp(128, 32);
  const std::string out = dir_.File("out");
  const std::string ino = out + "/demo_graphics/demo_graphics.ino";
  const std::string array = out + "/demo_graphics/graphics.c";
  // The same command is repeated through the test; only the state of the output folder changes
  // between the runs.
  const std::vector<std::string> sketch_run = {"--sketch", "adafruit-ssd1306", "-s", "128x32", "-o", out, picture};
  ASSERT_EQ(Pagebits(sketch_run).exit_code, 0);
  const std::string written = ReadFileText(ino);
  // The sketch carries a checksum of its own, which lets a later run tell its own text from one
  // that was changed.
  EXPECT_NE(written.find("// pagebits: checksum "), std::string::npos);

  // Unedited: replaced quietly.
  fs::remove(array);
  // The array was removed first, so finding it again below proves that this run wrote it, while
  // the untouched sketch drew no warning.
  CliRun again = Pagebits(sketch_run);
  ASSERT_EQ(again.exit_code, 0) << again.err;
  EXPECT_EQ(again.err, "");
  EXPECT_EQ(ReadFileText(ino), written);
  EXPECT_TRUE(fs::exists(array));

  // Edited: kept, with a warning; graphics.c is still written.
  const std::string edited = written + "// my pins\n";
  // One added line is enough to make the sketch differ from its checksum.
  dir_.Write("out/demo_graphics/demo_graphics.ino", edited);
  fs::remove(array);
  const CliRun kept = Pagebits(sketch_run);
  ASSERT_EQ(kept.exit_code, 0) << kept.err;
  EXPECT_EQ(kept.err, "pagebits: warning: " + ino + ": edited by hand; kept (--force replaces it)\n");
  EXPECT_EQ(ReadFileText(ino), edited);
  EXPECT_TRUE(fs::exists(array));
  // The messages name only what was written: the array is listed and the kept sketch is not.
  EXPECT_NE(kept.out.find("wrote " + array), std::string::npos);
  EXPECT_EQ(kept.out.find("wrote " + ino), std::string::npos) << kept.out;

  // --force replaces it.
  std::vector<std::string> forced = sketch_run;
  forced.insert(forced.begin(), "--force");
  const CliRun replaced = Pagebits(forced);
  ASSERT_EQ(replaced.exit_code, 0) << replaced.err;
  EXPECT_EQ(replaced.err, "");
  // The edited line is gone and the sketch is back to its first text, without a warning.
  EXPECT_EQ(ReadFileText(ino), written);

  // The edition's own sketch, byte for byte without a marker, is replaced quietly by a run with another.
  const std::string edition_picture = DisplaySizedBmp(128, 64);
  // The edition's picture was written under the same file name as the first one, so from here on
  // the sketch command converts the 128x64 picture. The comparisons below are of the sketch, which
  // does not depend on the picture.
  ASSERT_EQ(Pagebits({"-o", out, edition_picture}).exit_code, 0);
  EXPECT_EQ(ReadFileText(ino).size(), 352u);
  const CliRun over_edition = Pagebits(sketch_run);
  EXPECT_EQ(over_edition.err, "");
  EXPECT_EQ(ReadFileText(ino), written);
  // And the edition's run replaces ours quietly.
  const CliRun edition_again = Pagebits({"-o", out, edition_picture});
  EXPECT_EQ(edition_again.err, "");
  EXPECT_EQ(ReadFileText(ino).size(), 352u);
}

TEST_F(PagebitsCliTest, AReadOnlyOutputFolderSaysPermissionDenied) {
  // Root is not held back by the permission bits, so the write would succeed and the test would
  // prove nothing.
  if (::geteuid() == 0) GTEST_SKIP() << "root may write anything";
  const std::string picture = DisplaySizedBmp(84, 48);
  const std::string out = dir_.File("locked");
  fs::create_directory(out);
  // Without write permission no file can be created in the folder, but it can still be entered and
  // looked through, so the failure comes at graphics.c and not earlier.
  fs::permissions(out, fs::perms::owner_read | fs::perms::owner_exec);
  const CliRun run = Pagebits({"-e", "84x48", "-o", out, picture});
  // The permissions are given back right after the run, before the checks, so the folder is an
  // ordinary one again whatever they find.
  fs::permissions(out, fs::perms::owner_all);
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_EQ(run.err, "pagebits: cannot write " + out + "/graphics.c: Permission denied\n");
}

#ifdef __linux__
// A run on a file system that is full keeps the old files (root only: it mounts a small tmpfs).
TEST_F(PagebitsCliTest, AFullDiskKeepsTheOldFiles) {
  const std::string picture = DisplaySizedBmp(128, 64);
  const std::string out = dir_.File("small");
  // The folder has to exist before the mount, as it becomes the mount point.
  fs::create_directory(out);
  // The mount is tried only as root and can fail even then, for example in a container; in both
  // cases the test is skipped. The limit of 64 KiB is room for the first run's files and quick to
  // fill.
  if (::geteuid() != 0 || ::mount("pagebits-test", out.c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "mounting a tmpfs needs root";
  }
  ASSERT_EQ(Pagebits({"-o", out, picture}).exit_code, 0);
  // The old contents, read while they are known to be complete.
  const std::string array = ReadFileText(out + "/demo_graphics/graphics.c");
  const std::string sketch = ReadFileText(out + "/demo_graphics/demo_graphics.ino");
  {
    // The block around the stream closes it before the program runs.
    std::ofstream filler(out + "/filler", std::ios::binary);
    const std::string block(4096, 'f');
    // Up to 64 blocks of 4 KiB are 256 KiB, four times the size of the file system, so the space
    // runs out before the count does. The flush sends each block out at once, so a full disk marks
    // the stream as failed and the next write ends the loop.
    for (int i = 0; i < 64 && filler.write(block.data(), block.size()); ++i) filler.flush();
  }
  // Another threshold gives another array, so a file that was overwritten after all would differ
  // from the old one.
  const CliRun full = Pagebits({"-t", "60", "-o", out, picture});
  EXPECT_EQ(full.exit_code, 3);
  EXPECT_NE(full.err.find("No space left on device"), std::string::npos) << full.err;
  EXPECT_EQ(ReadFileText(out + "/demo_graphics/graphics.c"), array);
  EXPECT_EQ(ReadFileText(out + "/demo_graphics/demo_graphics.ino"), sketch);
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(out)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  // The full list of names shows that the failed run left no half-written or temporary file beside
  // the old ones. It is sorted first because a directory iterator gives no fixed order.
  EXPECT_EQ(names, (std::vector<std::string>{"demo_graphics", "demo_graphics.ino", "filler", "graphics.c"}));
  ::umount(out.c_str());
}
#endif

}  // namespace
}  // namespace pagebits::apps
