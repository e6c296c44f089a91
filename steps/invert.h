// Swapping lit and unlit: for a picture drawn dark on light.
#pragma once

#include "picture/bitmap.h"

namespace pagebits::steps {

// Every pixel's lit/unlit swapped.
inline void InvertBitmap(picture::Bitmap& bitmap) {
  for (auto& pixel : bitmap.pixels()) pixel = pixel != 0 ? 0 : 1;
}

}  // namespace pagebits::steps
