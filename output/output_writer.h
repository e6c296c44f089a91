// Writes the files of one run as PlanOutputFiles planned them: the one route
// from a bitmap to bytes on the disk, for pagebits, the studio and the
// editions' Save.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "output/edition_profile.h"
#include "output/file_set_writer.h"
#include "output/sketch_text.h"
#include "picture/bitmap.h"

namespace pagebits::output {

// Writes `files`, all of them or, after a failure, none. With a sketch the
// files were planned below `folder` (ending in a separator) and the sketch
// folder is made there first (WriteSketchFolderFiles: a folder that is there
// is used, a path of more than 260 characters is cut); otherwise they go
// through WriteFileSet as they are. Other files of the run (a preview) may be
// among them.
WriteResult WriteOutputFiles(std::span<const PlannedFile> files, std::optional<SketchLibrary> sketch,
                             std::string_view folder, OutputDisk& disk = SystemDisk());

// An edition's Save of `bitmap` into `folder` (the desktop folder, ending in
// a separator): PlanEditionFiles written by WriteOutputFiles. It replaces the
// files that are there.
WriteResult WriteEditionFiles(const picture::Bitmap& bitmap, const EditionProfile& profile, std::string_view folder,
                              OutputDisk& disk = SystemDisk());

}  // namespace pagebits::output
