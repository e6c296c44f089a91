// Our reader of Windows icon files: the largest image of the file becomes a
// 32-bit picture (colour from the icon image, alpha from its alpha channel or
// its AND mask; PNG-compressed images through the PNG decoder).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>

#include "imaging/picture.h"

namespace pagebits::imaging {

std::unique_ptr<Picture> ReadIconFile(std::FILE* file, int& source_depth);
// The same for a file whose length (in bytes) the caller has taken.
std::unique_ptr<Picture> ReadIconFileOfLength(std::FILE* file, std::uint64_t length, int& source_depth);
std::unique_ptr<Picture> ReadIcon(std::span<const std::uint8_t> bytes, int& source_depth);

}  // namespace pagebits::imaging
