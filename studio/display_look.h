// How the preview draws the display's pixels: the colours of the common
// small modules, lit and unlit, which may differ by row (the two-colour OLEDs
// whose top rows glow yellow and the rest blue). A lit pixel is a 1 bit, a
// light part of the picture: on an OLED it glows, on the green LCD it is
// clear glass and the 0 bits are its black ink.
#pragma once

#include <cstdint>

namespace pagebits::studio {

enum class DisplayLook { kWhiteOnBlack, kBlue, kYellowBlue, kGreenLcd };

inline constexpr int kDisplayLookCount = 4;

// The rows of a yellow-and-blue display that are yellow.
inline constexpr int kYellowRows = 16;

struct PixelColours {
  std::uint32_t lit;    // 0xRRGGBB
  std::uint32_t unlit;  // 0xRRGGBB
  bool operator==(const PixelColours&) const = default;
};

// The colours of row `y` in `look`.
PixelColours LookColours(DisplayLook look, int y);

// "white", "blue", "yellow-blue", "green-lcd"; and back (nothing for another word).
const char* DisplayLookName(DisplayLook look);
bool ParseDisplayLook(const char* word, DisplayLook& look);

}  // namespace pagebits::studio
