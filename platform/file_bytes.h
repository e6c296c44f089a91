// Reading a whole open file into memory, with its length checked first.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace pagebits::platform {

// Opens `path` for reading ("rb") when it names a regular file; nullptr for
// anything else (a folder, a device, a pipe), which could never be a picture
// and could make a reader wait or read without end.
std::FILE* OpenPictureFile(const std::string& path);
// What kept a file from being opened by OpenPictureFile.
enum class OpenRefusal {
  kNone,
  kCannotOpen,     // the system refused: `error` is its errno
  kFolder,         // the path names a folder
  kNotRegularFile  // a device, a pipe or the like
};
struct OpenFailure {
  OpenRefusal refusal = OpenRefusal::kNone;
  int error = 0;
};
// The same, saying in `why` what kept the file from being opened.
std::FILE* OpenPictureFile(const std::string& path, OpenFailure& why);

// Length of an open file in bytes (the position is put back to the start),
// or nullopt when it cannot be told.
std::optional<std::uint64_t> FileLength(std::FILE* file);

// Why ReadWholeFile gave nothing.
enum class ReadFailure { kNone, kOutOfMemory, kUnreadable };
// The whole file of `length` bytes (as the caller took it) from its start,
// or nullopt with `why` kOutOfMemory when the memory cannot be had, or
// kUnreadable when the bytes cannot be read. The file is left at its end.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(std::FILE* file, std::uint64_t length, ReadFailure& why);

// Up to `count` bytes from the file's start (fewer when the file is shorter).
std::vector<std::uint8_t> ReadFilePrefix(std::FILE* file, std::size_t count);

}  // namespace pagebits::platform
