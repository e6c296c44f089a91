// Feeds any bytes to the TIFF decoder record as a load would. libtiff maps
// the load's file as it reads it, so each input is first written to a file of
// this process's own (in $TMPDIR, else /tmp), which stays open for the record
// as the load's file. Every pixel of the result is read so that a wild write
// or a byte left undefined shows.
//
// libtiff is not instrumented, so the fuzzer's own coverage sees little of
// where an input leads inside it. Extra counters make up for part of that,
// each over a few buckets of what libtiff's code tells apart: the byte order
// and version, and in the first directory each tag libtiff knows (one bucket
// for all it does not), each field type, and the value of the fields that
// choose libtiff's code paths (compression, photometric interpretation,
// sample layout, orientation, ...) among the values that choose apart, and
// each outcome. An offset, a count or an unknown
// tag's number marks nothing new.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <span>
#include <string>

#include "fuzz/fuzz_support.h"
#include "picture/picture.h"
#include "platform/byte_cursor.h"
#include "readers/tiff_decoder.h"

namespace {

using pagebits::fuzz::CapValue;
using pagebits::fuzz::Mark;

// What the counters mark, one kind each (besides RunDecoderRecord's). A
// picture too large to decode still has its directories read by libtiff.
enum Kind : std::uint32_t {
  kVersion = 1,
  kTag,
  kType,
  kFieldValue,
  kFilled,
};

struct Reader {
  pagebits::platform::ByteCursor cursor;
  bool big_endian = false;
  bool ok = true;
  std::uint32_t U16() {
    std::uint8_t a = 0, b = 0;
    ok = ok && cursor.ReadU8(a) && cursor.ReadU8(b);
    return big_endian ? (std::uint32_t{a} << 8) | b : (std::uint32_t{b} << 8) | a;
  }
  std::uint32_t U32() {
    const std::uint32_t first = U16();
    const std::uint32_t second = U16();
    return big_endian ? (first << 16) | second : (second << 16) | first;
  }
};

// The tags of libtiff's own field table that a picture file may carry.
constexpr std::array<std::uint16_t, 86> kKnownTags = {
    254,   255,   256,   257,   258,   259,   262,   263,   264,   265,   266,   269,   270,   271,   272,
    273,   274,   277,   278,   279,   280,   281,   282,   283,   284,   285,   286,   287,   288,   289,
    290,   291,   292,   293,   296,   297,   301,   305,   306,   315,   316,   317,   318,   319,   320,
    321,   322,   323,   324,   325,   330,   332,   333,   334,   336,   337,   338,   339,   340,   341,
    347,   512,   513,   514,   515,   517,   518,   519,   520,   521,   529,   530,   531,   532,   700,
    32995, 32996, 32997, 32998, 33432, 33723, 34377, 34665, 34675, 34853, 37724};

// The tag's place in kKnownTags; past its end, one bucket for private tags and one for the rest.
std::uint32_t TagBucket(std::uint32_t tag) {
  const auto* found = std::find(kKnownTags.begin(), kKnownTags.end(), tag);
  if (found != kKnownTags.end()) return static_cast<std::uint32_t>(found - kKnownTags.begin());
  return kKnownTags.size() + (tag >= 32768 ? 1 : 0);
}

// A field whose value chooses one of libtiff's code paths, and the values
// that choose apart: each of those has a bucket, all others share one.
struct CodePathField {
  std::uint16_t tag;
  std::span<const std::uint16_t> values;
};

constexpr std::uint16_t kSampleBits[] = {1, 2, 4, 8, 16, 32, 64};
constexpr std::uint16_t kCompressions[] = {1,     2,     3,     4,     5,     6,     7,     8,     32766, 32771,
                                           32773, 32809, 32895, 32896, 32897, 32898, 32908, 32909, 32946, 32947,
                                           34661, 34676, 34677, 34712, 34887, 34925, 50000, 50001, 50002};
constexpr std::uint16_t kPhotometrics[] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 32803, 32844, 32845, 34892};
constexpr std::uint16_t kOneOrTwo[] = {1, 2};
constexpr std::uint16_t kOrientations[] = {1, 2, 3, 4, 5, 6, 7, 8};
constexpr std::uint16_t kSamplesPerPixel[] = {1, 2, 3, 4, 5};
constexpr std::uint16_t kPredictors[] = {1, 2, 3};
constexpr std::uint16_t kExtraSamples[] = {0, 1, 2};
constexpr std::uint16_t kSampleFormats[] = {1, 2, 3, 4, 5, 6};
constexpr std::uint16_t kSubsampling[] = {1, 2, 4};

