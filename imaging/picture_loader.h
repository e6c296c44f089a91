// Loading a picture file into a slot: the BMP reader, the icon reader, then
// the registered decoders in their order. The content decides, never the name.
#pragma once

#include <string>

#include "imaging/decoder_registry.h"
#include "imaging/image_store.h"
#include "imaging/load_status.h"

namespace pagebits::imaging {

// Registers the decoders in the order JPEG, PNG, TGA, TIFF.
void StartPictureLoading(DecoderRegistry& registry);

// Slot n holds the picture of `path` afterwards, or is empty when nothing
// could read it (its old picture is freed first in every case). The file is
// opened, and its length taken, once. The status says why a load failed, or
// what a successful one survived.
LoadStatus LoadPictureFile(ImageStore& store, int n, const std::string& path, DecoderRegistry& registry);

// The same, for callers that only need the picture: the slot's picture or nullptr.
Picture* LoadPicture(ImageStore& store, int n, const std::string& path, DecoderRegistry& registry);

}  // namespace pagebits::imaging
