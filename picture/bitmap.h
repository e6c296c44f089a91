// What the picture steps of a conversion come to, and the one thing the
// encoders read: W x H pixels, each lit (1: white in the preview, a set bit
// in the output) or unlit (0), rows from the top, each row from the left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pagebits::picture {

// The largest display side any option may ask for.
inline constexpr int kMaxDisplaySide = 1024;

class Bitmap {
 public:
  Bitmap() = default;
  // Every pixel unlit. Sides are not checked here: callers keep them in 1..kMaxDisplaySide.
  Bitmap(int width, int height)
      : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return pixels_.empty(); }

  bool Lit(int x, int y) const { return pixels_[Index(x, y)] != 0; }
  void Set(int x, int y, bool lit) { pixels_[Index(x, y)] = lit ? 1 : 0; }

  // width * height bytes of 0 or 1, row after row from the top.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  std::vector<std::uint8_t>& pixels() { return pixels_; }

  bool operator==(const Bitmap&) const = default;

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
  }

  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

// One picture of an output: its bitmap and, for a frame of an animation, how
// long it shows (0: the file gave no delay).
struct Frame {
  Bitmap bitmap;
  int delay_ms = 0;
};

}  // namespace pagebits::picture
