#pragma once

#include "imaging/decoder_registry.h"

namespace pagebits::imaging {

// Adds the Jpeg decoder to `registry` (once; a second call does nothing).
void RegisterJpegDecoder(DecoderRegistry& registry);

}  // namespace pagebits::imaging
