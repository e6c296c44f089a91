#include "output/file_set_writer.h"

#include <cerrno>
#include <vector>

#include "output/output_file.h"
#include "platform/file_system.h"

namespace pagebits::output {

namespace {

// One file of the run on its way: its temporary file, or none when it is
// written in place.
struct Pending {
  const PlannedFile* file;
  std::string native;
  std::string temporary;
};

// Whether a temporary file that could not be made for an existing file
// leaves writing it in place: a folder we may not write, or a name too long
// for the temporary's prefix.
bool InPlaceWillDo(int error) { return error == EACCES || error == EPERM || error == ENAMETOOLONG; }

// Writes `text` to the open `out` and closes it, with `sync` first storing it
// on the disk; 0 or the first errno.
int WriteAndClose(OutputFile& out, const std::string& text, bool sync) {
  out.Write(text);
  if (sync) out.Sync();
  out.Close();
  return out.error();
}

void RemoveTemporaries(std::vector<Pending>& pending, OutputDisk& disk) {
  for (Pending& file : pending) {
    if (!file.temporary.empty()) disk.Remove(file.temporary);
    file.temporary.clear();
  }
}

}  // namespace

WriteResult WriteFileSet(std::span<const PlannedFile> files, OutputDisk& disk) {
  std::vector<Pending> pending;
  pending.reserve(files.size());
  auto failed = [&](const PlannedFile& file, int error) {
    RemoveTemporaries(pending, disk);
    return WriteResult{WriteResult::Status::kFailed, file.path, error};
  };

  // Every temporary file, complete, before any old file is touched.
  for (const PlannedFile& file : files) {
    Pending& entry = pending.emplace_back(Pending{&file, NativePath(file.path), {}});
    const platform::PathStatus status = platform::InspectPath(entry.native);
    if (status.kind == platform::PathKind::kFolder) return failed(file, EISDIR);
    const bool there = status.kind != platform::PathKind::kMissing;
    if (there) {
      if (const int error = platform::WriteAccessError(entry.native); error != 0) return failed(file, error);
    }
    // A link or a device is written through, in place, as it always was.
    if (there && (status.kind != platform::PathKind::kRegularFile || platform::IsLink(entry.native))) continue;
    int fd = -1;
    if (const int error = disk.CreateTemporary(entry.native, entry.temporary, fd); error != 0) {
      entry.temporary.clear();
      if (there && InPlaceWillDo(error)) continue;
      return failed(file, error);
    }
    OutputFile out(disk);
    out.Adopt(fd);
    if (const int error = WriteAndClose(out, file.text, true); error != 0) return failed(file, error);
  }

  // The files without a temporary, now that every other one is complete.
  for (const Pending& entry : pending) {
    if (!entry.temporary.empty()) continue;
    OutputFile out(disk);
    const bool created = out.Create(entry.native);
    const int error = created ? WriteAndClose(out, entry.file->text, false) : out.error();
    if (error != 0) return failed(*entry.file, error);
  }

  for (Pending& entry : pending) {
    if (entry.temporary.empty()) continue;
    if (const int error = disk.Replace(entry.temporary, entry.native); error != 0) return failed(*entry.file, error);
    entry.temporary.clear();
  }
  return {};
}

WriteResult WriteTextFile(std::string_view text, std::string_view path, OutputDisk& disk) {
  const PlannedFile file{std::string(path), std::string(text)};
  return WriteFileSet(std::span<const PlannedFile>(&file, 1), disk);
}

}  // namespace pagebits::output
