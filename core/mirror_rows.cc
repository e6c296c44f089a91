#include "core/mirror_rows.h"

#include <algorithm>
#include <cstddef>

namespace pagebits::core {

namespace {

// A half turn reverses both the rows and each row; a mirror one of them.
bool ReversesPixels(Orientation o) { return (o.rotation == Rotation::k180) != (o.flip == Flip::kHorizontal); }
bool ReversesRows(Orientation o) { return (o.rotation == Rotation::k180) != (o.flip == Flip::kVertical); }

}  // namespace

bool TurnsRowsIntoRows(Orientation orientation) {
  return orientation.rotation == Rotation::k0 || orientation.rotation == Rotation::k180;
}

MirrorRows::MirrorRows(imaging::RowSink& next, Orientation orientation)
    : next_(next), reverse_pixels_(ReversesPixels(orientation)), reverse_rows_(ReversesRows(orientation)) {}

bool MirrorRows::Begin(int width, int height, int depth, imaging::RowOrder order) {
  width_ = width;
  height_ = height;
  pixel_bytes_ = depth / 8;
  if (reverse_rows_) {
    order = order == imaging::RowOrder::kTopDown ? imaging::RowOrder::kBottomUp : imaging::RowOrder::kTopDown;
  }
  if (next_.Begin(width, height, depth, order)) return true;
  return Refuse(next_.refusal(), next_.refusal_detail());
}

void MirrorRows::RowDone(int y) {
  if (reverse_pixels_ && width_ > 1) {
    // The row was written where RowBuffer handed it out (asking again would clear it).
    if (std::uint8_t* row = row_; row != nullptr) {
      const auto bytes = static_cast<std::size_t>(pixel_bytes_);
      for (std::size_t left = 0, right = static_cast<std::size_t>(width_ - 1); left < right; ++left, --right) {
        std::swap_ranges(row + left * bytes, row + (left + 1) * bytes, row + right * bytes);
      }
    }
  }
  next_.RowDone(Place(y));
}

}  // namespace pagebits::core
