/*
 * Checks the Arduino sketches generated for four display libraries. A library fixes the array
 * layout and the display sizes it takes; a request is checked against these first, and the source
 * is then built from a SketchInfo holding name, size, frame count, delays and target. Some tests
 * compare the whole text, others look for the one statement that matters. The last test runs the
 * encoder beside the generator, because the sketch and graphics.c are compiled together and must
 * agree on every array they share.
 */
#include "output/sketch_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/encode.h"
#include "output/sketch_folder_writer.h"
#include "output/sketch_marker.h"

namespace pagebits::output {
namespace {

// The libraries the declaration test at the end runs through; one left out here would not be
// compared with the encoder.
constexpr SketchLibrary kLibraries[] = {SketchLibrary::kOledI2c, SketchLibrary::kAdafruitSsd1306,
                                        SketchLibrary::kAdafruitPcd8544, SketchLibrary::kU8g2};

// The defaults are the choices of the edition's fixed sketch: one frame, no delays, the name logo
// and the AVR target. A test therefore names just what it changes.
SketchInfo Info(int width, int height, int frames = 1, std::vector<int> delays = {}, std::string name = "logo",
                Target target = Target::kAvr) {
  return {std::move(name), width, height, frames, std::move(delays), target};
}

TEST(SketchTextTest, NamesAndLayouts) {
  const std::pair<SketchLibrary, const char*> names[] = {{SketchLibrary::kOledI2c, "oled-i2c"},
                                                         {SketchLibrary::kAdafruitSsd1306, "adafruit-ssd1306"},
                                                         {SketchLibrary::kAdafruitPcd8544, "adafruit-pcd8544"},
                                                         {SketchLibrary::kU8g2, "u8g2"}};
  // Each name is checked in both directions, so printing and parsing cannot drift apart.
  for (const auto& [library, name] : names) {
    EXPECT_EQ(SketchLibraryName(library), name);
    EXPECT_EQ(ParseSketchLibrary(name), library);
  }
  // A prefix such as "oled" or other capitals as in "U8g2" must not be taken for a library.
  for (const char* wrong : {"", "oled", "U8g2", "adafruit"}) EXPECT_FALSE(ParseSketchLibrary(wrong)) << wrong;
  EXPECT_EQ(SketchLayout(SketchLibrary::kOledI2c), Layout::kPages);
  EXPECT_EQ(SketchLayout(SketchLibrary::kAdafruitSsd1306), Layout::kRows);
  EXPECT_EQ(SketchLayout(SketchLibrary::kAdafruitPcd8544), Layout::kRows);
  EXPECT_EQ(SketchLayout(SketchLibrary::kU8g2), Layout::kRowsLsb);
}

TEST(SketchTextTest, SizesAndLayoutsEachLibraryTakes) {
  using Kind = SketchMismatch::Kind;
  struct Case {
    SketchLibrary library;
    int width, height;
    // Nothing here means that no layout was asked for, so there is none to clash with the
    // library's and just the size can be wrong.
    std::optional<Layout> layout;
    std::optional<Kind> mismatch;  // nothing: the sketch can be made
    Layout needed = Layout::kPages;  // with kLayout
  };
  // Each library appears with a size it takes and one it refuses, and with a layout that does not
  // fit. The U8g2 case of 9x5 shows that even the library with the longest list takes none but its
  // listed sizes.
  const Case cases[] = {
      {SketchLibrary::kOledI2c, 128, 64, std::nullopt, std::nullopt},
      {SketchLibrary::kOledI2c, 128, 64, Layout::kPages, std::nullopt},
      {SketchLibrary::kOledI2c, 128, 32, std::nullopt, Kind::kSize},
      {SketchLibrary::kOledI2c, 128, 32, Layout::kRows, Kind::kSize},  // the size is told first
      {SketchLibrary::kOledI2c, 128, 64, Layout::kRows, Kind::kLayout, Layout::kPages},
      {SketchLibrary::kAdafruitSsd1306, 128, 64, Layout::kRows, std::nullopt},
      {SketchLibrary::kAdafruitSsd1306, 128, 32, std::nullopt, std::nullopt},
      {SketchLibrary::kAdafruitSsd1306, 84, 48, std::nullopt, Kind::kSize},
      {SketchLibrary::kAdafruitSsd1306, 128, 64, Layout::kRowsLsb, Kind::kLayout, Layout::kRows},
      {SketchLibrary::kAdafruitPcd8544, 84, 48, std::nullopt, std::nullopt},
      {SketchLibrary::kAdafruitPcd8544, 128, 64, std::nullopt, Kind::kSize},
      {SketchLibrary::kAdafruitPcd8544, 84, 48, Layout::kPages, Kind::kLayout, Layout::kRows},
      {SketchLibrary::kU8g2, 128, 64, Layout::kRowsLsb, std::nullopt},
      {SketchLibrary::kU8g2, 128, 32, std::nullopt, std::nullopt},
      {SketchLibrary::kU8g2, 84, 48, std::nullopt, std::nullopt},
      {SketchLibrary::kU8g2, 9, 5, std::nullopt, Kind::kSize},
      {SketchLibrary::kU8g2, 128, 64, Layout::kRows, Kind::kLayout, Layout::kRowsLsb},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(SketchLibraryName(c.library)) + " " + std::to_string(c.width) + "x" +
                 std::to_string(c.height));
    const auto mismatch = FindSketchMismatch(c.library, c.width, c.height, c.layout);
    // Must be an ASSERT: the lines below read both optionals, which is valid only when both hold a
    // value or the loop has moved on.
    ASSERT_EQ(mismatch.has_value(), c.mismatch.has_value());
    if (!mismatch) continue;
    EXPECT_EQ(mismatch->kind, *c.mismatch);
    EXPECT_EQ(mismatch->library, c.library);
    EXPECT_EQ(mismatch->asked, (DisplaySize{c.width, c.height}));
    EXPECT_EQ(mismatch->sizes, SketchSizes(c.library));
    // The chosen and needed layouts are compared for a layout mismatch alone; for a size mismatch
    // the table gives no meaningful values for them.
    if (*c.mismatch == Kind::kLayout) {
      EXPECT_EQ(mismatch->chosen, *c.layout);
      EXPECT_EQ(mismatch->needed, c.needed);
    }
  }
  // The sizes each library has, in the order its messages name them.
  EXPECT_EQ(SketchSizes(SketchLibrary::kOledI2c), (std::vector<DisplaySize>{{128, 64}}));
  EXPECT_EQ(SketchSizes(SketchLibrary::kAdafruitSsd1306), (std::vector<DisplaySize>{{128, 64}, {128, 32}}));
  EXPECT_EQ(SketchSizes(SketchLibrary::kAdafruitPcd8544), (std::vector<DisplaySize>{{84, 48}}));
  EXPECT_EQ(SketchSizes(SketchLibrary::kU8g2), (std::vector<DisplaySize>{{128, 64}, {128, 32}, {84, 48}}));
}

TEST(SketchTextTest, OledI2cWithTheEditionsChoicesIsTheEditionsSketch) {
  // The text must be equal byte for byte, without a checksum line or a final line end, since the
  // edition's sketch is recognised by its exact text.
  EXPECT_EQ(SketchSource(SketchLibrary::kOledI2c, Info(128, 64)), SketchText());
  // Any other choice gives the declaring sketch, with a line end.
  for (const SketchInfo& info : {Info(128, 64, 2), Info(128, 64, 1, {}, "logo2"),
                                 Info(128, 64, 1, {}, "logo", Target::kPlain)}) {
    // Each of the three infos departs from the defaults in one point (frame count, name or
    // target), so each of these alone must be enough to leave the fixed text.
    const std::string text = SketchSource(SketchLibrary::kOledI2c, info);
    EXPECT_NE(text, SketchText());
    EXPECT_EQ(text.back(), '\n');
    // The fixed sketch declares its array without const, so finding the const form shows that the
    // other kind of sketch was made.
    EXPECT_NE(text.find("extern const uint8_t " + info.name + "["), std::string::npos);
  }
}

TEST(SketchTextTest, OneFrameOnAnAdafruitSsd1306) {
  // A single frame is declared as a flat array and drawn once in setup, leaving loop empty; there
  // is no frame index and no delay. The expected text goes through WithChecksumLine because the
  // generated sketch ends with its own checksum.
  EXPECT_EQ(SketchSource(SketchLibrary::kAdafruitSsd1306, Info(128, 32, 1, {}, "sprite")),
            WithChecksumLine(
            "// Adafruit SSD1306 128x32 over I2C at address 0x3C: SDA and SCL to the board's I2C pins.\n"
            "\n"
            "#include <Wire.h>\n#include <Adafruit_GFX.h>\n#include <Adafruit_SSD1306.h>\n"
            "\n"
            "Adafruit_SSD1306 display(128, 32, &Wire, -1);\n"
            "extern const uint8_t sprite[] PROGMEM;\n"
            "\n"
            "void setup()\n{\n"
            "  display.begin(SSD1306_SWITCHCAPVCC, 0x3C);\n"
            "  display.clearDisplay();\n"
            "  display.drawBitmap(0, 0, sprite, 128, 32, SSD1306_WHITE);\n"
            "  display.display();\n"
            "}\n\nvoid loop()\n{\n}\n"));
}

// On the PCD8544 a set buffer bit is dark: the buffer is filled, and the 1 bits cleared with colour 0.
TEST(SketchTextTest, FramesWithDelaysOnAU8g2Pcd8544) {
  // Each frame takes 528 bytes: 84 pixels need 11 bytes a row, the last one partly used, times 48
  // rows. The delays 50, 0 and 70 play as 50, 100 and 70 ms, because the loop replaces a 0 by 100.
  // The box must be drawn before the picture, or it would cover it.
  EXPECT_EQ(SketchSource(SketchLibrary::kU8g2, Info(84, 48, 3, {50, 0, 70})),
            WithChecksumLine(
            "// U8g2, PCD8544 (Nokia 5110) 84x48 over software SPI: CLK to pin 13, DIN 11, CE 10, D/C 9, RST 8.\n"
            "// A set bit in U8g2's buffer is a dark pixel on this LCD: the buffer is filled with colour 1, and\n"
            "// the picture's 1 bits, its light parts, are drawn in colour 0, which clears those pixels.\n"
            "\n"
            "#include <SPI.h>\n#include <U8g2lib.h>\n"
            "\n"
            "U8G2_PCD8544_84X48_F_4W_SW_SPI u8g2(U8G2_R0, 13, 11, 10, 9, 8);\n"
            "extern const uint8_t logo[3][528] PROGMEM;\n"
            "extern const uint32_t logo_DELAYS[3] PROGMEM;\n"
            "\n"
            "void setup()\n{\n"
            "  u8g2.begin();\n"
            "}\n\nvoid loop()\n{\n"
            "  for (uint32_t logo_frame = 0; logo_frame < 3; ++logo_frame) {\n"
            "    u8g2.setDrawColor(1);\n"
            "    u8g2.drawBox(0, 0, 84, 48);\n"
            "    u8g2.setDrawColor(0);\n"
            "    u8g2.drawXBMP(0, 0, 84, 48, logo[logo_frame]);\n"
            "    u8g2.sendBuffer();\n"
            "    const uint32_t logo_ms = pgm_read_dword(&logo_DELAYS[logo_frame]);\n"
            "    delay(logo_ms != 0 ? logo_ms : 100);\n"
            "  }\n"
            "}\n"));
}

TEST(SketchTextTest, FramesWithoutDelaysPlayAtAHundredMilliseconds) {
  // Two frames with an empty delay list: the sketch must not mention a DELAYS array, since
  // graphics.c defines none and the link would fail.
  const std::string text = SketchSource(SketchLibrary::kAdafruitPcd8544, Info(84, 48, 2, {}, "anim", Target::kPlain));
  EXPECT_NE(text.find("extern const uint8_t anim[2][528];\n"), std::string::npos);
  EXPECT_EQ(text.find("DELAYS"), std::string::npos);
  // With the plain target the array lies in RAM, and the const_cast selects the library's overload
  // for a non-const pointer, which reads RAM. The wait is a literal 100, as there is no delay to
  // look up.
  EXPECT_NE(text.find("    display.drawBitmap(0, 0, const_cast<uint8_t*>(anim[anim_frame]), 84, 48, WHITE, BLACK);\n"
                      "    display.display();\n    delay(100);\n  }\n"),
            std::string::npos);
}

TEST(SketchTextTest, PanelOfEachDisplay) {
  struct Case {
    SketchLibrary library;
    int width, height;
    PanelLook look;
  };
  // For U8g2 the library alone does not settle the panel: its two sizes of width 128 are OLEDs,
  // while 84x48 is the LCD.
  const Case cases[] = {
      {SketchLibrary::kOledI2c, 128, 64, PanelLook::kOled},
      {SketchLibrary::kAdafruitSsd1306, 128, 32, PanelLook::kOled},
      {SketchLibrary::kAdafruitPcd8544, 84, 48, PanelLook::kLcd},
      {SketchLibrary::kU8g2, 128, 64, PanelLook::kOled},
      {SketchLibrary::kU8g2, 128, 32, PanelLook::kOled},
      {SketchLibrary::kU8g2, 84, 48, PanelLook::kLcd},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SketchPanelLook(c.library, c.width, c.height), c.look) << SketchLibraryName(c.library) << " " << c.width;
  }
}

