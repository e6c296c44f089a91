// The file-system layer on Windows: UTF-8 paths become UTF-16 for the wide
// functions of the C runtime and the system.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <cwchar>

#include "platform/file_bytes.h"
#include "platform/file_system.h"
#include "platform/wide_text.h"

namespace pagebits::platform {

PathStatus InspectPath(const std::string& path) {
  struct _stat64 info {};
  if (::_wstat64(WideFromUtf8(path).c_str(), &info) != 0) return {PathKind::kMissing, 0, errno};
  const PathKind kind = (info.st_mode & _S_IFMT) == _S_IFREG   ? PathKind::kRegularFile
                        : (info.st_mode & _S_IFMT) == _S_IFDIR ? PathKind::kFolder
                                                               : PathKind::kOther;
  return {kind, static_cast<std::uint64_t>(info.st_size), 0};
}

std::optional<FileIdentity> IdentifyFile(const std::string& path) {
  // Opening with no access right still gives the handle the file index needs;
  // FILE_FLAG_BACKUP_SEMANTICS lets it open a folder too.
  const HANDLE handle = ::CreateFileW(WideFromUtf8(path).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const BOOL known = ::GetFileInformationByHandle(handle, &info);
  ::CloseHandle(handle);
  if (!known) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

int ReadAccessError(const std::string& path) {
  return ::_waccess(WideFromUtf8(path).c_str(), 4) == 0 ? 0 : errno;
}

// Both separators work on Windows: the path stays as it is.
std::string NativePath(std::string_view path) { return std::string(path); }

int MakeFolder(const std::string& path) { return ::_wmkdir(WideFromUtf8(path).c_str()) == 0 ? 0 : errno; }

int CreateFileForWriting(const std::string& path) {
  const std::wstring wide = WideFromUtf8(path);
  int fd = ::_wopen(wide.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
  if (fd >= 0) return fd;
  // The first call's reason is the one to tell.
  const int first_error = errno;
  fd = ::_wopen(wide.c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) {
    errno = first_error;
    return -1;
  }
  if (::_chsize_s(fd, 0) != 0) {
    const int error = errno;
    ::_close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

int CreateNewFile(const std::string& path, const std::string& /*mode_of*/) {
  // A file that is there and read-only is never replaced, so the one
  // permission Windows keeps (read-only) needs no copying.
  return ::_wopen(WideFromUtf8(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                  _S_IREAD | _S_IWRITE);
}

int WriteAccessError(const std::string& path) {
  return ::_waccess(WideFromUtf8(path).c_str(), 2) == 0 ? 0 : errno;
}

bool IsLink(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(WideFromUtf8(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

namespace {

// The errno for what a system call of the file layer said.
int ErrnoFromSystemError(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
      return EEXIST;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    default:
      return EIO;
  }
}

}  // namespace

int RenameOver(const std::string& from, const std::string& to) {
  if (::MoveFileExW(WideFromUtf8(from).c_str(), WideFromUtf8(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return 0;
  }
  return ErrnoFromSystemError(::GetLastError());
}

int RemoveFile(const std::string& path) { return ::_wunlink(WideFromUtf8(path).c_str()) == 0 ? 0 : errno; }

int WriteToFile(int fd, const char* data, std::size_t size, std::size_t& written) {
  written = 0;
  // The runtime writes at most an unsigned int at a time.
  const auto chunk = static_cast<unsigned>(size < (1u << 30) ? size : (1u << 30));
  for (;;) {
    const int result = ::_write(fd, data, chunk);
    if (result < 0 && errno == EINTR) continue;
    if (result < 0) return errno;
    if (result == 0) return EIO;
    written = static_cast<std::size_t>(result);
    return 0;
  }
}

int SyncFile(int fd) { return ::_commit(fd) == 0 ? 0 : errno; }

int CloseFile(int fd) { return ::_close(fd) == 0 ? 0 : errno; }

std::FILE* OpenFileStream(const std::string& path, const char* mode) {
  return ::_wfopen(WideFromUtf8(path).c_str(), WideFromUtf8(mode).c_str());
}

std::filesystem::path FileSystemPath(const std::string& path) { return std::filesystem::path(WideFromUtf8(path)); }

std::string Utf8FromPath(const std::filesystem::path& path) { return Utf8FromWide(path.wstring()); }

std::FILE* OpenMemoryStream(std::span<const std::uint8_t> bytes) {
  // Windows has no stream over memory: a temporary file, deleted when closed, holds a copy.
  if (bytes.empty()) return nullptr;
  wchar_t folder[MAX_PATH + 1] = {};
  wchar_t name[MAX_PATH + 1] = {};
  if (::GetTempPathW(MAX_PATH + 1, folder) == 0 || ::GetTempFileNameW(folder, L"pgb", 0, name) == 0) return nullptr;
  std::FILE* file = ::_wfopen(name, L"w+bTD");
  if (file == nullptr) {
    ::DeleteFileW(name);
    return nullptr;
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fflush(file) != 0 ||
      std::fseek(file, 0, SEEK_SET) != 0) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

int BinaryStandardOutput() {
  ::_setmode(1, _O_BINARY);
  return 1;
}

std::optional<std::uint64_t> SeekFile(std::FILE* file, std::int64_t offset, int whence) {
  if (file == nullptr || ::_fseeki64(file, offset, whence) != 0) return std::nullopt;
  const __int64 at = ::_ftelli64(file);
  if (at < 0) return std::nullopt;
  return static_cast<std::uint64_t>(at);
}

std::optional<FileView> MapFileView(std::FILE* file, std::uint64_t size) {
  if (file == nullptr || size == 0 || size > SIZE_MAX) return std::nullopt;
  const int fd = ::_fileno(file);
  if (fd < 0) return std::nullopt;
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  const HANDLE mapping = ::CreateFileMappingW(handle, nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (mapping == nullptr) return std::nullopt;
  void* base = ::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, static_cast<SIZE_T>(size));
  // The view keeps the mapping object alive.
  ::CloseHandle(mapping);
  if (base == nullptr) return std::nullopt;
  return FileView{static_cast<const std::uint8_t*>(base), size};
}

// The system takes pages of a file view back from the working set by itself
// when memory runs short; nothing is asked for here.
void ReleaseFileViewPages(const FileView& /*view*/) {}

void UnmapFileView(const FileView& view) {
  if (view.bytes != nullptr) ::UnmapViewOfFile(view.bytes);
}

std::FILE* OpenPictureFile(const std::string& path, OpenFailure& why) {
  // Windows opens a pipe or a device without waiting, so the file is opened
  // first and then checked to be a regular one. A folder cannot be opened
  // at all (EACCES): it is named as such.
  std::FILE* file = ::_wfopen(WideFromUtf8(path).c_str(), L"rbN");
  if (file == nullptr) {
    const int error = errno;
    if (InspectPath(path).kind == PathKind::kFolder) {
      why = {OpenRefusal::kFolder, 0};
    } else {
      why = {OpenRefusal::kCannotOpen, error};
    }
    return nullptr;
  }
  struct _stat64 info {};
  if (::_fstat64(::_fileno(file), &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG) {
    why = {(info.st_mode & _S_IFMT) == _S_IFDIR ? OpenRefusal::kFolder : OpenRefusal::kNotRegularFile, 0};
    std::fclose(file);
    return nullptr;
  }
  return file;
}

}  // namespace pagebits::platform
