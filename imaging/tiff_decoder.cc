#include "imaging/tiff_decoder.h"

namespace pagebits::imaging {

void RegisterTiffDecoder(DecoderRegistry& /*registry*/) {}

}  // namespace pagebits::imaging
