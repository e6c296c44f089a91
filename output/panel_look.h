// The panels a picture is shown on, and how a preview draws them. A bit is 1
// where the picture is light: an OLED lights that pixel, an LCD (PCD8544) and
// e-paper leave it clear, so each panel has a colour for the 1 bits and one
// for the 0 bits.
//   oled    light on black: 1 bits white, 0 bits black
//   lcd     dark on grey-green: 1 bits the green glass, 0 bits the ink
//   epaper  black on white: 1 bits white, 0 bits black
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/option_words.h"

namespace pagebits::output {

enum class PanelLook { kOled, kLcd, kEpaper };

std::optional<PanelLook> ParsePanelLook(std::string_view text);  // "oled", "lcd", "epaper"
std::string_view PanelLookName(PanelLook look);
std::span<const platform::OptionWord<PanelLook>> PanelLookWords();

// The colours of a green reflective LCD module: its dark pixels and its glass.
inline constexpr std::uint32_t kLcdInk = 0x1E2A14;    // 0xRRGGBB
inline constexpr std::uint32_t kLcdGlass = 0x9DBB3C;  // 0xRRGGBB

struct PanelColours {
  std::uint32_t one;   // 0xRRGGBB of a 1 bit (a light part of the picture)
  std::uint32_t zero;  // 0xRRGGBB of a 0 bit
  bool operator==(const PanelColours&) const = default;
};

PanelColours PanelLookColours(PanelLook look);

}  // namespace pagebits::output
