// Swapping lit and unlit: for a picture drawn dark on light.
#pragma once

#include "picture/bitmap.h"

namespace pagebits::core {

// Every pixel's lit/unlit swapped.
inline void InvertBitmap(Bitmap& bitmap) {
  for (auto& pixel : bitmap.pixels()) pixel = pixel != 0 ? 0 : 1;
}

}  // namespace pagebits::core
