// What the fuzz targets share: reading every byte of a picture (so a wild
// write or a byte left undefined shows under the sanitizers), and extra
// coverage counters for the structure of inputs that an uninstrumented
// library reads.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <span>
#include <string>

#include "picture/picture.h"
#include "readers/decoder_registry.h"
#include "readers/picture_decoder.h"
#include "readers/rows_reader.h"

namespace pagebits::fuzz {

// Where the sums go, so that the compiler cannot drop the reads.
inline volatile std::uint32_t touched_sum;

// Sums every byte of every row.
inline std::uint32_t TouchPicture(const picture::Picture& picture) {
  std::uint32_t sum = 0;
  for (int y = 0; y < picture.height(); ++y) {
    const std::uint8_t* row = picture.Row(y);
    for (int i = 0; i < picture.pitch(); ++i) sum += row[i];
  }
  touched_sum = sum;
  return sum;
}

// Extra coverage: kCounterKinds kinds of structure, each with kValuesPerKind
// values. A counter only records that its value was seen, never how often,
// and each kind's caller sorts what it saw into a few buckets first. So the
// counters can add at most one feature per (kind, bucket): a new corpus entry
// then means a new way through the reader, not one more byte that differs.
inline constexpr std::uint32_t kCounterKinds = 16;
inline constexpr std::uint32_t kValuesPerKind = 1024;
// libFuzzer reads these like its own coverage counters.
__attribute__((used, section("__libfuzzer_extra_counters"))) inline std::uint8_t
    extra_counters[kCounterKinds * kValuesPerKind];

// Marks that an input showed bucket `value` of one `kind` of structure; a
// value beyond the kind's range marks its last bucket.
inline void Mark(std::uint32_t kind, std::uint32_t value) {
  extra_counters[(kind % kCounterKinds) * kValuesPerKind + std::min(value, kValuesPerKind - 1)] = 1;
}

// `value` when it is below `limit`, else `limit`: one bucket for every large value.
constexpr std::uint32_t CapValue(std::uint32_t value, std::uint32_t limit) { return std::min(value, limit); }

// The bucket of a picture's bits per pixel: the usual depths one each, the rest one.
inline std::uint32_t DepthBucket(int depth) {
  constexpr int kDepths[] = {1, 2, 4, 8, 16, 24, 32, 48, 64};
  const auto* found = std::find(std::begin(kDepths), std::end(kDepths), depth);
  return static_cast<std::uint32_t>(found - std::begin(kDepths));
}

// The kinds RunDecoderRecord marks; a target numbers its own below them.
inline constexpr std::uint32_t kProblemKind = kCounterKinds - 3;
inline constexpr std::uint32_t kAcceptedKind = kCounterKinds - 2;
inline constexpr std::uint32_t kSourceDepthKind = kCounterKinds - 1;

// Larger pictures are checked (header, limits, the library's set-up) but not
// decoded: decoding them only costs time, on the same code.
inline constexpr std::uint64_t kDecodeLimit = std::uint64_t{1} << 22;

// Runs a decoder record over `file` of `length` bytes as a load does: Check
// at its start, then, when it accepts a picture of at most kDecodeLimit
// pixels, the registry's DecodeAccepted (picture, Decode, Release); larger
// ones are only released. Marks Check's outcome, the source depth and the
// problem and warnings, and hands the picture and Decode's result to `decoded`.
template <typename Decoded>
void RunDecoderRecord(const readers::PictureDecoder& decoder, const std::string& path, std::FILE* file,
                      std::uint64_t length, Decoded decoded) {
  readers::DecodeState state;
  state.path = path;
  state.file = file;
  state.file_length = length;
  const int accepted = decoder.Check(state);
  Mark(kAcceptedKind, CapValue(static_cast<std::uint32_t>(accepted), 2));
  if (accepted != 0) {
    Mark(kSourceDepthKind, DepthBucket(state.source_depth));
    const std::uint64_t pixels = static_cast<std::uint64_t>(state.width) * static_cast<std::uint64_t>(state.height);
    if (pixels <= kDecodeLimit) {
      int result = -1;
      auto picture = readers::DecodeAccepted(decoder, state, &result);
      if (picture) decoded(*picture, result);
    } else {
      decoder.Release(state);
    }
  }
  Mark(kProblemKind, CapValue(static_cast<std::uint32_t>(state.problem) * 16 +
                                  static_cast<std::uint32_t>(state.warnings.size()), 255));
}

// Runs a reader of ours on the bytes from memory and through a FILE over the
// same bytes, reads every byte of what each made, and stops the run when the
// two ways in disagree.
inline void ReadBothWays(const std::uint8_t* data, std::size_t size, readers::RowsReader read) {
  const auto span = readers::ReadWholePicture(read, std::span<const std::uint8_t>(data, size));
  if ((span.picture != nullptr) != span.status.ok()) __builtin_trap();
  if (span.picture) TouchPicture(*span.picture);

  if (size == 0) return;
  std::FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  if (file == nullptr) return;
  const auto from_file = readers::ReadWholePicture(read, file, std::nullopt);
  std::fclose(file);
  if (from_file.picture) TouchPicture(*from_file.picture);

  if (span.status.problem != from_file.status.problem) __builtin_trap();
  if ((span.picture == nullptr) != (from_file.picture == nullptr)) __builtin_trap();
  if (span.picture && (span.source_depth != from_file.source_depth ||
                       span.picture->byte_size() != from_file.picture->byte_size() ||
                       std::memcmp(span.picture->bits(), from_file.picture->bits(), span.picture->byte_size()) != 0))
    __builtin_trap();
}

}  // namespace pagebits::fuzz
