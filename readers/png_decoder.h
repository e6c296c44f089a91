// The PNG decoder over libpng: every colour type and bit depth, interlaced or
// not, turned into a 24-bit picture or, where alpha or transparency survives
// the transformations, a 32-bit one.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "picture/picture.h"
#include "readers/decoder_registry.h"

namespace pagebits::readers {

// Adds the Png decoder to `registry` (once; a second call does nothing).
void RegisterPngDecoder(DecoderRegistry& registry);

// Decodes a PNG held in memory exactly as the PNG decoder decodes a file
// (used for PNG-compressed icon images). nullptr when it is no PNG or its
// picture cannot be made; a PNG that breaks off after its header gives the
// rows decoded so far, the rest black. `source_depth` is set on success.
std::unique_ptr<picture::Picture> DecodePngBytes(std::span<const std::uint8_t> bytes, int& source_depth);

}  // namespace pagebits::readers
