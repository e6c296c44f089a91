// Feeds any bytes to the PNG decoder through DecodePngBytes, which runs the
// decoder record's Check, Decode and Release over the bytes as an open file.
// Every pixel of the result is read so that a wild write or read shows.
//
// libpng refuses a chunk whose checksum is wrong, so plain byte mutations
// would almost never get past it. The fuzzer's mutator therefore puts the
// right CRC behind every whole chunk after most mutations, and leaves the
// checksums as they are after the others.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/fuzz_support.h"
#include "picture/picture.h"
#include "readers/png_decoder.h"

namespace {

// Pictures beyond this are made and decoded but not read back whole: a small
// input fills little of such a picture, and reading it would only make the
// pages real.
constexpr std::size_t kReadBackLimit = std::size_t{4} << 20;
constexpr std::size_t kSignatureBytes = 8;

std::uint32_t ReadU32BE(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

void FixChunkChecksums(std::uint8_t* data, std::size_t size) {
  std::size_t at = kSignatureBytes;
  while (at + 12 <= size) {
    const std::size_t length = ReadU32BE(data + at);
    if (length > size - at - 12) return;
    const auto crc = static_cast<std::uint32_t>(crc32(0, data + at + 4, static_cast<uInt>(length + 4)));
    std::uint8_t* out = data + at + 8 + length;
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    at += 12 + length;
  }
}

}  // namespace

// libFuzzer supplies it; the corpus replay never mutates and links without it.
extern "C" __attribute__((weak)) std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size,
                                                              std::size_t max_size);

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t max_size,
                                               unsigned int seed) {
  size = LLVMFuzzerMutate(data, size, max_size);
  if (seed % 8 != 0) FixChunkChecksums(data, size);
  return size;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  int source_depth = 0;
  auto picture = pagebits::readers::DecodePngBytes(std::span<const std::uint8_t>(data, size), source_depth);
  if (picture && picture->byte_size() <= kReadBackLimit) {
    pagebits::fuzz::TouchPicture(*picture);
  }
  return 0;
}
