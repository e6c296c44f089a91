// What one pixel of a converted picture holds: its kind, and for each kind
// how many channels a pixel has and how many levels each channel takes. A
// conversion makes pictures of the kind its options choose, and the encoders
// pack them by that kind. Mono is one channel of two levels: 1 lit, 0 unlit.
// A new kind is a value here with its levels, a step in the conversion that
// makes it, and its packing and the formats that hold it in output/.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace pagebits::picture {

enum class PixelKind { kMono };

inline constexpr int kMaxPixelChannels = 3;

struct PixelLevels {
  int channels = 1;
  // The levels of each channel (a sample is 0..levels - 1), 0 past `channels`.
  std::array<int, kMaxPixelChannels> levels{};
};

// Nothing for a value that names no kind.
constexpr std::optional<PixelLevels> LevelsOf(PixelKind kind) {
  switch (kind) {
    case PixelKind::kMono:
      return PixelLevels{1, {2, 0, 0}};
  }
  return std::nullopt;
}

// "mono"; "unknown" for a value that names no kind.
constexpr std::string_view PixelKindName(PixelKind kind) {
  switch (kind) {
    case PixelKind::kMono:
      return "mono";
  }
  return "unknown";
}

}  // namespace pagebits::picture
