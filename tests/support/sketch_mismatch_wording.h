// How each program words a sketch that cannot be made, side by side: pagebits
// in its options (the text after "pagebits: --sketch: "), the studio in the
// controls of its window (nullptr where the studio cannot come to it: it
// draws every sketch in its library's own layout).
#pragma once

#include <optional>

#include "output/layout.h"
#include "output/sketch_text.h"

namespace pagebits::testing {

struct SketchMismatchWording {
  output::SketchLibrary library;
  int width, height;
  std::optional<output::Layout> layout;  // a layout chosen on the command line
  const char* pagebits;
  const char* studio;
};

inline constexpr SketchMismatchWording kSketchMismatchWordings[] = {
    {output::SketchLibrary::kOledI2c, 84, 48, std::nullopt, "--sketch oled-i2c has no 84x48 display: use -s 128x64",
     "oled-i2c has no 84 x 48 display: choose 128 x 64."},
    {output::SketchLibrary::kAdafruitSsd1306, 84, 48, std::nullopt,
     "--sketch adafruit-ssd1306 has no 84x48 display: use -s 128x64 or -s 128x32",
     "adafruit-ssd1306 has no 84 x 48 display: choose 128 x 64 or 128 x 32."},
    {output::SketchLibrary::kAdafruitPcd8544, 128, 64, output::Layout::kPages,
     "--sketch adafruit-pcd8544 has no 128x64 display: use -s 84x48",
     "adafruit-pcd8544 has no 128 x 64 display: choose 84 x 48."},
    {output::SketchLibrary::kU8g2, 96, 16, std::nullopt,
     "--sketch u8g2 has no 96x16 display: use -s 128x64 or -s 128x32 or -s 84x48",
     "u8g2 has no 96 x 16 display: choose 128 x 64 or 128 x 32 or 84 x 48."},
    {output::SketchLibrary::kOledI2c, 128, 64, output::Layout::kRows,
     "--sketch oled-i2c draws layout pages, not rows: leave out --layout or give --layout pages", nullptr},
    {output::SketchLibrary::kU8g2, 128, 32, output::Layout::kPagesMsb,
     "--sketch u8g2 draws layout rows-lsb, not pages-msb: leave out --layout or give --layout rows-lsb", nullptr},
};

}  // namespace pagebits::testing
