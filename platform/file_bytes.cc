/*
 * Measures open picture streams and reads them from their start, whole or as a prefix. Failures
 * come back as an empty result, and ReadWholeFile also says which stage failed.
 */
#include "platform/file_bytes.h"

#include <sys/stat.h>

#include <new>

namespace pagebits::platform {

std::FILE* OpenPictureFile(const std::string& path) {
  OpenFailure why;
  return OpenPictureFile(path, why);
}

// The two-argument OpenPictureFile is in the file-system layer (file_system_*.cc).

std::optional<std::uint64_t> FileLength(std::FILE* file) {
  if (file == nullptr) return std::nullopt;
  // A stream over memory has no descriptor; anything else must be a regular file.
  struct stat info {};
  const int fd = ::fileno(file);
  if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) return std::nullopt;
  if (std::fseek(file, 0, SEEK_END) != 0) return std::nullopt;
  const long length = std::ftell(file);
  // The rewind runs before the length is judged, so the position is put back even when ftell
  // failed.
  if (std::fseek(file, 0, SEEK_SET) != 0 || length < 0) return std::nullopt;
  return static_cast<std::uint64_t>(length);
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(std::FILE* file, std::uint64_t length, ReadFailure& why) {
  // Set ahead of each stage, so that an early return already carries the right reason.
  why = ReadFailure::kOutOfMemory;
  // Keeps the cast below lossless and the resize within what a vector can hold.
  if (length > SIZE_MAX / 2) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  try {
    bytes.resize(static_cast<std::size_t>(length));
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  why = ReadFailure::kUnreadable;
  if (file == nullptr || std::fseek(file, 0, SEEK_SET) != 0) return std::nullopt;
  // A file that has become shorter than `length` counts as unreadable.
  if (!bytes.empty() && std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) return std::nullopt;
  why = ReadFailure::kNone;
  return bytes;
}

std::vector<std::uint8_t> ReadFilePrefix(std::FILE* file, std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  if (file == nullptr || std::fseek(file, 0, SEEK_SET) != 0) return {};
  bytes.resize(std::fread(bytes.data(), 1, count, file));
  return bytes;
}

}  // namespace pagebits::platform
