#pragma once

#include "imaging/decoder_registry.h"

namespace pagebits::imaging {

// Adds the Png decoder to `registry` (once; a second call does nothing).
void RegisterPngDecoder(DecoderRegistry& registry);

}  // namespace pagebits::imaging

#include <cstdint>
#include <memory>
#include <span>

namespace pagebits::imaging {

// Decodes a PNG held in memory exactly as the PNG decoder decodes a file
// (used for PNG-compressed icon images). nullptr when it is no PNG.
std::unique_ptr<Picture> DecodePngBytes(std::span<const std::uint8_t> bytes, int& source_depth);

}  // namespace pagebits::imaging
