// Feeds any bytes to the JPEG decoder record as a load would: Check on an
// open file at its start, the target picture of the accepted size, Decode,
// Release. Every pixel of the result is read so that a wild write or a byte
// left undefined shows.
//
// libjpeg is not instrumented, so the fuzzer's own coverage sees little of
// where an input leads inside it. Extra counters make up for part of that:
// one for each kind of marker, marker pair, frame layout (precision,
// components, sampling) and scan layout (components, spectral band,
// successive approximation) the input holds, and for each outcome.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "imaging/byte_cursor.h"
#include "imaging/jpeg_decoder.h"
#include "imaging/decoder_registry.h"
#include "imaging/picture.h"

namespace {

using pagebits::fuzz::Count;

// Larger pictures are checked (header, limits, libjpeg's set-up, and the
// whole input of a progressive file) but not decoded: decoding them only
// costs time, on the same code.
constexpr std::uint64_t kDecodeLimit = std::uint64_t{1} << 22;

std::uint32_t ReadU16BE(pagebits::imaging::ByteCursor& cursor, bool& ok) {
  std::uint8_t high = 0, low = 0;
  ok = ok && cursor.ReadU8(high) && cursor.ReadU8(low);
  return (std::uint32_t{high} << 8) | low;
}

// Counts the layout of the frame header or scan header whose length field
// starts at the cursor.
void CountSegment(std::uint8_t marker, pagebits::imaging::ByteCursor cursor) {
  bool ok = true;
  ReadU16BE(cursor, ok);  // length
  std::uint8_t b = 0;
  std::uint32_t layout = marker;
  if ((marker >= 0xC0 && marker <= 0xCF) && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
    std::uint8_t precision = 0, components = 0;
    ok = ok && cursor.ReadU8(precision);
    ReadU16BE(cursor, ok);
    ReadU16BE(cursor, ok);
    ok = ok && cursor.ReadU8(components);
    layout = layout * 31 + precision * 7 + components;
    for (int c = 0; ok && c < components && c < 4; ++c) {
      std::uint8_t id = 0, sampling = 0, table = 0;
      ok = cursor.ReadU8(id) && cursor.ReadU8(sampling) && cursor.ReadU8(table);
      layout = layout * 131 + sampling * 4 + (table & 3);
    }
    if (ok) Count(2, layout);
  } else if (marker == 0xDA) {
    std::uint8_t components = 0;
    ok = ok && cursor.ReadU8(components);
    for (int c = 0; ok && c < components && c < 4; ++c) ok = cursor.ReadU8(b) && cursor.ReadU8(b);
    std::uint8_t start = 0, end = 0, approximation = 0;
    ok = ok && cursor.ReadU8(start) && cursor.ReadU8(end) && cursor.ReadU8(approximation);
    if (ok) Count(3, ((components * 64u + start) * 64u + end) * 256u + approximation);
  }
}

void CountStructure(const std::vector<std::uint8_t>& bytes) {
  pagebits::imaging::ByteCursor cursor(bytes);
  std::uint8_t previous = 0, byte = 0;
  bool after_ff = false;
  while (cursor.ReadU8(byte)) {
    if (after_ff && byte != 0x00 && byte != 0xFF) {
      Count(1, byte);
      Count(4, previous * 256u + byte);
      CountSegment(byte, cursor);
      previous = byte;
    }
    after_ff = byte == 0xFF;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::vector<std::uint8_t> bytes(data, data + size);
  CountStructure(bytes);
  std::FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
  if (file == nullptr) return 0;
  const pagebits::imaging::PictureDecoder& decoder = pagebits::imaging::JpegDecoder();
  pagebits::imaging::DecodeState state;
  state.path = "fuzz.jpg";
  state.file = file;
  state.file_length = size;
  const int accepted = decoder.Check(state);
  Count(5, static_cast<std::uint32_t>(accepted));
  if (accepted != 0) {
    Count(6, static_cast<std::uint32_t>(state.source_depth));
    const std::uint64_t pixels = static_cast<std::uint64_t>(state.width) * static_cast<std::uint64_t>(state.height);
    if (pixels <= kDecodeLimit) {
      int decoded = -1;
      auto picture = pagebits::imaging::DecodeAccepted(decoder, state, &decoded);
      Count(7, static_cast<std::uint32_t>(decoded));
      if (picture) pagebits::fuzz::TouchPicture(*picture);
    } else {
      decoder.Release(state);
    }
  }
  Count(8, static_cast<std::uint32_t>(state.problem) * 16 + static_cast<std::uint32_t>(state.warnings.size()));
  std::fclose(file);
  return 0;
}
