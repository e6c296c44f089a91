#include "core/edition_profile.h"

namespace pagebits::core {

const EditionProfile kProfile128x64 = {
    .DisplayWidth = 128,
    .DisplayHeight = 64,
    .PageByteCount = 1024,
    .WindowClientWidth = 128,
    .WindowClientHeight = 119,
    .TitlePrefix = "Конт ",
    .WritesSketch = true,
    .SketchFolderName = "demo_graphics",
    .ArrayFilePath = "demo_graphics/graphics.c",
    .SketchFilePath = "demo_graphics/demo_graphics.ino",
    .SavedMessage = "Сохранено на столе в Папке\r\ndemo_graphics",
};

const EditionProfile kProfile84x48 = {
    .DisplayWidth = 84,
    .DisplayHeight = 48,
    .PageByteCount = 504,
    .WindowClientWidth = 84,
    .WindowClientHeight = 103,
    .TitlePrefix = "Кон ",
    .WritesSketch = false,
    .SketchFolderName = "",
    .ArrayFilePath = "graphics.c",
    .SketchFilePath = "",
    .SavedMessage = "Сохранено на столе\r\ngraphics.c",
};

}  // namespace pagebits::core
