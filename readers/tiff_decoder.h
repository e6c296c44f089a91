// The TIFF decoder over libtiff: the first image of the file, in whatever
// form libtiff's RGBA reader understands, turned into a 32-bit picture.
#pragma once

#include <cstdint>

#include "picture/picture_limits.h"
#include "readers/decoder_registry.h"

namespace pagebits::readers {

// Adds the Tiff decoder to `registry` (once; a second call does nothing).
void RegisterTiffDecoder(DecoderRegistry& registry);

// The decoder record itself, for driving it without a registry (fuzzing).
const PictureDecoder& TiffDecoder();

// Beyond kUnfilledPixelAllowance (picture/picture_limits.h) a picture needs at least one byte of file per this many pixels.
// Deflate makes at most 1032 bytes out of one and TIFF's LZW about 1300, and
// a bilevel picture holds 8 pixels per byte: no scheme but CCITT fax on a
// nearly blank page gets more pixels out of a byte.
inline constexpr std::uint64_t kTiffPixelsPerFileByte = 8192;

}  // namespace pagebits::readers
