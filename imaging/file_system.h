// The file-system calls that take a path or need the platform, over UTF-8
// paths: the narrow POSIX calls on POSIX (paths as they are), the wide
// functions on Windows (paths converted to UTF-16 at the call), so that any
// file name works whatever the system's code page. OpenPictureFile (declared
// in imaging/file_bytes.h) is defined here too, for the same reason.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace pagebits::imaging {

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
// Creates one folder level; 0 on success, else the errno (EEXIST when something is there).
int MakeFolder(const std::string& path);
// Creates (or truncates) a file for writing in binary mode: a descriptor, or
// -1 with errno set. When the folder entry cannot be made anew, an existing
// file we may write is opened and cut to zero length.
int CreateFileForWriting(const std::string& path);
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

}  // namespace pagebits::imaging
