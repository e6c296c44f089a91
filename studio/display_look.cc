/*
 * Maps each look to a lit and unlit colour pair for a row, and to its word and back; only the
 * yellow-and-blue look depends on the row.
 */
#include "studio/display_look.h"

#include <cstring>

#include "output/panel_look.h"

namespace pagebits::studio {

namespace {

constexpr std::uint32_t kOledBlack = 0x0A0A0E;
constexpr std::uint32_t kWhite = 0xF2F4FF;
constexpr std::uint32_t kBlue = 0x38B8FF;
constexpr std::uint32_t kYellow = 0xFFD83A;

// Indexed by the value of DisplayLook, so the order must follow the enum's.
constexpr const char* kNames[kDisplayLookCount] = {"white", "blue", "yellow-blue", "green-lcd"};

}  // namespace

PixelColours LookColours(DisplayLook look, int y) {
  switch (look) {
    case DisplayLook::kWhiteOnBlack:
      return {kWhite, kOledBlack};
    case DisplayLook::kBlue:
      return {kBlue, kOledBlack};
    case DisplayLook::kYellowBlue:
      return {y < kYellowRows ? kYellow : kBlue, kOledBlack};
    case DisplayLook::kGreenLcd:
      return {output::kLcdGlass, output::kLcdInk};
  }
  return {kWhite, kOledBlack};
}

const char* DisplayLookName(DisplayLook look) { return kNames[static_cast<int>(look)]; }

bool ParseDisplayLook(const char* word, DisplayLook& look) {
  for (int i = 0; i < kDisplayLookCount; ++i) {
    // The match is exact and case-sensitive; without one, look is left as it was.
    if (std::strcmp(word, kNames[i]) == 0) {
      look = static_cast<DisplayLook>(i);
      return true;
    }
  }
  return false;
}

}  // namespace pagebits::studio
