// Feeds any bytes to the JPEG decoder record as a load would: Check on an
// open file at its start, the target picture of the accepted size, Decode,
// Release. Every pixel of the result is read so that a wild write or a byte
// left undefined shows.
//
// libjpeg is not instrumented, so the fuzzer's own coverage sees little of
// where an input leads inside it. Extra counters make up for part of that,
// each over a few buckets of what libjpeg's code tells apart: the kinds of
// marker, which group of markers follows which, the frame (process, precision,
// components), its sampling (the largest factors, the upsamplers needed), the
// scans (sequential, or which progressive pass), how many scans there are, and
// each outcome. Bytes that only differ in value (a length, a
// table, entropy-coded data) mark nothing new.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "picture/picture.h"
#include "platform/byte_cursor.h"
#include "readers/jpeg_decoder.h"

namespace {

using pagebits::fuzz::CapValue;
using pagebits::fuzz::Mark;

// What the counters mark, one kind each (besides RunDecoderRecord's). A
// picture too large to decode still has its header and, when progressive,
// its whole input read by libjpeg's set-up.
enum Kind : std::uint32_t {
  kMarker = 1,
  kFrame,
  kScan,
  kMarkerPair,
  kDecoded,
  kSampling,
  kScanCount,
  kLargestSampling,
};

std::uint32_t ReadU16BE(pagebits::platform::ByteCursor& cursor, bool& ok) {
  std::uint8_t high = 0, low = 0;
  ok = ok && cursor.ReadU8(high) && cursor.ReadU8(low);
  return (std::uint32_t{high} << 8) | low;
}

bool IsFrameMarker(std::uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The kinds of marker libjpeg's marker reader handles apart (fewer than 32).
std::uint32_t MarkerKind(std::uint8_t marker) {
  if (IsFrameMarker(marker)) return marker <= 0xC3 ? marker - 0xC0u : 4;  // baseline .. lossless; the rest
  if (marker >= 0xD0 && marker <= 0xD7) return 5;                         // restart
  switch (marker) {
    case 0xC4: return 6;   // Huffman tables
    case 0xCC: return 7;   // arithmetic conditioning
    case 0xD8: return 8;   // start of image
    case 0xD9: return 9;   // end of image
    case 0xDA: return 10;  // start of scan
    case 0xDB: return 11;  // quantisation tables
    case 0xDC: return 12;  // number of lines
    case 0xDD: return 13;  // restart interval
    case 0xE0: return 14;  // JFIF
    case 0xEE: return 15;  // Adobe
    case 0xFE: return 16;  // comment
    default: return marker >= 0xE1 && marker <= 0xEF ? 17 : 18;
  }
}

// Eight groups of marker kinds, for the order in which they come.
std::uint32_t MarkerGroup(std::uint32_t kind) {
  if (kind <= 4) return 0;                                          // frame
  if (kind == 6 || kind == 7 || (kind >= 11 && kind <= 13)) return 1;  // tables, number of lines, interval
  if (kind == 10) return 2;                                         // scan
  if (kind == 5) return 3;                                          // restart
  if (kind >= 14 && kind <= 17) return 4;                           // application data, comment
  if (kind == 8) return 5;
  if (kind == 9) return 6;
  return 7;
}

// 0 for 0 or more than 4 (which libjpeg refuses), else the count.
std::uint32_t ComponentBucket(std::uint32_t components) { return components <= 4 ? components : 0; }

// One bucket for each (h, v) sampling factor pair of 1 to 4, 0 for any other.
std::uint32_t SamplingBucket(std::uint32_t h, std::uint32_t v) {
  return h >= 1 && h <= 4 && v >= 1 && v <= 4 ? (h - 1) * 4 + v : 0;
}

// How a component's sampling stands to the largest: what picks libjpeg's upsampler.
std::uint32_t UpsamplingBucket(std::uint32_t h, std::uint32_t v, std::uint32_t max_h, std::uint32_t max_v) {
  if (h == 0 || v == 0 || max_h % h != 0 || max_v % v != 0) return 4;
  const std::uint32_t across = max_h / h, down = max_v / v;
  if (across == 1 && down == 1) return 0;
  if (across == 2 && down == 1) return 1;
  if (across == 2 && down == 2) return 2;
  return 3;
}

void MarkFrame(std::uint8_t marker, pagebits::platform::ByteCursor cursor) {
  bool ok = true;
  std::uint8_t precision = 0, components = 0;
  ok = ok && cursor.ReadU8(precision);
  ReadU16BE(cursor, ok);  // height
  ReadU16BE(cursor, ok);  // width
  ok = ok && cursor.ReadU8(components);
  if (!ok) return;
  const std::uint32_t precision_bucket = precision == 8 ? 1 : precision == 12 ? 2 : 0;
  Mark(kFrame, (MarkerKind(marker) * 3 + precision_bucket) * 5 + ComponentBucket(components));

  std::uint32_t h[4] = {}, v[4] = {};
  const int listed = components < 4 ? components : 4;
  std::uint32_t max_h = 0, max_v = 0;
  for (int c = 0; c < listed; ++c) {
    std::uint8_t id = 0, sampling = 0, table = 0;
    if (!(cursor.ReadU8(id) && cursor.ReadU8(sampling) && cursor.ReadU8(table))) return;
    h[c] = sampling >> 4;
    v[c] = sampling & 15u;
    max_h = std::max(max_h, h[c]);
    max_v = std::max(max_v, v[c]);
  }
  std::uint32_t upsamplers = 0;  // the set of upsampling buckets the components need
  for (int c = 0; c < listed; ++c) upsamplers |= 1u << UpsamplingBucket(h[c], v[c], max_h, max_v);
  Mark(kSampling, upsamplers);
  Mark(kLargestSampling, SamplingBucket(max_h, max_v));
}

// Sequential, one of the four progressive passes, or a layout libjpeg refuses.
std::uint32_t ScanBucket(std::uint32_t start, std::uint32_t end, std::uint32_t approximation) {
  const std::uint32_t high = approximation >> 4;
  if (start == 0 && end == 63 && approximation == 0) return 0;
  if (start == 0 && end == 0) return high == 0 ? 1 : 2;
  if (start > 0 && start <= end && end <= 63) return high == 0 ? 3 : 4;
  return 5;
}

void MarkScan(pagebits::platform::ByteCursor cursor) {
  bool ok = true;
  std::uint8_t components = 0, b = 0;
  ok = ok && cursor.ReadU8(components);
  for (int c = 0; ok && c < components && c < 4; ++c) ok = cursor.ReadU8(b) && cursor.ReadU8(b);
  std::uint8_t start = 0, end = 0, approximation = 0;
  ok = ok && cursor.ReadU8(start) && cursor.ReadU8(end) && cursor.ReadU8(approximation);
  if (ok) Mark(kScan, ComponentBucket(components) * 6 + ScanBucket(start, end, approximation));
}

void MarkStructure(const std::vector<std::uint8_t>& bytes) {
  pagebits::platform::ByteCursor cursor(bytes);
  std::uint32_t previous = MarkerGroup(MarkerKind(0));
  std::uint32_t scans = 0;
  std::uint8_t byte = 0;
  bool after_ff = false;
  while (cursor.ReadU8(byte)) {
    if (after_ff && byte != 0x00 && byte != 0xFF) {
      const std::uint32_t kind = MarkerKind(byte);
      Mark(kMarker, kind);
      Mark(kMarkerPair, previous * 8 + MarkerGroup(kind));
      previous = MarkerGroup(kind);
      // The segment's layout follows its 16-bit length.
      pagebits::platform::ByteCursor segment = cursor;
      bool ok = true;
      ReadU16BE(segment, ok);
      if (ok && IsFrameMarker(byte)) MarkFrame(byte, segment);
      if (ok && byte == 0xDA) {
        MarkScan(segment);
        ++scans;
      }
    }
    after_ff = byte == 0xFF;
  }
  Mark(kScanCount, CapValue(scans, 16));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::vector<std::uint8_t> bytes(data, data + size);
  MarkStructure(bytes);
  std::FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
  if (file == nullptr) return 0;
  pagebits::fuzz::RunDecoderRecord(pagebits::readers::JpegDecoder(), "fuzz.jpg", file, size,
                                   [](const pagebits::picture::Picture& picture, int result) {
                                     Mark(kDecoded, CapValue(static_cast<std::uint32_t>(result), 2));
                                     pagebits::fuzz::TouchPicture(picture);
                                   });
  std::fclose(file);
  return 0;
}
