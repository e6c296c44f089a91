// The JPEG decoder over libjpeg (the 6b interface): baseline, progressive and
// arithmetic-coded files of one, three or four components, turned into a
// 24-bit picture.
#pragma once

#include <cstdint>

#include "picture/picture_limits.h"
#include "readers/decoder_registry.h"

namespace pagebits::readers {

// Adds the Jpeg decoder to `registry` (once; a second call does nothing).
void RegisterJpegDecoder(DecoderRegistry& registry);

// The decoder record itself, for driving it without a registry (fuzzing).
const PictureDecoder& JpegDecoder();

// Beyond kUnfilledPixelAllowance (picture/picture_limits.h) a picture needs at least one byte of file per this many pixels. A
// Huffman-coded JPEG cannot get below two bits per 8x8 block and component,
// that is about 256 pixels per byte; the factor leaves room for arithmetic
// coding of flat pictures.
inline constexpr std::uint64_t kJpegPixelsPerFileByte = 1024;
// Files with more scans are refused: every scan of a progressive file walks
// the whole picture again, and real files have a dozen or so.
inline constexpr int kJpegMaxScans = 100;

}  // namespace pagebits::readers
