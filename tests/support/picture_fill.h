// Small helpers to make pictures and fill slots in tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>

#include "picture/image_store.h"
#include "picture/picture.h"

namespace pagebits::testing {

struct Bgra {
  int b, g, r, a;
};

// A picture whose pixel (x, y) (top-left origin) gets colour(x, y).
inline std::unique_ptr<picture::Picture> MakePicture(int width, int height, int depth,
                                                     const std::function<Bgra(int, int)>& colour) {
  auto picture = picture::Picture::Create(width, height, depth);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = picture->Row(y);
    for (int x = 0; x < width; ++x) {
      const Bgra c = colour(x, y);
      std::uint8_t* p = row + x * picture->bytes_per_pixel();
      p[0] = static_cast<std::uint8_t>(c.b);
      p[1] = static_cast<std::uint8_t>(c.g);
      p[2] = static_cast<std::uint8_t>(c.r);
      if (depth == 32) p[3] = static_cast<std::uint8_t>(c.a);
    }
  }
  return picture;
}

// A picture of random bytes, padding included, from a fixed seed.
inline std::unique_ptr<picture::Picture> NoisePicture(int width, int height, int depth, unsigned seed) {
  auto picture = picture::Picture::Create(width, height, depth);
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  for (std::size_t i = 0; i < picture->byte_size(); ++i) picture->bits()[i] = static_cast<std::uint8_t>(byte(random));
  return picture;
}

inline Bgra PixelAt(const picture::Picture& picture, int x, int y) {
  const std::uint8_t* p = picture.Row(y) + x * picture.bytes_per_pixel();
  return {p[0], p[1], p[2], picture.bits_per_pixel() == 32 ? p[3] : 255};
}

}  // namespace pagebits::testing
