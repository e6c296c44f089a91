#include "imaging/tga_decoder.h"

namespace pagebits::imaging {

void RegisterTgaDecoder(DecoderRegistry& /*registry*/) {}

}  // namespace pagebits::imaging
