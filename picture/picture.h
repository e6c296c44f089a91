// A picture is a bottom-up bitmap of 24 bits (blue, green, red) or 32 bits
// (blue, green, red, straight alpha) per pixel that owns its pixel memory.
// Rows are padded to a multiple of 4 bytes; the first row in memory is the
// bottom row of the picture, and pixel (0, 0) is its top-left corner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

namespace pagebits::picture {

// The slot record holds sizes in signed 16 bits (see ImageSlot), so no picture
// is larger; the limit is part of which files load and stays.
inline constexpr int kMaxPictureSide = 32767;

// Bytes from one row to the next: 24 bits ((3w + 3) / 4) * 4, 32 bits 4w.
int PicturePitch(int width, int bits_per_pixel);

// The memory of a picture of width x height (sides of at least 1) and depth
// 24 or 32 (8, grey rows, makes a 24-bit picture), nullopt beyond counting.
std::optional<std::uint64_t> PictureBytes(int width, int height, int depth);

// Where row y (0 = top) of a bottom-up picture of `height` rows, `pitch`
// bytes apart, starts in its memory: every bottom-up row address is this one.
constexpr std::size_t BottomUpRowOffset(int height, int pitch, int y) {
  return static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(pitch);
}

class Picture {
 public:
  // A new picture with every byte 0, or nullptr when a side is not in
  // 1..kMaxPictureSide, the depth is neither 24 nor 32, or memory cannot be had.
  static std::unique_ptr<Picture> Create(int width, int height, int bits_per_pixel);

  int width() const { return width_; }
  int height() const { return height_; }
  int bits_per_pixel() const { return bits_per_pixel_; }
  int bytes_per_pixel() const { return bits_per_pixel_ / 8; }
  int pitch() const { return pitch_; }
  std::size_t byte_size() const { return static_cast<std::size_t>(pitch_) * height_; }

  std::uint8_t* bits() { return bits_.get(); }
  const std::uint8_t* bits() const { return bits_.get(); }
  // Row `y` of the picture, counted from the top (0) as the rest of the system counts.
  std::uint8_t* Row(int y) { return bits_.get() + BottomUpRowOffset(height_, pitch_, y); }
  const std::uint8_t* Row(int y) const { return bits_.get() + BottomUpRowOffset(height_, pitch_, y); }
  // Row `r` in memory order (0 is the bottom row of the picture).
  std::uint8_t* MemoryRow(int r) { return bits_.get() + static_cast<std::size_t>(r) * pitch_; }
  const std::uint8_t* MemoryRow(int r) const { return bits_.get() + static_cast<std::size_t>(r) * pitch_; }

 private:
  struct FreeBits {
    void operator()(std::uint8_t* p) const { std::free(p); }
  };
  Picture(int width, int height, int bits_per_pixel, int pitch, std::uint8_t* bits)
      : width_(width), height_(height), bits_per_pixel_(bits_per_pixel), pitch_(pitch), bits_(bits) {}

  int width_;
  int height_;
  int bits_per_pixel_;
  int pitch_;
  std::unique_ptr<std::uint8_t, FreeBits> bits_;
};

// A new black picture of max(depth, 24) bits; nullptr for a side of 0 (see Picture::Create).
std::unique_ptr<Picture> NewPicture(int width, int height, int depth);

// Alpha blending is always available here, so every 32-bit picture has alpha.
bool HasAlpha(const Picture* picture);

// An exact copy of `source` (every byte, alpha included), or nullptr.
std::unique_ptr<Picture> CopyPicture(const Picture& source);

}  // namespace pagebits::picture
