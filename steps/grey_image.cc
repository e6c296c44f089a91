/*
 * Reduces a picture to one grey byte per pixel in a single pass, reading each pixel's bytes as
 * blue, green, red and stepping by whole pixels over any fourth byte.
 */
#include "steps/grey_image.h"

#include <cstddef>

#include "steps/monochrome.h"

namespace pagebits::steps {

GreyImage GreyImageOf(const picture::Picture& picture) {
  GreyImage grey(picture.width(), picture.height());
  const auto bpp = static_cast<std::size_t>(picture.bytes_per_pixel());
  std::uint8_t* out = grey.levels.data();
  for (int y = 0; y < picture.height(); ++y) {
    const std::uint8_t* p = picture.Row(y);
    for (int x = 0; x < picture.width(); ++x, p += bpp) {
      *out++ = static_cast<std::uint8_t>(GreyLevel(p[2], p[1], p[0]));
    }
  }
  return grey;
}

}  // namespace pagebits::steps
