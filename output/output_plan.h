// Which files an output consists of and what each holds, worked out before
// anything is written: the format's one file, or a sketch folder's two; and
// the files of an edition's Save, one output of the same kind.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "output/edition_profile.h"
#include "output/encode.h"
#include "output/file_set_writer.h"
#include "output/sketch_text.h"
#include "picture/bitmap.h"

namespace pagebits::output {

// What a sketch needs to know of the array it shows: its name, size, frame
// count, the frames' delays (all of them when any frame has one) and target.
// `frames` is not empty.
SketchInfo SketchInfoOf(std::span<const picture::Frame> frames, const EncodeOptions& encode);

// The encode options an output is written with, worked out without changing
// the options chosen: with a sketch, format c in the layout its library's
// draw call reads; xbm and pbm in their own layouts (EffectiveLayout).
EncodeOptions EffectiveEncodeOptions(const EncodeOptions& chosen, std::optional<SketchLibrary> sketch);

// The files of one output below `folder` (empty, or ending in a separator).
// With a sketch: demo_graphics/graphics.c and demo_graphics/demo_graphics.ino.
// Otherwise the format's file, OutputFileName's; `named_after_output` makes
// format c's file NAME.c instead of graphics.c (one output of several).
// `frames` is not empty and FindEncodeMismatch has found nothing in `encode`.
std::vector<PlannedFile> PlanOutputFiles(std::span<const picture::Frame> frames, const EncodeOptions& encode,
                                         std::optional<SketchLibrary> sketch, std::string_view folder,
                                         bool named_after_output = false);

// The sketch an edition's Save writes: the 128x64 edition's (OLED_I2C, its
// fixed text), none for the 84x48 edition.
std::optional<SketchLibrary> EditionSketch(const EditionProfile& profile);

// The files an edition's Save writes below `folder` for `bitmap` (of the
// profile's display size): PlanOutputFiles of the one frame with the default
// encode options (the array `logo` of page bytes for AVR in graphics.c) and
// the edition's sketch: demo_graphics/graphics.c and demo_graphics.ino, or
// graphics.c alone.
std::vector<PlannedFile> PlanEditionFiles(const picture::Bitmap& bitmap, const EditionProfile& profile,
                                          std::string_view folder);

}  // namespace pagebits::output
