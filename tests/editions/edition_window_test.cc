/*
 * Checks that each edition profile maps to its own window constant, and pins the sizes and the
 * Russian texts those windows carry.
 */
#include "editions/edition_window.h"

#include <gtest/gtest.h>

namespace pagebits::editions {
namespace {

TEST(EditionWindowTest, EachEditionHasItsOwnWindow) {
  EXPECT_EQ(&WindowOf(output::kProfile128x64), &kWindow128x64);
  EXPECT_EQ(&WindowOf(output::kProfile84x48), &kWindow84x48);
  for (const output::EditionProfile* p : {&output::kProfile128x64, &output::kProfile84x48}) {
    const EditionWindow& window = WindowOf(*p);
    EXPECT_EQ(window.ClientWidth, p->DisplayWidth);
    // 55 rows besides the picture: 25 for the slider and 30 left for the toolbar, so 64 + 55 = 119
    // and 48 + 55 = 103.
    EXPECT_EQ(window.ClientHeight, p->DisplayHeight + 55);
    EXPECT_TRUE(window.TitlePrefix.ends_with(' '));
  }
}

TEST(EditionWindowTest, TheTwoWindowsTexts) {
  EXPECT_EQ(kWindow128x64.ClientHeight, 119);
  EXPECT_EQ(kWindow84x48.ClientHeight, 103);
  EXPECT_EQ(kWindow128x64.TitlePrefix, "Конт ");
  EXPECT_EQ(kWindow84x48.TitlePrefix, "Кон ");
  EXPECT_EQ(kWindow128x64.SavedMessage, "Сохранено на столе в Папке\r\ndemo_graphics");
  EXPECT_EQ(kWindow84x48.SavedMessage, "Сохранено на столе\r\ngraphics.c");
  EXPECT_EQ(kInitialTitle, "OK");
}

}  // namespace
}  // namespace pagebits::editions
