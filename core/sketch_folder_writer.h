// The Arduino sketch folder of the 128x64 edition: demo_graphics/ with
// graphics.c and demo_graphics.ino.
#pragma once

#include <span>
#include <string_view>

#include "core/array_source_writer.h"
#include "core/bitmap.h"

namespace pagebits::core {

// The fixed sketch, 352 bytes, no line end after the closing brace.
std::string_view SketchText();

// Creates the sketch folder below `desktop_folder` (which ends in a separator)
// and writes both files into it.
WriteResult WriteSketchFolder(imaging::ImageStore& store, const EditionProfile& profile,
                              std::string_view desktop_folder);

// Creates the sketch folder demo_graphics below `parent_folder` (which ends in
// a separator) and writes `files` (paths below it) with WriteFileSet: all of
// them or, after a failure, none. The first path that failed is reported, the
// folder when it is what kept the files from being written.
WriteResult WriteSketchFolderFiles(std::string_view parent_folder, std::span<const PlannedFile> files,
                                   OutputDisk& disk = SystemDisk());

// The same with the two given texts as demo_graphics/graphics.c and
// demo_graphics/demo_graphics.ino.
WriteResult WriteSketchFolderTexts(std::string_view parent_folder, std::string_view array_text,
                                   std::string_view sketch_text, OutputDisk& disk = SystemDisk());

// What Save writes for `profile` into `folder`, from a bitmap of the profile's size.
WriteResult SaveBitmapToFolder(const Bitmap& bitmap, const EditionProfile& profile, std::string_view folder,
                               OutputDisk& disk = SystemDisk());

// What Save writes for `profile` into `folder` (ending in a separator): the
// sketch folder, or graphics.c alone. It replaces the files that are there.
WriteResult SaveToFolder(imaging::ImageStore& store, const EditionProfile& profile, std::string_view folder,
                         OutputDisk& disk = SystemDisk());

}  // namespace pagebits::core
