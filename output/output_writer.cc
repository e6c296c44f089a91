/*
 * Picks the route for planned files: a sketch needs its folder made first, other outputs go
 * straight to the file set writer.
 */
#include "output/output_writer.h"

#include "output/output_plan.h"
#include "output/sketch_folder_writer.h"

namespace pagebits::output {

WriteResult WriteOutputFiles(std::span<const PlannedFile> files, std::optional<SketchLibrary> sketch,
                             std::string_view folder, OutputDisk& disk) {
  if (sketch) return WriteSketchFolderFiles(folder, files, disk);
  return WriteFileSet(files, disk);
}

WriteResult WriteEditionFiles(const picture::Bitmap& bitmap, const EditionProfile& profile, std::string_view folder,
                              OutputDisk& disk) {
  const std::vector<PlannedFile> files = PlanEditionFiles(bitmap, profile, folder);
  // EditionSketch gives the same answer here as in the plan, so the folder is made exactly when
  // the files lie in it.
  return WriteOutputFiles(files, EditionSketch(profile), folder, disk);
}

}  // namespace pagebits::output
