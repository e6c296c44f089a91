// Feeds any bytes to the TIFF decoder record as a load would. libtiff opens
// the file by its path, so each input is first written to a file of this
// process's own (in $TMPDIR, else /tmp), which also stays open for the record
// as the load's file. Every pixel of the result is read so that a wild write
// or a byte left undefined shows.
//
// libtiff is not instrumented, so the fuzzer's own coverage sees little of
// where an input leads inside it. Extra counters make up for part of that:
// one for each tag, tag and type, and value of the fields that choose
// libtiff's code paths (compression, photometric interpretation, sample
// layout, orientation, ...) in the first directory, and for each outcome.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "fuzz/fuzz_support.h"
#include "imaging/byte_cursor.h"
#include "imaging/decoder_registry.h"
#include "imaging/picture.h"
#include "imaging/tiff_decoder.h"

namespace {

using pagebits::fuzz::Count;

// Larger pictures are checked (libtiff's directory reading and the limits)
// but not decoded: decoding them only costs time, on the same code.
constexpr std::uint64_t kDecodeLimit = std::uint64_t{1} << 22;

struct Reader {
  pagebits::imaging::ByteCursor cursor;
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

bool ChoosesCodePath(std::uint32_t tag) {
  switch (tag) {
    case 258: case 259: case 262: case 266: case 274: case 277: case 284:
    case 317: case 338: case 339: case 530: case 532:
      return true;
    default:
      return false;
  }
}

void CountStructure(std::span<const std::uint8_t> bytes) {
  Reader in{pagebits::imaging::ByteCursor(bytes)};
  std::uint8_t order = 0;
  if (!in.cursor.ReadU8(order)) return;
  in.big_endian = order == 'M';
  in.cursor.Seek(2);
  Count(1, in.U16());  // 42, or 43 for BigTIFF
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
    Count(2, tag);
    Count(3, tag * 16 + (type & 15));
    if (ChoosesCodePath(tag)) Count(4, tag * 65536 + (value & 0xFFFF));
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
  CountStructure(std::span<const std::uint8_t>(data, size));
  const std::string& path = InputPath();
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return 0;
  const bool written = std::fwrite(data, 1, size, out) == size;
  if (std::fclose(out) != 0 || !written) return 0;

  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return 0;
  const pagebits::imaging::PictureDecoder& decoder = pagebits::imaging::TiffDecoder();
  pagebits::imaging::DecodeState state;
  state.path = path;
  state.file = file;
  state.file_length = size;
  const int accepted = decoder.Check(state);
  Count(5, static_cast<std::uint32_t>(accepted));
  if (accepted != 0) {
    Count(6, static_cast<std::uint32_t>(state.source_depth));
    const std::uint64_t pixels = static_cast<std::uint64_t>(state.width) * static_cast<std::uint64_t>(state.height);
    if (pixels <= kDecodeLimit) {
      auto picture = pagebits::imaging::DecodeAccepted(decoder, state);
      if (picture) {
        // Black, partial or whole: which of the three the picture became.
        unsigned sum = 0;
        std::size_t nonzero = 0;
        for (std::size_t i = 0; i < picture->byte_size(); ++i) {
          sum += picture->bits()[i];
          nonzero += picture->bits()[i] != 0;
        }
        Count(7, nonzero == 0 ? 0 : nonzero == picture->byte_size() ? 2 : 1);
        volatile unsigned sink = sum;
        (void)sink;
      }
    } else {
      decoder.Release(state);
    }
  }
  Count(8, static_cast<std::uint32_t>(state.problem) * 16 + static_cast<std::uint32_t>(state.warnings.size()));
  std::fclose(file);
  return 0;
}
