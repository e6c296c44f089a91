#pragma once

#include "imaging/decoder_registry.h"

namespace pagebits::imaging {

// Adds the Tga decoder to `registry` (once; a second call does nothing).
void RegisterTgaDecoder(DecoderRegistry& registry);

}  // namespace pagebits::imaging
