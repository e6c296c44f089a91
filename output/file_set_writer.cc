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
  bool done = false;  // the file is in its place, complete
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
    std::vector<std::string> written;
    for (const Pending& entry : pending) {
      if (entry.done) written.push_back(entry.file->path);
    }
    return WriteResult::Failure(file.path, error, std::move(written));
  };

  // Every temporary file, complete, before any old file is touched.
  for (const PlannedFile& file : files) {
    Pending& entry = pending.emplace_back(Pending{&file, platform::NativePath(file.path), {}});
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
  for (Pending& entry : pending) {
    if (!entry.temporary.empty()) continue;
    OutputFile out(disk);
    const bool created = out.Create(entry.native);
    const int error = created ? WriteAndClose(out, entry.file->text, false) : out.error();
    if (error != 0) return failed(*entry.file, error);
    entry.done = true;
  }

  for (Pending& entry : pending) {
    if (entry.temporary.empty()) continue;
    if (const int error = disk.Replace(entry.temporary, entry.native); error != 0) return failed(*entry.file, error);
    entry.temporary.clear();
    entry.done = true;
  }
  WriteResult result;
  for (const PlannedFile& file : files) result.written.push_back(file.path);
  return result;
}

WriteResult WriteTextFile(std::string_view text, std::string_view path, OutputDisk& disk) {
  const PlannedFile file{std::string(path), std::string(text)};
  return WriteFileSet(std::span<const PlannedFile>(&file, 1), disk);
}

WriteResult WriteToDescriptor(std::string_view text, int fd, std::string_view name, OutputDisk& disk) {
  OutputFile out(disk);
  out.AttachDescriptor(fd);
  out.Write(text);
  if (!out.Close()) return WriteResult::Failure(std::string(name), out.error());
  WriteResult result;
  result.written.emplace_back(name);
  return result;
}

namespace {

constexpr const char* kSeparators = "/\\";
bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The folder above `native` (its separators at the end left out), or an empty
// path when it has none.
std::string ParentFolder(const std::string& native) {
  std::size_t end = native.size();
  while (end > 1 && IsSeparator(native[end - 1])) --end;
  const std::size_t separator = native.find_last_of(kSeparators, end - 1);
  if (separator == std::string::npos) return {};
  std::size_t parent_end = separator;
  while (parent_end > 0 && IsSeparator(native[parent_end - 1])) --parent_end;
  // A path just below a root keeps the root ("/", "C:\\").
  if (parent_end == 0 || native[parent_end - 1] == ':') ++parent_end;
  return native.substr(0, parent_end);
}

// Makes `native` (and with kMadeToo the folders above it): 0 or the errno.
int MakeFolderLevels(const std::string& native, FolderParents parents, OutputDisk& disk) {
  int error = disk.MakeFolder(native);
  if (error == ENOENT && parents == FolderParents::kMadeToo) {
    const std::string parent = ParentFolder(native);
    if (parent.empty() || parent == native) return error;
    // A parent that is there (a root among them) is not made again; a file
    // there is in the way (Windows says ENOENT for it, POSIX ENOTDIR).
    const platform::PathKind above = platform::InspectPath(parent).kind;
    if (above == platform::PathKind::kFolder) return error;
    if (above != platform::PathKind::kMissing) return ENOTDIR;
    if (const int parent_error = MakeFolderLevels(parent, parents, disk); parent_error != 0) return parent_error;
    error = disk.MakeFolder(native);
  }
  if (error != EEXIST) return error;
  if (platform::InspectPath(native).kind == platform::PathKind::kFolder) return 0;
  return parents == FolderParents::kMadeToo ? ENOTDIR : EEXIST;
}

}  // namespace

WriteResult CreateFolder(std::string_view path, FolderParents parents, OutputDisk& disk) {
  if (path.empty()) return {};
  if (const int error = MakeFolderLevels(platform::NativePath(path), parents, disk); error != 0) {
    return WriteResult::Failure(std::string(path), error);
  }
  return {};
}

}  // namespace pagebits::output