// On an AVR board a PROGMEM array must be read through the library's flash
// call and a RAM one through its RAM call; the other gives garbage.
TEST(SketchTextTest, EachTargetIsReadThroughTheCallForItsMemory) {
  struct Case {
    SketchLibrary library;
    int width, height;
    Target target;
    // Searched for as a piece of the generated text, so the rest of the sketch may change without
    // breaking this test.
    const char* draws;  // the drawing statement
  };
  // The OLED_I2C sketch for the plain target sets pixels one by one, working out byte and bit from
  // the page layout: x 5, y 10 is byte 10 / 8 * 128 + 5 = 133, bit 10 % 8 = 2. The other libraries
  // switch between flash and RAM by the pointer's constness or, in U8g2, by drawXBMP against
  // drawXBM.
  const Case cases[] = {
      {SketchLibrary::kOledI2c, 128, 64, Target::kAvr,
       "myOLED.drawBitmap(0, 0, const_cast<uint8_t*>(art[art_frame]), 128, 64);"},
      {SketchLibrary::kOledI2c, 128, 64, Target::kPlain,
       "if ((art[art_frame][art_y / 8 * 128 + art_x] >> (art_y % 8)) & 1) myOLED.setPixel(art_x, art_y);"},
      {SketchLibrary::kAdafruitSsd1306, 128, 32, Target::kAvr,
       "display.drawBitmap(0, 0, art[art_frame], 128, 32, SSD1306_WHITE);"},
      {SketchLibrary::kAdafruitSsd1306, 128, 32, Target::kPlain,
       "display.drawBitmap(0, 0, const_cast<uint8_t*>(art[art_frame]), 128, 32, SSD1306_WHITE);"},
      {SketchLibrary::kAdafruitPcd8544, 84, 48, Target::kAvr,
       "display.drawBitmap(0, 0, art[art_frame], 84, 48, WHITE, BLACK);"},
      {SketchLibrary::kU8g2, 128, 64, Target::kAvr, "u8g2.drawXBMP(0, 0, 128, 64, art[art_frame]);"},
      {SketchLibrary::kU8g2, 84, 48, Target::kPlain, "u8g2.drawXBM(0, 0, 84, 48, art[art_frame]);"},
  };
  for (const Case& c : cases) {
    // Two frames, so that the drawing statement has to pick its frame with art[art_frame] inside
    // the loop.
    const std::string text = SketchSource(c.library, Info(c.width, c.height, 2, {}, "art", c.target));
    EXPECT_NE(text.find(c.draws), std::string::npos) << text;
    // The call for the other memory must be absent as well. The search for drawXBMP is not set off
    // by the plain call, where a bracket follows drawXBM directly.
    EXPECT_EQ(text.find(c.target == Target::kAvr ? "setPixel" : "drawXBMP"), std::string::npos) << text;
  }
}

