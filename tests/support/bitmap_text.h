// Bitmaps as text in test failures: one line a row, '#' lit, '.' unlit.
#pragma once

#include <ostream>

#include "core/bitmap.h"

namespace pagebits::core {

inline void PrintTo(const Bitmap& bitmap, std::ostream* out) {
  *out << bitmap.width() << "x" << bitmap.height();
  for (int y = 0; y < bitmap.height(); ++y) {
    *out << "\n";
    for (int x = 0; x < bitmap.width(); ++x) *out << (bitmap.Lit(x, y) ? '#' : '.');
  }
}

}  // namespace pagebits::core
