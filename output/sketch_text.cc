/*
 * Writes the source of an Arduino sketch that shows a packed array on a display, for one of four
 * libraries. PartsFor supplies what differs by library, panel and target memory; SketchSource
 * joins these parts with the array's declarations and the setup and loop functions, then adds the
 * checksum line. Sizes and layouts come from SketchSizes and SketchLayout, which
 * FindSketchMismatch also uses to refuse a combination before any source is made. One combination
 * bypasses all this and gives the edition's fixed text.
 */
#include "output/sketch_text.h"

#include <algorithm>
#include <array>

#include "output/format_units.h"
#include "output/sketch_folder_writer.h"
#include "output/sketch_marker.h"

namespace pagebits::output {

namespace {

// The order must follow SketchLibrary's enumerators: parsing and naming cast between a position
// here and the enumeration's value.
constexpr std::array<std::string_view, 4> kLibraryNames = {"oled-i2c", "adafruit-ssd1306", "adafruit-pcd8544",
                                                           "u8g2"};

}  // namespace

std::vector<DisplaySize> SketchSizes(SketchLibrary library) {
  switch (library) {
    case SketchLibrary::kOledI2c:
      return {{128, 64}};
    case SketchLibrary::kAdafruitSsd1306:
      return {{128, 64}, {128, 32}};
    case SketchLibrary::kAdafruitPcd8544:
      return {{84, 48}};
    // U8g2 takes every size listed below the switch.
    case SketchLibrary::kU8g2:
      break;
  }
  return {{128, 64}, {128, 32}, {84, 48}};
}

namespace {

std::string SizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

// What one library's sketch is made of; `bitmap` stands for the drawn array.
struct SketchParts {
  // This and the next three fields hold whole lines with their line ends; the statements in `draw`
  // have none, since AppendStatements adds indent and line end.
  std::string comment;
  std::string includes;
  std::string object;
  std::string begin;
  std::vector<std::string> draw;  // the statements that show `bitmap`
};

// OLED_I2C's drawBitmap reads PROGMEM on AVR, and the library has no RAM
// form: an array in RAM is drawn with setPixel, a pixel at a time from its page
// bytes (the screen cleared first).
std::vector<std::string> OledI2cRamDraw(const SketchInfo& info, const std::string& bitmap) {
  const std::string w = std::to_string(info.width);
  const std::string h = std::to_string(info.height);
  const std::string x = info.name + "_x";
  const std::string y = info.name + "_y";
  // Pixel x 5, y 10 of a 128 wide picture is bit 10 % 8 = 2 of byte 10 / 8 * 128 + 5 = 133. The
  // loop variables take the array's name as prefix, such as `logo_x`.
  return {"myOLED.clrScr();",
          "for (int " + y + " = 0; " + y + " < " + h + "; ++" + y + ") {",
          "  for (int " + x + " = 0; " + x + " < " + w + "; ++" + x + ") {",
          "    if ((" + bitmap + "[" + y + " / 8 * " + w + " + " + x + "] >> (" + y + " % 8)) & 1) myOLED.setPixel(" +
              x + ", " + y + ");",
          "  }",
          "}",
          "myOLED.update();"};
}

// Adafruit_GFX's drawBitmap: the const uint8_t[] form reads PROGMEM on AVR,
// the uint8_t* form RAM.
std::string AdafruitBitmap(const SketchInfo& info, const std::string& bitmap) {
  return info.target == Target::kAvr ? bitmap : "const_cast<uint8_t*>(" + bitmap + ")";
}

constexpr std::string_view kAdafruitRamComment =
    "// drawBitmap's uint8_t* form reads the array from RAM (its const form reads PROGMEM on AVR).\n";

// Expects a size from SketchSizes(library); it checks none itself. `bitmap` is an expression
// pasted into the draw call: the array's name, or one row of it when there are several frames.
SketchParts PartsFor(SketchLibrary library, const SketchInfo& info, const std::string& bitmap) {
  const std::string w = std::to_string(info.width);
  const std::string h = std::to_string(info.height);
  const std::string size = SizeText(info.width, info.height);
  const bool avr = info.target == Target::kAvr;
  switch (library) {
    case SketchLibrary::kOledI2c: {
      SketchParts parts{"// OLED_I2C, SSD1306 " + size + ": SDA and SCL to the board's I2C pins.\n",
                        "#include <OLED_I2C.h>\n",
                        "OLED myOLED(SDA, SCL, 8);\n",
                        "  myOLED.begin();\n",
                        {"myOLED.clrScr();",
                         "myOLED.drawBitmap(0, 0, const_cast<uint8_t*>(" + bitmap + "), " + w + ", " + h + ");",
                         "myOLED.update();"}};
      // Outside AVR the array lies in ordinary memory, so both the note and the draw statements
      // change.
      if (!avr) {
        parts.comment += "// OLED_I2C's drawBitmap reads PROGMEM on AVR: the array in RAM is drawn pixel by pixel.\n";
        parts.draw = OledI2cRamDraw(info, bitmap);
      }
      return parts;
    }
    case SketchLibrary::kAdafruitSsd1306:
      // This drawBitmap form paints only the 1 bits, so without clearDisplay the lit pixels of the
      // previous frame would remain.
      return {"// Adafruit SSD1306 " + size + " over I2C at address 0x3C: SDA and SCL to the board's I2C pins.\n" +
                  (avr ? "" : std::string(kAdafruitRamComment)),
              "#include <Wire.h>\n#include <Adafruit_GFX.h>\n#include <Adafruit_SSD1306.h>\n",
              "Adafruit_SSD1306 display(" + w + ", " + h + ", &Wire, -1);\n",
              "  display.begin(SSD1306_SWITCHCAPVCC, 0x3C);\n",
              {"display.clearDisplay();",
               "display.drawBitmap(0, 0, " + AdafruitBitmap(info, bitmap) + ", " + w + ", " + h + ", SSD1306_WHITE);",
               "display.display();"}};
    case SketchLibrary::kAdafruitPcd8544:
      // With two colours drawBitmap paints the 0 bits as well, which gives the dark pixels their
      // ink.
      return {"// Adafruit PCD8544 (Nokia 5110) " + size +
                  " over software SPI: CLK to pin 7, DIN 6, D/C 5, CE 4, RST 3.\n"
                  "// The 1 bits are the light parts of the picture: drawn WHITE (clear pixels), the 0 bits BLACK.\n" +
                  (avr ? "" : std::string(kAdafruitRamComment)),
              "#include <SPI.h>\n#include <Adafruit_GFX.h>\n#include <Adafruit_PCD8544.h>\n",
              "Adafruit_PCD8544 display(7, 6, 5, 4, 3);\n",
              "  display.begin();\n",
              {"display.clearDisplay();",
               "display.drawBitmap(0, 0, " + AdafruitBitmap(info, bitmap) + ", " + w + ", " + h + ", WHITE, BLACK);",
               "display.display();"}};
    case SketchLibrary::kU8g2:
      break;
  }
  // drawXBMP reads PROGMEM on AVR, drawXBM RAM.
  const std::string draw = std::string(avr ? "u8g2.drawXBMP(0, 0, " : "u8g2.drawXBM(0, 0, ") + w + ", " + h + ", " +
                           bitmap + ");";
  SketchParts parts{"", "", "", "  u8g2.begin();\n", {"u8g2.clearBuffer();", draw, "u8g2.sendBuffer();"}};
  // Asks the same function that reports the sketch's panel look, so the polarity drawn here agrees
  // with it.
  if (SketchPanelLook(library, info.width, info.height) == PanelLook::kLcd) {
    parts.comment = "// U8g2, PCD8544 (Nokia 5110) 84x48 over software SPI: CLK to pin 13, DIN 11, CE 10, D/C 9, RST 8.\n"
                    "// A set bit in U8g2's buffer is a dark pixel on this LCD: the buffer is filled with colour 1, and\n"
                    "// the picture's 1 bits, its light parts, are drawn in colour 0, which clears those pixels.\n";
    parts.includes = "#include <SPI.h>\n#include <U8g2lib.h>\n";
    parts.object = "U8G2_PCD8544_84X48_F_4W_SW_SPI u8g2(U8G2_R0, 13, 11, 10, 9, 8);\n";
    // The box covers the whole display and so replaces clearBuffer. Colour 1 has to be set anew
    // each time, because the previous frame leaves the draw colour at 0.
    parts.draw = {"u8g2.setDrawColor(1);", "u8g2.drawBox(0, 0, " + w + ", " + h + ");", "u8g2.setDrawColor(0);", draw,
                  "u8g2.sendBuffer();"};
  } else {
    parts.comment = "// U8g2, SSD1306 " + size + " over I2C: SDA and SCL to the board's I2C pins.\n";
    parts.includes = "#include <Wire.h>\n#include <U8g2lib.h>\n";
    // U8g2 has a separate class for each panel; with 84x48 handled above, a height other than 32
    // means 64 here.
    parts.object = info.height == 32 ? "U8G2_SSD1306_128X32_UNIVISION_F_HW_I2C u8g2(U8G2_R0, U8X8_PIN_NONE);\n"
                                     : "U8G2_SSD1306_128X64_NONAME_F_HW_I2C u8g2(U8G2_R0, U8X8_PIN_NONE);\n";
  }
  return parts;
}

// The fixed text has the name `logo`, the size and a single picture written into it, so a
// difference in any of these needs a generated sketch.
bool IsEditionSketch(SketchLibrary library, const SketchInfo& info) {
  return library == SketchLibrary::kOledI2c && info.width == 128 && info.height == 64 && info.frame_count == 1 &&
         info.name == "logo" && info.target == Target::kAvr;
}

void AppendStatements(std::string& text, const std::vector<std::string>& statements, std::string_view indent) {
  for (const std::string& statement : statements) {
    text += indent;
    text += statement;
    text += '\n';
  }
}

}  // namespace

std::optional<SketchLibrary> ParseSketchLibrary(std::string_view text) {
  const auto found = std::find(kLibraryNames.begin(), kLibraryNames.end(), text);
  // The match is exact, case included; `u8g2` is found at position 3.
  if (found == kLibraryNames.end()) return std::nullopt;
  return static_cast<SketchLibrary>(found - kLibraryNames.begin());
}

std::string_view SketchLibraryName(SketchLibrary library) { return kLibraryNames[static_cast<std::size_t>(library)]; }
std::span<const std::string_view> SketchLibraryNames() { return kLibraryNames; }

// U8g2 drives either kind of panel, so its size decides: 84x48 is the LCD, 128x64 an OLED.
PanelLook SketchPanelLook(SketchLibrary library, int width, int height) {
  const bool pcd8544 = library == SketchLibrary::kAdafruitPcd8544 ||
                       (library == SketchLibrary::kU8g2 && width == 84 && height == 48);
  return pcd8544 ? PanelLook::kLcd : PanelLook::kOled;
}

// The layout is what the library's draw call reads: page bytes for OLED_I2C, rows with bit 7
// leftmost for Adafruit_GFX, rows with bit 0 leftmost for U8g2's XBM calls. Changing one without
// its draw call scrambles the picture.
Layout SketchLayout(SketchLibrary library) {
  switch (library) {
    case SketchLibrary::kOledI2c:
      return Layout::kPages;
    case SketchLibrary::kAdafruitSsd1306:
    case SketchLibrary::kAdafruitPcd8544:
      return Layout::kRows;
    case SketchLibrary::kU8g2:
      break;
  }
  return Layout::kRowsLsb;
}

std::optional<SketchMismatch> FindSketchMismatch(SketchLibrary library, int width, int height,
                                                 std::optional<Layout> chosen_layout) {
  SketchMismatch mismatch;
  mismatch.library = library;
  mismatch.asked = {width, height};
  mismatch.sizes = SketchSizes(library);
  // Size comes first: 84x48 for oled-i2c is reported as such, whatever layout was chosen.
  if (std::find(mismatch.sizes.begin(), mismatch.sizes.end(), mismatch.asked) == mismatch.sizes.end()) {
    return mismatch;
  }
  mismatch.needed = SketchLayout(library);
  // Without a chosen layout there is nothing to clash. For u8g2 a chosen `rows` is a mismatch,
  // since it needs `rows-lsb`.
  if (chosen_layout && *chosen_layout != mismatch.needed) {
    mismatch.kind = SketchMismatch::Kind::kLayout;
    mismatch.chosen = *chosen_layout;
    return mismatch;
  }
  return std::nullopt;
}

std::string SketchSource(SketchLibrary library, const SketchInfo& info) {
  // Returned without a checksum line, because IsPagebitsSketch knows this text by comparing it
  // whole.
  if (IsEditionSketch(library, info)) return std::string(SketchText());

  const std::string& name = info.name;
  const std::string progmem(ProgmemSuffix(info.target));
  const bool several = info.frame_count > 1;
  const std::string frame = name + "_frame";
  const std::string count = std::to_string(info.frame_count);
  const SketchParts parts = PartsFor(library, info, several ? name + "[" + frame + "]" : name);

  std::string text = parts.comment + "\n" + parts.includes + "\n" + parts.object;
  if (several) {
    // The row length has to equal one packed frame, or `name[frame]` would point into the wrong
    // picture: 128x64 in pages takes 128 * 8 = 1024 bytes, 84x48 in rows 11 * 48 = 528.
    const std::string bytes = std::to_string(PackedByteCount(info.width, info.height, SketchLayout(library)));
    text += "extern const uint8_t " + name + "[" + count + "][" + bytes + "]" + progmem + ";\n";
    if (!info.delays.empty()) {
      text += "extern const " + std::string(kDelayType) + " " + name + "_DELAYS[" + count + "]" + progmem + ";\n";
    }
  } else {
    text += "extern const uint8_t " + name + "[]" + progmem + ";\n";
  }
  text += "\nvoid setup()\n{\n" + parts.begin;
  // A single picture is drawn once in setup and loop stays empty; several are drawn in loop, over
  // and over.
  if (!several) AppendStatements(text, parts.draw, "  ");
  text += "}\n\nvoid loop()\n{\n";
  if (several) {
    text += "  for (uint32_t " + frame + " = 0; " + frame + " < " + count + "; ++" + frame + ") {\n";
    AppendStatements(text, parts.draw, "    ");
    if (info.delays.empty()) {
      text += "    delay(100);\n";
    } else {
      const std::string ms = name + "_ms";
      const std::string entry = name + "_DELAYS[" + frame + "]";
      // On AVR the delays lie in flash and cannot be read by plain indexing. pgm_read_dword
      // fetches 32 bits, so kDelayType has to stay that wide.
      text += "    const " + std::string(kDelayType) + " " + ms + " = " +
              (info.target == Target::kAvr ? "pgm_read_dword(&" + entry + ")" : entry) + ";\n";
      // A frame without a delay of its own gets 100 ms: delays of 0 and 200 wait 100, then 200.
      text += "    delay(" + ms + " != 0 ? " + ms + " : 100);\n";
    }
    text += "  }\n";
  }
  // The checksum comes last, over the finished text; anything added after it would make the sketch
  // count as edited.
  return WithChecksumLine(text + "}\n");
}

}  // namespace pagebits::output
