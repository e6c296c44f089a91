// How much picture a file may declare for the data it holds.
//
// A header can declare up to 32767 x 32767 pixels whatever follows it, and
// the picture of the declared size is made (and later resampled) before the
// data are decoded. So each decoder holds the declared size against the most
// pixels its file could yield. Any picture up to kUnfilledPixelAllowance
// pixels is accepted however little data it has, so that short and cut-off
// files of ordinary size still load with the rest black; a larger one must be
// one that its data could fill.
#pragma once

#include <cstdint>

namespace pagebits::picture {

inline constexpr std::uint64_t kUnfilledPixelAllowance = std::uint64_t{1} << 22;  // 2048 x 2048

// True when a picture of `declared` pixels is worth making for data that can
// yield at most `fillable` pixels.
constexpr bool DataCanFillPicture(std::uint64_t declared, std::uint64_t fillable) {
  return declared <= kUnfilledPixelAllowance || declared <= fillable;
}

// The same for a file of `file_length` bytes of which each can yield at most
// `pixels_per_byte` pixels.
constexpr bool FileCanFillPicture(std::uint64_t declared, std::uint64_t file_length, std::uint64_t pixels_per_byte) {
  std::uint64_t fillable = 0;
  return __builtin_mul_overflow(file_length, pixels_per_byte, &fillable) || DataCanFillPicture(declared, fillable);
}

}  // namespace pagebits::picture
