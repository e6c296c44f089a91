#include "imaging/png_decoder.h"

namespace pagebits::imaging {

void RegisterPngDecoder(DecoderRegistry& /*registry*/) {}

}  // namespace pagebits::imaging

namespace pagebits::imaging {

std::unique_ptr<Picture> DecodePngBytes(std::span<const std::uint8_t> /*bytes*/, int& /*source_depth*/) {
  return nullptr;
}

}  // namespace pagebits::imaging
