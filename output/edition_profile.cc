#include "output/edition_profile.h"

namespace pagebits::output {

const EditionProfile kProfile128x64 = {
    .DisplayWidth = 128,
    .DisplayHeight = 64,
    .PageByteCount = 1024,
    .WritesSketch = true,
    .SketchFolderName = "demo_graphics",
    .ArrayFilePath = "demo_graphics/graphics.c",
    .SketchFilePath = "demo_graphics/demo_graphics.ino",
};

const EditionProfile kProfile84x48 = {
    .DisplayWidth = 84,
    .DisplayHeight = 48,
    .PageByteCount = 504,
    .WritesSketch = false,
    .SketchFolderName = "",
    .ArrayFilePath = "graphics.c",
    .SketchFilePath = "",
};

}  // namespace pagebits::output
