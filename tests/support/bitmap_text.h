// Bitmaps as text in test failures: one line a row, '#' lit, '.' unlit.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "picture/bitmap.h"

namespace pagebits::picture {

inline void PrintTo(const Bitmap& bitmap, std::ostream* out) {
  *out << bitmap.width() << "x" << bitmap.height();
  for (int y = 0; y < bitmap.height(); ++y) {
    *out << "\n";
    for (int x = 0; x < bitmap.width(); ++x) *out << (bitmap.Lit(x, y) ? '#' : '.');
  }
}

// The rows of a bitmap, '#' lit and '.' unlit, for comparing with rows written out by hand.
inline std::vector<std::string> BitmapRows(const Bitmap& bitmap) {
  std::vector<std::string> rows;
  for (int y = 0; y < bitmap.height(); ++y) {
    std::string row;
    for (int x = 0; x < bitmap.width(); ++x) row += bitmap.Lit(x, y) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

}  // namespace pagebits::picture
