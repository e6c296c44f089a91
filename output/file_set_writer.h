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
#include "output/write_result.h"

namespace pagebits::output {

// A file to write and its whole text (bytes, for the binary formats).
struct PlannedFile {
  std::string path;
  std::string text;
};

// Writes every file of `files`, all or none: with kFailed no old file was
// touched (but for a rename the system refused half way, which leaves the
// files before it replaced).
WriteResult WriteFileSet(std::span<const PlannedFile> files, OutputDisk& disk = SystemDisk());

// Writes `text` as the file `path` through WriteFileSet, so that a failure
// leaves the old file as it was; kFailed names `path` when any byte did not reach it.
WriteResult WriteTextFile(std::string_view text, std::string_view path, OutputDisk& disk = SystemDisk());

// Writes `text` to the open descriptor `fd` (standard output), which stays
// open; kFailed names `name` when any byte did not go out.
WriteResult WriteToDescriptor(std::string_view text, int fd, std::string_view name, OutputDisk& disk = SystemDisk());

// Whether CreateFolder makes the folders above the one asked for.
enum class FolderParents { kMustExist, kMadeToo };

// The one way a folder is made for output: creates the folder `path` (a
// folder there already is fine), with kMadeToo every missing folder above it
// first. kFailed names `path` as given, with the errno of the level that
// failed; with kMadeToo a file in the way of `path` says ENOTDIR, as one in
// the way of a folder above it does. With kMustExist only one level is made,
// and anything but a folder in its place says EEXIST.
WriteResult CreateFolder(std::string_view path, FolderParents parents, OutputDisk& disk = SystemDisk());

}  // namespace pagebits::output
