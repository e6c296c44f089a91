#pragma once

#include "imaging/decoder_registry.h"

namespace pagebits::imaging {

// Adds the Tiff decoder to `registry` (once; a second call does nothing).
void RegisterTiffDecoder(DecoderRegistry& registry);

}  // namespace pagebits::imaging
