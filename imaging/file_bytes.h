// Reading a whole open file into memory, with its length checked first.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "imaging/load_status.h"

namespace pagebits::imaging {

// Opens `path` for reading ("rb") when it names a regular file; nullptr for
// anything else (a folder, a device, a pipe), which could never be a picture
// and could make a reader wait or read without end.
std::FILE* OpenPictureFile(const std::string& path);
// The same, saying in `why` what kept the file from being opened.
std::FILE* OpenPictureFile(const std::string& path, LoadStatus& why);

// Length of an open file in bytes (the position is put back to the start),
// or nullopt when it cannot be told.
std::optional<std::uint64_t> FileLength(std::FILE* file);

// The whole file of `length` bytes (as the caller took it) from its start,
// or nullopt with `why` kOutOfMemory when the memory cannot be had, or
// kDamaged when the bytes cannot be read. The file is left at its end.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(std::FILE* file, std::uint64_t length, LoadProblem& why);

// Up to `count` bytes from the file's start (fewer when the file is shorter).
std::vector<std::uint8_t> ReadFilePrefix(std::FILE* file, std::size_t count);

}  // namespace pagebits::imaging
