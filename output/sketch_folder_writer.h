// The Arduino sketch folder of the 128x64 edition: demo_graphics/ with
// graphics.c and demo_graphics.ino.
#pragma once

#include <span>
#include <string_view>

#include "output/edition_profile.h"
#include "output/file_set_writer.h"

namespace pagebits::output {

// The fixed sketch, 352 bytes, no line end after the closing brace.
std::string_view SketchText();

// Creates the sketch folder demo_graphics below `parent_folder` (which ends in
// a separator) and writes `files` (paths below it) with WriteFileSet: all of
// them or, after a failure, none. The first path that failed is reported, the
// folder when it is what kept the files from being written.
WriteResult WriteSketchFolderFiles(std::string_view parent_folder, std::span<const PlannedFile> files,
                                   OutputDisk& disk = SystemDisk());

}  // namespace pagebits::output
