// The decoder of true-colour Truevision TGA files (image types 2 and 10).
#pragma once

#include <cstdint>

#include "picture/picture_limits.h"
#include "readers/decoder_registry.h"

namespace pagebits::readers {

// Adds the Tga decoder to `registry` (once; a second call does nothing).
void RegisterTgaDecoder(DecoderRegistry& registry);

// Beyond kUnfilledPixelAllowance (picture/picture_limits.h) a picture is accepted when its data can fill at least 1 / this factor of it.
inline constexpr std::uint64_t kTgaTruncationFactor = 16;

}  // namespace pagebits::readers
