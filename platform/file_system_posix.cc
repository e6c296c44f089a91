// The file-system layer on POSIX: paths go to the narrow calls unchanged.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/file_bytes.h"
#include "platform/file_system.h"

namespace pagebits::platform {

PathStatus InspectPath(const std::string& path) {
  struct stat info {};
  // Any stat failure gives kMissing; the errno tells a path that is not there (ENOENT) from one
  // that may not be searched (EACCES).
  if (::stat(path.c_str(), &info) != 0) return {PathKind::kMissing, 0, errno};
  const PathKind kind = S_ISREG(info.st_mode)   ? PathKind::kRegularFile
                        : S_ISDIR(info.st_mode) ? PathKind::kFolder
                                                : PathKind::kOther;
  return {kind, static_cast<std::uint64_t>(info.st_size), 0};
}

std::optional<FileIdentity> IdentifyFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  // Hard links and symbolic links to one file give equal pairs, since stat follows links.
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// access judges by the real user and group IDs, not the effective ones.
int ReadAccessError(const std::string& path) { return ::access(path.c_str(), R_OK) == 0 ? 0 : errno; }

std::string NativePath(std::string_view path) {
  std::string native(path);
  std::replace(native.begin(), native.end(), '\\', '/');
  return native;
}

int MakeFolder(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0 ? 0 : errno; }

int CreateFileForWriting(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd >= 0) return fd;
  // The first call's reason is the one to tell: a folder we may not write
  // gives EACCES here and ENOENT below when the file is not there.
  const int first_error = errno;
  // Without O_CREAT this opens only a file that is already there; its old content stays until the
  // ftruncate below.
  fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    errno = first_error;
    return -1;
  }
  if (::ftruncate(fd, 0) != 0) {
    // Saved because close may overwrite errno, which the caller reads.
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

int CreateNewFile(const std::string& path, const std::string& mode_of) {
  // O_EXCL makes this fail with EEXIST when anything has the name, even a dangling symbolic link,
  // so the unlink below removes only the file made here.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat old {};
  // An empty, missing or non-regular `mode_of` leaves the umask's permissions. The mask drops the
  // file type bits: 0100644 becomes 0644. Unlike open, fchmod ignores the umask, so the old file's
  // mode is taken over exactly.
  if (!mode_of.empty() && ::stat(mode_of.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
      ::fchmod(fd, old.st_mode & 07777) != 0) {
    const int error = errno;
    ::close(fd);
    ::unlink(path.c_str());
    errno = error;
    return -1;
  }
  return fd;
}

int WriteAccessError(const std::string& path) { return ::access(path.c_str(), W_OK) == 0 ? 0 : errno; }

bool IsLink(const std::string& path) {
  struct stat info {};
  // lstat looks at the link itself, where stat would report its target.
  return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

int RenameOver(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

// One successful write may take fewer than `size` bytes, so the caller goes on from data +
// written. A `size` of 0 ends in EIO on a regular file, as nothing goes out.
int WriteToFile(int fd, const char* data, std::size_t size, std::size_t& written) {
  written = 0;
  for (;;) {
    const ssize_t result = ::write(fd, data, size);
    if (result < 0 && errno == EINTR) continue;
    if (result < 0) return errno;
    if (result == 0) return EIO;
    written = static_cast<std::size_t>(result);
    return 0;
  }
}

int SyncFile(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

// Not tried again on EINTR: the descriptor may already be closed, and its number may by then
// belong to another file.
int CloseFile(int fd) { return ::close(fd) == 0 ? 0 : errno; }

std::FILE* OpenFileStream(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

std::filesystem::path FileSystemPath(const std::string& path) { return std::filesystem::path(path); }

std::string Utf8FromPath(const std::filesystem::path& path) { return path.string(); }

std::FILE* OpenMemoryStream(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return nullptr;
  // fmemopen only reads through the pointer in "rb" mode.
  return fmemopen(const_cast<std::uint8_t*>(bytes.data()), bytes.size(), "rb");
}

int BinaryStandardOutput() { return STDOUT_FILENO; }

std::optional<std::uint64_t> SeekFile(std::FILE* file, std::int64_t offset, int whence) {
  // Keeps the cast to off_t below from cutting large offsets.
  static_assert(sizeof(off_t) == sizeof(std::int64_t), "64-bit file offsets");
  if (file == nullptr || ::fseeko(file, static_cast<off_t>(offset), whence) != 0) return std::nullopt;
  // Asked for anew because with SEEK_CUR or SEEK_END `offset` is not the position from the start.
  const off_t at = ::ftello(file);
  if (at < 0) return std::nullopt;
  return static_cast<std::uint64_t>(at);
}

std::optional<FileView> MapFileView(std::FILE* file, std::uint64_t size) {
  // mmap refuses a length of 0, and the upper bound keeps the cast to size_t lossless where that
  // type has 32 bits.
  if (file == nullptr || size == 0 || size > static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max()))
    return std::nullopt;
  const int fd = ::fileno(file);
  if (fd < 0) return std::nullopt;
  // Private and read-only: pages given back are read again from the file.
  void* base = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_PRIVATE, fd, 0);
  if (base == MAP_FAILED) return std::nullopt;
  // The mapping outlives the stream and lasts until UnmapFileView. `size` is not compared with the
  // file's length: touching a page wholly past the file's end raises SIGBUS, so the caller must
  // pass a size the file has.
  return FileView{static_cast<const std::uint8_t*>(base), size};
}

void ReleaseFileViewPages(const FileView& view) {
  if (view.bytes == nullptr) return;
  ::madvise(const_cast<std::uint8_t*>(view.bytes), static_cast<std::size_t>(view.size), MADV_DONTNEED);
}

void UnmapFileView(const FileView& view) {
  // Needs the view as MapFileView returned it, since the address and size together name the pages
  // to unmap.
  if (view.bytes != nullptr) ::munmap(const_cast<std::uint8_t*>(view.bytes), static_cast<std::size_t>(view.size));
}

std::FILE* OpenPictureFile(const std::string& path, OpenFailure& why) {
  // Non-blocking, so that opening a pipe does not wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // A read-only open of a folder normally succeeds, so folders are mostly recognised by the
    // fstat below.
    why = errno == EISDIR ? OpenFailure{OpenRefusal::kFolder, 0} : OpenFailure{OpenRefusal::kCannotOpen, errno};
    return nullptr;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    // `info` starts zeroed, so a failed fstat is reported as kNotRegularFile.
    why = {S_ISDIR(info.st_mode) ? OpenRefusal::kFolder : OpenRefusal::kNotRegularFile, 0};
    ::close(fd);
    return nullptr;
  }
  // Back to ordinary blocking reads for the file itself.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* file = ::fdopen(fd, "rb");
  // On success the stream owns the descriptor and fclose closes it; on failure it is still ours to
  // close.
  if (file == nullptr) ::close(fd);
  return file;
}

}  // namespace pagebits::platform
