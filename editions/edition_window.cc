#include "editions/edition_window.h"

namespace pagebits::editions {

const EditionWindow kWindow128x64 = {
    .ClientWidth = 128,
    .ClientHeight = 119,
    .TitlePrefix = "Конт ",
    .SavedMessage = "Сохранено на столе в Папке\r\ndemo_graphics",
};

const EditionWindow kWindow84x48 = {
    .ClientWidth = 84,
    .ClientHeight = 103,
    .TitlePrefix = "Кон ",
    .SavedMessage = "Сохранено на столе\r\ngraphics.c",
};

const EditionWindow& WindowOf(const output::EditionProfile& profile) {
  return profile.DisplayWidth == output::kProfile84x48.DisplayWidth &&
                 profile.DisplayHeight == output::kProfile84x48.DisplayHeight
             ? kWindow84x48
             : kWindow128x64;
}

}  // namespace pagebits::editions
