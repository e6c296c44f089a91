// Loading a picture file into a slot: the BMP reader, the icon reader, then
// the registered decoders in their order. The content decides, never the name.
#pragma once

#include <string>

#include "imaging/decoder_registry.h"
#include "imaging/image_store.h"

namespace pagebits::imaging {

// Registers the decoders in the order JPEG, PNG, TGA, TIFF.
void RegisterPictureDecoders(DecoderRegistry& registry);

// Slot n holds the picture of `path` afterwards, or is empty when nothing
// could read it (its old picture is freed first in every case).
Picture* LoadPicture(ImageStore& store, int n, const std::string& path, DecoderRegistry& registry);

}  // namespace pagebits::imaging
