// The file-system calls that take a path or need the platform, over UTF-8
// paths: the narrow POSIX calls on POSIX (paths as they are), the wide
// functions on Windows (paths converted to UTF-16 at the call), so that any
// file name works whatever the system's code page. OpenPictureFile (declared
// in platform/file_bytes.h) is defined here too, for the same reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pagebits::platform {

enum class PathKind { kMissing, kRegularFile, kFolder, kOther };

struct PathStatus {
  PathKind kind = PathKind::kMissing;
  std::uint64_t size = 0;
  int error = 0;  // errno when the path could not be looked at
};

// Which file a path names, whatever the name: device and inode on POSIX,
// volume serial number and file index on Windows.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  bool operator==(const FileIdentity&) const = default;
};

// What `path` names (following links).
PathStatus InspectPath(const std::string& path);
// The identity of the file `path` names, or nullopt when there is none.
std::optional<FileIdentity> IdentifyFile(const std::string& path);
// 0 when the file may be read, else the errno.
int ReadAccessError(const std::string& path);
// The path as the system's calls want it: on POSIX every backslash becomes a
// slash (the editions' paths mix both); on Windows it is left as it is.
std::string NativePath(std::string_view path);
// Creates one folder level; 0 on success, else the errno (EEXIST when something is there).
int MakeFolder(const std::string& path);
// Creates (or truncates) a file for writing in binary mode: a descriptor, or
// -1 with errno set (the first failing call's). When the folder entry cannot
// be made anew, an existing file we may write is opened and cut to zero length.
int CreateFileForWriting(const std::string& path);
// Creates `path`, which must not exist yet, for writing in binary mode, with
// the permissions a new file gets (umask honoured) or, when `mode_of` names
// an existing file, that file's: a descriptor, or -1 with errno set.
int CreateNewFile(const std::string& path, const std::string& mode_of);
// 0 when the file may be written, else the errno.
int WriteAccessError(const std::string& path);
// Whether `path` itself is a symbolic link (or, on Windows, a reparse point).
bool IsLink(const std::string& path);
// Puts `from` in the place of `to`, replacing a file there in one step; 0 or the errno.
int RenameOver(const std::string& from, const std::string& to);
// Removes the file `path`; 0 or the errno.
int RemoveFile(const std::string& path);
// Writes up to `size` bytes of `data` to `fd` (trying again when a signal
// interrupts it): 0 with how many went out in `written` (more than 0), or the
// errno (EIO when nothing went out and no error was given).
int WriteToFile(int fd, const char* data, std::size_t size, std::size_t& written);
// Sends what was written to `fd` down to the disk; 0 or the errno.
int SyncFile(int fd);
// Closes `fd`; 0 or the errno.
int CloseFile(int fd);
// std::fopen over a UTF-8 path.
std::FILE* OpenFileStream(const std::string& path, const char* mode);
// The path for std::filesystem.
std::filesystem::path FileSystemPath(const std::string& path);
// A std::filesystem path back as UTF-8.
std::string Utf8FromPath(const std::filesystem::path& path);
// A read-only stream over `bytes`, which must outlive it; nullptr on failure.
std::FILE* OpenMemoryStream(std::span<const std::uint8_t> bytes);
// Standard output put into binary mode (no carriage returns added); its descriptor.
int BinaryStandardOutput();

// Moves `file` to `offset` bytes from `whence` (SEEK_SET, SEEK_CUR or
// SEEK_END) with 64-bit offsets on every platform: the new position from the
// start, or nullopt when the move fails.
std::optional<std::uint64_t> SeekFile(std::FILE* file, std::int64_t offset, int whence);

// A read-only view of the first `size` bytes of an open file, mapped for this
// process alone.
struct FileView {
  const std::uint8_t* bytes = nullptr;
  std::uint64_t size = 0;
};
// Maps the first `size` bytes of `file` (a file on disk; its position is not
// used); nullopt when `size` is 0 or beyond the address space, when the
// stream has no file beneath it, or when the system refuses.
std::optional<FileView> MapFileView(std::FILE* file, std::uint64_t size);
// Gives the pages of `view` read so far back to the system. They stay
// readable: touched again, they are read anew from the file, so the view
// holds the same bytes. On Windows the view is left as it is.
void ReleaseFileViewPages(const FileView& view);
// Ends a view MapFileView made.
void UnmapFileView(const FileView& view);

}  // namespace pagebits::platform
