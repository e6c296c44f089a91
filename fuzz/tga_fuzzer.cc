// Feeds any bytes to the TGA decoder record as a load would: Check on an open
// file, the target picture of the accepted size, Decode, Release. Every pixel
// of the result is read so that a wild write or read shows.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "picture/picture.h"
#include "readers/decoder_registry.h"
#include "readers/tga_decoder.h"

namespace {

using pagebits::readers::DecoderRegistry;
using pagebits::readers::DecodeState;
using pagebits::readers::PictureDecoder;

const PictureDecoder* TgaDecoder() {
  static DecoderRegistry registry;
  static const PictureDecoder* decoder = [] {
    pagebits::readers::RegisterTgaDecoder(registry);
    return registry.decoders().front();
  }();
  return decoder;
}

// Pictures beyond this are made and decoded but not read back whole: the
// decoder leaves most of such a picture untouched, and reading it would only
// make the pages real.
constexpr std::size_t kReadBackLimit = std::size_t{4} << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::vector<std::uint8_t> bytes(data, data + size);
  std::FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
  if (file == nullptr) return 0;
  const PictureDecoder* decoder = TgaDecoder();
  DecodeState state;
  state.file = file;
  state.file_length = size;
  auto outcome = pagebits::readers::RunDecoderRecord(*decoder, state);
  if (outcome.picture && outcome.picture->byte_size() <= kReadBackLimit) {
    pagebits::fuzz::TouchPicture(*outcome.picture);
  }
  std::fclose(file);
  return 0;
}