// The definition in graphics.c of the array starting with `type name`, up to its '='; empty when there is none.
std::string Definition(const std::string& graphics, const std::string& start) {
  const std::size_t at = graphics.find(start);
  if (at == std::string::npos) return {};
  // The text is cut just before '=' and not trimmed, so a space there would stay in the result and
  // in the searches made with it.
  return graphics.substr(at, graphics.find('=', at) - at);
}

// Each sketch declares the arrays as graphics.c, for the same frames and the library's layout, defines them.
TEST(SketchTextTest, DeclarationsMatchWhatGraphicsCDefines) {
  struct Frames {
    int count;
    std::vector<int> delays;
  };
  // Covers the three shapes graphics.c can take here: a flat array, an array of frames, and an
  // array of frames with a delay array. The last delay is 0 to show that a zero among others does
  // not shorten the delay array.
  const Frames frame_cases[] = {{1, {}}, {3, {}}, {3, {30, 40, 0}}};
  for (const SketchLibrary library : kLibraries) {
    // The size has to be one the library takes: 84x48 for the PCD8544 library and 128x64 for the
    // other three.
    const int width = library == SketchLibrary::kAdafruitPcd8544 ? 84 : 128;
    const int height = library == SketchLibrary::kAdafruitPcd8544 ? 48 : 64;
    for (const Target target : {Target::kAvr, Target::kPlain}) {
      for (const Frames& frames : frame_cases) {
        // Blank bitmaps are enough, because just the declarations are compared and the array sizes
        // depend on dimensions and layout, not on the pixels.
        std::vector<picture::Frame> input(static_cast<std::size_t>(frames.count),
                                          picture::Frame{picture::Bitmap(width, height), 0});
        for (std::size_t i = 0; i < frames.delays.size(); ++i) input[i].delay_ms = frames.delays[i];
        // The encoder gets the library's layout, as it would for a real sketch. Sizes can depend
        // on it: a 128x64 frame is 1024 bytes either way, but 84x48 takes 528 bytes in rows and
        // 504 in pages.
        const std::string graphics = EncodeFrames(input, EncodeOptions{Format::kC, SketchLayout(library), target, "art"});
        const std::string sketch =
            SketchSource(library, SketchInfo{"art", width, height, frames.count, frames.delays, target});
        const std::string what = std::string(SketchLibraryName(library)) + " " + std::string(TargetName(target)) +
                                 " frames " + std::to_string(frames.count);

        const std::string array = Definition(graphics, "const uint8_t art[");
        // Stops here when the array is not found: an empty definition would make the search below
        // look for a bare "extern ;".
        ASSERT_FALSE(array.empty()) << what;
        // The sketch must repeat the definition's type, dimensions and any PROGMEM exactly. A
        // wrong dimension would make the sketch step to the wrong place for the second frame,
        // without an error from the linker.
        EXPECT_NE(sketch.find("extern " + array + ";\n"), std::string::npos) << what << ": " << array;
        const std::string delays = Definition(graphics, "const uint32_t art_DELAYS[");
        // The encoder must define the delay array exactly when delays were given; the sketch is
        // then held to the same choice, so neither side names an array the other lacks.
        EXPECT_EQ(delays.empty(), frames.delays.empty()) << what;
        if (delays.empty()) {
          EXPECT_EQ(sketch.find("art_DELAYS"), std::string::npos) << what;
        } else {
          EXPECT_NE(sketch.find("extern " + delays + ";\n"), std::string::npos) << what << ": " << delays;
        }
      }
    }
  }
}

}  // namespace
}  // namespace pagebits::output
