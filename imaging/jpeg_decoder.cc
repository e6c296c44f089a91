#include "imaging/jpeg_decoder.h"

namespace pagebits::imaging {

void RegisterJpegDecoder(DecoderRegistry& /*registry*/) {}

}  // namespace pagebits::imaging