constexpr CodePathField kCodePathFields[] = {
    {258, kSampleBits},   {259, kCompressions}, {262, kPhotometrics},    {266, kOneOrTwo},
    {274, kOrientations}, {277, kSamplesPerPixel}, {284, kOneOrTwo},     {317, kPredictors},
    {338, kExtraSamples}, {339, kSampleFormats},  {530, kSubsampling},
};

// The field's bucket (its place in kCodePathFields, times 32) plus the value's.
std::optional<std::uint32_t> FieldValueBucket(std::uint32_t tag, std::uint32_t value) {
  for (std::uint32_t f = 0; f < std::size(kCodePathFields); ++f) {
    const CodePathField& field = kCodePathFields[f];
    if (field.tag != tag) continue;
    const auto found = std::find(field.values.begin(), field.values.end(), value);
    return f * 32 + static_cast<std::uint32_t>(found - field.values.begin());
  }
  return std::nullopt;
}

void MarkStructure(std::span<const std::uint8_t> bytes) {
  Reader in{pagebits::platform::ByteCursor(bytes)};
  std::uint8_t order = 0;
  if (!in.cursor.ReadU8(order)) return;
  in.big_endian = order == 'M';
  in.cursor.Seek(2);
  const std::uint32_t version = in.U16();
  const std::uint32_t order_bucket = order == 'I' ? 0 : order == 'M' ? 1 : 2;
  Mark(kVersion, order_bucket * 3 + (version == 42 ? 0 : version == 43 ? 1 : 2));  // 43: BigTIFF
  const std::uint32_t directory = in.U32();
  if (!in.ok || !in.cursor.Seek(directory)) return;
  const std::uint32_t entries = in.U16();
  for (std::uint32_t i = 0; in.ok && i < entries && i < 64; ++i) {
    const std::uint32_t tag = in.U16();
    const std::uint32_t type = in.U16();
    in.U32();  // count
    std::uint32_t value = in.U32();
    if (type == 3) value = in.big_endian ? value >> 16 : value & 0xFFFF;  // a SHORT sits first
    if (!in.ok) return;
    const std::uint32_t tag_bucket = TagBucket(tag);
    Mark(kTag, tag_bucket);
    const std::uint32_t type_bucket = CapValue(type, 19);  // types 1 to 18 (BigTIFF's included)
    Mark(kType, type_bucket);
    if (const auto bucket = FieldValueBucket(tag, value)) Mark(kFieldValue, *bucket);
  }
}

// Made once and never destroyed, so that the clean-up at exit can still use it.
const std::string& InputPath() {
  static const std::string* path = [] {
    const char* folder = std::getenv("TMPDIR");
    auto* p = new std::string((folder != nullptr && *folder != '\0') ? folder : "/tmp");
    *p += "/pagebits-tiff-fuzz-" + std::to_string(static_cast<long>(getpid())) + ".tif";
    return p;
  }();
  static const bool cleaned_at_exit = std::atexit([] { std::remove(InputPath().c_str()); }) == 0;
  (void)cleaned_at_exit;
  return *path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MarkStructure(std::span<const std::uint8_t>(data, size));
  const std::string& path = InputPath();
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return 0;
  const bool written = std::fwrite(data, 1, size, out) == size;
  if (std::fclose(out) != 0 || !written) return 0;

  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return 0;
  pagebits::fuzz::RunDecoderRecord(pagebits::readers::TiffDecoder(), path, file, size,
                                   [](const pagebits::picture::Picture& picture, int) {
                                     // Black, partial or whole: which of the three the picture became.
                                     unsigned sum = 0;
                                     std::size_t nonzero = 0;
                                     for (std::size_t i = 0; i < picture.byte_size(); ++i) {
                                       sum += picture.bits()[i];
                                       nonzero += picture.bits()[i] != 0;
                                     }
                                     Mark(kFilled, nonzero == 0 ? 0 : nonzero == picture.byte_size() ? 2 : 1);
                                     volatile unsigned sink = sum;
                                     (void)sink;
                                   });
  std::fclose(file);
  return 0;
}
