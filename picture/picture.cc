/*
 * Makes and copies pictures and works out the memory they take. Picture::Create does all the
 * checking and allocating; NewPicture and CopyPicture go through it and hand on its nullptr.
 */
#include "picture/picture.h"

#include <cstring>

#include "platform/checked_size.h"

namespace pagebits::picture {

int PicturePitch(int width, int bits_per_pixel) {
  if (bits_per_pixel == 32) return 4 * width;
  // Rounds the 3 bytes a pixel up to a multiple of 4: width 5 has 15 bytes, and 18 / 4 = 4 gives a
  // pitch of 16.
  return ((3 * width + 3) / 4) * 4;
}

std::optional<std::uint64_t> PictureBytes(int width, int height, int depth) {
  if (width < 1 || height < 1) return std::nullopt;
  // The pitch of PicturePitch, counted in 64 bits for any side.
  const auto w = static_cast<std::uint64_t>(width);
  const std::uint64_t pitch = depth == 32 ? 4 * w : (3 * w + 3) / 4 * 4;
  return platform::CheckedMul64(pitch, static_cast<std::uint64_t>(height));
}

std::unique_ptr<Picture> Picture::Create(int width, int height, int bits_per_pixel) {
  // Checking the sides first also keeps the int arithmetic of PicturePitch in range.
  if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide) return nullptr;
  if (bits_per_pixel != 24 && bits_per_pixel != 32) return nullptr;
  const int pitch = PicturePitch(width, bits_per_pixel);
  auto size = platform::CheckedMul(static_cast<std::size_t>(pitch), static_cast<std::size_t>(height));
  if (!size) return nullptr;
  // calloc hands out zeroed pages lazily, which keeps large pictures cheap to make.
  auto* bits = static_cast<std::uint8_t*>(std::calloc(*size, 1));
  if (bits == nullptr) return nullptr;
  // The picture now owns the block and releases it with free, so it must come from the calloc
  // family.
  return std::unique_ptr<Picture>(new Picture(width, height, bits_per_pixel, pitch, bits));
}

std::unique_ptr<Picture> NewPicture(int width, int height, int depth) {
  return Picture::Create(width, height, depth > 24 ? 32 : 24);
}

bool HasAlpha(const Picture* picture) { return picture != nullptr && picture->bits_per_pixel() == 32; }

std::unique_ptr<Picture> CopyPicture(const Picture& source) {
  auto copy = Picture::Create(source.width(), source.height(), source.bits_per_pixel());
  // Equal width and depth give an equal pitch, so both byte sizes match.
  if (copy) std::memcpy(copy->bits(), source.bits(), source.byte_size());
  return copy;
}

}  // namespace pagebits::picture
