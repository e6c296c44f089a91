// Writes the files of one run so that none is lost: each goes first to a
// temporary file in its own folder, and only when all of them are completely
// written, stored and closed are they put in the place of the old ones. A
// run that fails removes its temporary files and leaves every old file as it
// was. Where no temporary file can be made beside a file that is there and
// may be written (a folder we may not write), that file is written in place,
// after all the others are complete. A file that is there and read-only is
// not replaced.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "output/output_disk.h"

namespace pagebits::output {

// A file to write and its whole text (bytes, for the binary formats).
struct PlannedFile {
  std::string path;
  std::string text;
};

// What a save came to. Nothing is reported as written that was not.
struct WriteResult {
  enum class Status { kWritten, kNoPicture, kFailed };
  Status status = Status::kWritten;
  std::string failed_path;  // with kFailed: the first file or folder that could not be written
  int error = 0;            // with kFailed: the errno of the first call that failed, when one is known

  bool ok() const { return status == Status::kWritten; }
};

// Writes every file of `files`, all or none: with kFailed no old file was
// touched (but for a rename the system refused half way, which leaves the
// files before it replaced).
WriteResult WriteFileSet(std::span<const PlannedFile> files, OutputDisk& disk = SystemDisk());

// Writes `text` as the file `path` through WriteFileSet, so that a failure
// leaves the old file as it was; kFailed names `path` when any byte did not reach it.
WriteResult WriteTextFile(std::string_view text, std::string_view path, OutputDisk& disk = SystemDisk());

}  // namespace pagebits::output
