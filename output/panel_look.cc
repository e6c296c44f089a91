/*
 * Maps panel looks to their option words and to preview colours; one word table serves both
 * parsing and naming, so the two cannot drift apart.
 */
#include "output/panel_look.h"

#include "platform/option_words.h"

namespace pagebits::output {

namespace {

constexpr platform::OptionWord<PanelLook> kLookWords[] = {
    {"oled", PanelLook::kOled}, {"lcd", PanelLook::kLcd}, {"epaper", PanelLook::kEpaper}};

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;

}  // namespace

std::optional<PanelLook> ParsePanelLook(std::string_view text) {
  return platform::ValueOfWord<PanelLook>(kLookWords, text);
}

std::string_view PanelLookName(PanelLook look) { return platform::WordOfValue<PanelLook>(kLookWords, look); }
std::span<const platform::OptionWord<PanelLook>> PanelLookWords() { return kLookWords; }

PanelColours PanelLookColours(PanelLook look) {
  switch (look) {
    // Both show light as white and dark as black, so they share the return below the switch.
    case PanelLook::kOled:
    case PanelLook::kEpaper:
      break;
    case PanelLook::kLcd:
      return {kLcdGlass, kLcdInk};
  }
  return {kWhite, kBlack};
}

}  // namespace pagebits::output
