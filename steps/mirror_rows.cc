#include "steps/mirror_rows.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace pagebits::steps {

namespace {

// A half turn reverses both the rows and each row; a mirror one of them.
bool ReversesPixels(Orientation o) { return (o.rotation == Rotation::k180) != (o.flip == Flip::kHorizontal); }
bool ReversesRows(Orientation o) { return (o.rotation == Rotation::k180) != (o.flip == Flip::kVertical); }

// The pixels of a row of `width` pixels of N bytes, in the opposite order,
// by way of `scratch` (as long as the row and 4 bytes more). A 3-byte pixel
// is moved as 4 bytes, the byte too many written over by the next pixel;
// the row's last pixel, which has no byte after it, is moved on its own.
template <std::size_t N>
void ReversePixels(std::uint8_t* row, int width, std::uint8_t* scratch) {
  const auto count = static_cast<std::size_t>(width);
  if constexpr (N == 1) {
    std::reverse_copy(row, row + count, scratch);
  } else if constexpr (N == 3) {
    std::memcpy(scratch, row + (count - 1) * N, N);
    for (std::size_t x = 1; x < count; ++x) std::memcpy(scratch + x * N, row + (count - 1 - x) * N, 4);
  } else {
    for (std::size_t x = 0; x < count; ++x) std::memcpy(scratch + x * N, row + (count - 1 - x) * N, N);
  }
  std::memcpy(row, scratch, count * N);
}

}  // namespace

bool TurnsRowsIntoRows(Orientation orientation) {
  return orientation.rotation == Rotation::k0 || orientation.rotation == Rotation::k180;
}

MirrorRows::MirrorRows(picture::RowSink& next, Orientation orientation)
    : next_(next), reverse_pixels_(ReversesPixels(orientation)), reverse_rows_(ReversesRows(orientation)) {}

bool MirrorRows::Begin(int width, int height, int depth, picture::RowOrder order) {
  width_ = width;
  height_ = height;
  pixel_bytes_ = depth / 8;
  if (reverse_pixels_) scratch_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(pixel_bytes_) + 4, 0);
  if (reverse_rows_) {
    order = order == picture::RowOrder::kTopDown ? picture::RowOrder::kBottomUp : picture::RowOrder::kTopDown;
  }
  if (next_.Begin(width, height, depth, order)) return true;
  return Refuse(next_.refusal());
}

void MirrorRows::RowDone(int y) {
  // The row was written where RowBuffer handed it out (asking again would clear it).
  if (reverse_pixels_ && row_ != nullptr && width_ > 0) {
    switch (pixel_bytes_) {
      case 1: ReversePixels<1>(row_, width_, scratch_.data()); break;
      case 3: ReversePixels<3>(row_, width_, scratch_.data()); break;
      default: ReversePixels<4>(row_, width_, scratch_.data()); break;
    }
  }
  next_.RowDone(Place(y));
}

}  // namespace pagebits::steps
