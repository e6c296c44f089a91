/*
 * Checks the panel looks by name and by colour: a name must parse back to the look it came from,
 * and the colour for 1 bits must be the brighter of the pair.
 */
#include "output/panel_look.h"

#include <gtest/gtest.h>

namespace pagebits::output {
namespace {

TEST(PanelLookTest, NamesGoBothWays) {
  for (const PanelLook look : {PanelLook::kOled, PanelLook::kLcd, PanelLook::kEpaper}) {
    EXPECT_EQ(ParsePanelLook(PanelLookName(look)), look) << PanelLookName(look);
  }
  // Parsing is exact: upper case, a trailing space or an added hyphen gives no look.
  for (const char* wrong : {"", "OLED", "e-paper", "lcd ", "green-lcd"}) EXPECT_FALSE(ParsePanelLook(wrong)) << wrong;
}

// A 1 bit is a light part of the picture on every panel: lighter than a 0 bit.
TEST(PanelLookTest, OneBitsAreTheLightColour) {
  // Adds the three colour channels without weights, so white gives 765 and black 0.
  auto brightness = [](std::uint32_t rgb) { return (rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF); };
  for (const PanelLook look : {PanelLook::kOled, PanelLook::kLcd, PanelLook::kEpaper}) {
    const PanelColours colours = PanelLookColours(look);
    EXPECT_GT(brightness(colours.one), brightness(colours.zero)) << PanelLookName(look);
  }
  EXPECT_EQ(PanelLookColours(PanelLook::kLcd), (PanelColours{kLcdGlass, kLcdInk}));
  EXPECT_EQ(PanelLookColours(PanelLook::kOled), (PanelColours{0xFFFFFF, 0x000000}));
}

}  // namespace
}  // namespace pagebits::output
