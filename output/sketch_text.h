// demo_graphics.ino for the popular display libraries: it shows the picture
// of graphics.c, or plays its frames in a loop with their delays (100 ms where
// a frame has none). Each sketch declares the array exactly as graphics.c
// defines it, so the C file and the C++ sketch link.
//   oled-i2c          OLED_I2C, SSD1306 128x64, drawBitmap, layout pages; 128x64,
//                     one frame, name logo, target avr: the edition's sketch
//   adafruit-ssd1306  Adafruit_SSD1306 128x64 or 128x32 over I2C at 0x3C, drawBitmap, rows
//   adafruit-pcd8544  Adafruit_PCD8544 84x48 (software SPI), drawBitmap, rows
//   u8g2              U8g2 SSD1306 128x64 / 128x32 over I2C, PCD8544 84x48, drawXBMP, rows-lsb
// On the OLEDs the 1 bits are lit pixels; on the PCD8544 LCD they are clear
// ones and the 0 bits dark, so the LCD shows the picture as the preview does.
// Every sketch reads the array where its target puts it: through the
// library's flash (PROGMEM) call for target avr, its RAM call for plain, so
// it draws right on an AVR board with either.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "output/encode.h"
#include "output/layout.h"
#include "output/panel_look.h"

namespace pagebits::output {

enum class SketchLibrary { kOledI2c, kAdafruitSsd1306, kAdafruitPcd8544, kU8g2 };

std::optional<SketchLibrary> ParseSketchLibrary(std::string_view text);  // "oled-i2c", "adafruit-ssd1306", ...
std::string_view SketchLibraryName(SketchLibrary library);
// The names, in the order of the enumeration.
std::span<const std::string_view> SketchLibraryNames();
// The word that stands for no sketch where one is kept (not an option's value).
inline constexpr std::string_view kNoSketchWord = "none";

// The layout the library's draw call reads.
Layout SketchLayout(SketchLibrary library);

// The panel the library's display of that size is: an OLED or an LCD.
PanelLook SketchPanelLook(SketchLibrary library, int width, int height);

// A display size a sketch is made for.
struct DisplaySize {
  int width = 0;
  int height = 0;
  bool operator==(const DisplaySize&) const = default;
};

// The display sizes the library's sketch is made for.
std::vector<DisplaySize> SketchSizes(SketchLibrary library);

// Why a sketch of a library cannot be made: the display size asked for is
// not one of the library's (kSize), or a layout was chosen that its draw call
// cannot read (kLayout). It says what would work; each program words it for
// its own users (pagebits in its options, the studio in its controls).
struct SketchMismatch {
  enum class Kind { kSize, kLayout };
  Kind kind = Kind::kSize;
  SketchLibrary library = SketchLibrary::kOledI2c;
  DisplaySize asked;               // the display size asked for
  std::vector<DisplaySize> sizes;  // kSize: the sizes the library has
  Layout chosen = Layout::kPages;  // kLayout: the layout asked for
  Layout needed = Layout::kPages;  // kLayout: the layout the draw call reads
};

// What keeps a sketch of `library` from being made at that display size and
// `chosen_layout` (nothing when no layout was chosen); nothing when it can be
// made. (The names a sketch uses are refused with every array name: IsCIdentifier.)
std::optional<SketchMismatch> FindSketchMismatch(SketchLibrary library, int width, int height,
                                                 std::optional<Layout> chosen_layout);

struct SketchInfo {
  std::string name = "logo";
  int width = 128;
  int height = 64;
  int frame_count = 1;
  std::vector<int> delays;  // as graphics.c has NAME_DELAYS: one per frame, or empty
  Target target = Target::kAvr;
};

// The sketch's text, ending with its checksum line (output/sketch_marker.h);
// the edition's sketch is its fixed text alone.
std::string SketchSource(SketchLibrary library, const SketchInfo& info);

}  // namespace pagebits::output
