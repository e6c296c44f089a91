// What the picture steps of a conversion come to, and the one thing the
// encoders read: W x H pixels of one kind (pixel_kind.h), rows from the top,
// each row from the left. A mono pixel is lit (1: white in the preview, a set
// bit in the output) or unlit (0); the sketches, previews and views read mono
// bitmaps only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "picture/pixel_kind.h"

namespace pagebits::picture {

// The largest display side any option may ask for.
inline constexpr int kMaxDisplaySide = 1024;

class Bitmap {
 public:
  Bitmap() = default;
  // Every sample 0 (mono: unlit). Sides are not checked here: callers keep them in 1..kMaxDisplaySide.
  Bitmap(int width, int height, PixelKind kind = PixelKind::kMono)
      : width_(width),
        height_(height),
        kind_(kind),
        channels_(LevelsOf(kind) ? LevelsOf(kind)->channels : 1),
        pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                static_cast<std::size_t>(channels_)) {}

  int width() const { return width_; }
  int height() const { return height_; }
  PixelKind kind() const { return kind_; }
  int channels() const { return channels_; }
  bool empty() const { return pixels_.empty(); }

  // A mono bitmap's pixel.
  bool Lit(int x, int y) const { return pixels_[Index(x, y)] != 0; }
  void Set(int x, int y, bool lit) { pixels_[Index(x, y)] = lit ? 1 : 0; }

  // width * height * channels samples, each a level of its channel: the
  // channels of a pixel together, pixel after pixel, row after row from the
  // top. Mono: width * height bytes of 0 or 1.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  std::vector<std::uint8_t>& pixels() { return pixels_; }

  bool operator==(const Bitmap&) const = default;

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
  }

  int width_ = 0;
  int height_ = 0;
  PixelKind kind_ = PixelKind::kMono;
  int channels_ = 1;
  std::vector<std::uint8_t> pixels_;
};

// One picture of an output: its bitmap and, for a frame of an animation, how
// long it shows (0: the file gave no delay).
struct Frame {
  Bitmap bitmap;
  int delay_ms = 0;
};

}  // namespace pagebits::picture
