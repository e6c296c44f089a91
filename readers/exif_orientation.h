// The orientation a camera recorded in a JPEG file's Exif block.
#pragma once

#include <cstdint>
#include <span>

namespace pagebits::readers {

// The orientation tag (0x0112) of the first "Exif\0\0" APP1 segment's TIFF
// block, first image directory, in either byte order: 1..8. 0 when the file
// has none before its first scan, gives a value outside 1..8, or the bytes on
// the way to it are not well formed.
int JpegExifOrientation(std::span<const std::uint8_t> file);

}  // namespace pagebits::readers
