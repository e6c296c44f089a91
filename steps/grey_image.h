// The display-sized picture in grey levels (0 black .. 255 white), rows from
// the top, each row from the left: what thresholding and dithering read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "picture/picture.h"

namespace pagebits::steps {

struct GreyImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> levels;  // width * height

  GreyImage() = default;
  GreyImage(int w, int h)
      : width(w), height(h), levels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {}

  int At(int x, int y) const {
    return levels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
  std::uint8_t& At(int x, int y) {
    return levels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
  bool operator==(const GreyImage&) const = default;
};

// The grey level of every pixel: steps::GreyLevel of its colour bytes, alpha
// ignored.
GreyImage GreyImageOf(const picture::Picture& picture);

}  // namespace pagebits::steps
