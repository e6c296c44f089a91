// The decoder of true-colour Truevision TGA files (image types 2 and 10).
#pragma once

#include <cstdint>

#include "imaging/decoder_registry.h"

namespace pagebits::imaging {

// Adds the Tga decoder to `registry` (once; a second call does nothing).
void RegisterTgaDecoder(DecoderRegistry& registry);

// The most pixels a picture may declare beyond what its data can fill (see
// the unit's top comment): any picture up to this size is accepted however
// little data the file holds.
inline constexpr std::uint64_t kTgaUnfilledPixelAllowance = std::uint64_t{1} << 22;
// A larger picture is accepted when its data can fill at least 1 / this factor of it.
inline constexpr std::uint64_t kTgaTruncationFactor = 16;

}  // namespace pagebits::imaging
