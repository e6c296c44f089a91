/*
 * Takes decoded rows and either puts them straight into picture memory or passes them on strictly
 * in order, with gaps made black. A decoder calls Begin, then RowBuffer and RowDone for a row,
 * then End; OrderedRowSink turns these into Start, Take and Finish over one reused row buffer.
 * SendPicture plays the decoder's part for a picture already in memory.
 */
#include "picture/row_sink.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace pagebits::picture {

namespace {

// The depths a sink takes: 24 and 32, and grey rows when it says so.
bool TakesDepth(const RowSink& sink, int depth) {
  return depth == 24 || depth == 32 || (depth == 8 && sink.TakesGreyRows());
}

}  // namespace

bool MemoryRows::Begin(int /*width*/, int height, int depth, RowOrder /*order*/) {
  return pixels_ != nullptr && height == height_ && TakesDepth(*this, depth);
}

bool OrderedRowSink::Begin(int width, int height, int depth, RowOrder order) {
  // Cleared first, so that after a refused Begin both RowDone and End do nothing.
  started_ = false;
  if (width < 1 || height < 1 || !TakesDepth(*this, depth)) return false;
  width_ = width;
  height_ = height;
  pixel_bytes_ = depth / 8;
  order_ = order;
  next_ = 0;
  try {
    row_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(pixel_bytes_), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  started_ = Start(width, height, depth, order);
  return started_;
}

std::uint8_t* OrderedRowSink::RowBuffer(int /*y*/) {
  // The one buffer serves each row in turn, so the previous row's pixels must go.
  std::fill(row_.begin(), row_.end(), std::uint8_t{0});
  return row_.data();
}

void OrderedRowSink::FillTo(int until) {
  if (next_ >= until) return;
  std::vector<std::uint8_t> black(row_.size(), 0);
  for (; next_ < until; ++next_) Take(order_ == RowOrder::kTopDown ? next_ : height_ - 1 - next_, black.data());
}

void OrderedRowSink::RowDone(int y) {
  if (!started_ || y < 0 || y >= height_) return;
  // With height 4 and kBottomUp, a first RowDone(1) has place 2: FillTo hands on black rows 3 and
  // 2, then row 1 is taken and next_ becomes 3. End then fills row 0.
  const int place = PlaceOf(y);
  if (place < next_) return;  // out of order: not one of the rows this sink can take
  FillTo(place);
  Take(y, row_.data());
  next_ = place + 1;
}

void OrderedRowSink::End() {
  if (!started_) return;
  FillTo(height_);
  Finish();
  started_ = false;
}

bool PictureRows::Begin(int width, int height, int depth, RowOrder /*order*/) {
  picture_.reset();
  if (!TakesDepth(*this, depth)) return false;
  if (width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide) {
    // A size that cannot be counted exceeds every budget except the default UINT64_MAX, which
    // refuses nothing here.
    const std::uint64_t bytes = PictureBytes(width, height, depth).value_or(UINT64_MAX);
    if (bytes > budget_) {
      return Refuse(LoadProblem::kTooLarge, PictureNeedsTooMuchMemory(width, height, bytes, budget_));
    }
  }
  picture_ = NewPicture(width, height, depth);
  return picture_ != nullptr;
}

void ExpandGreyRow(const std::uint8_t* grey, int width, std::uint8_t* bgr) {
  // From the last pixel back, so that in place no grey byte is overwritten before it is read.
  for (auto x = static_cast<std::size_t>(width); x-- > 0;) {
    const std::uint8_t value = grey[x];
    bgr[3 * x] = value;
    bgr[3 * x + 1] = value;
    bgr[3 * x + 2] = value;
  }
}

bool SendPicture(const Picture& picture, RowSink& sink) {
  if (!sink.Begin(picture.width(), picture.height(), picture.bits_per_pixel(), RowOrder::kTopDown)) return false;
  // Pixel bytes only, because an OrderedRowSink's row buffer has no room for more.
  const auto bytes = static_cast<std::size_t>(picture.width()) * static_cast<std::size_t>(picture.bytes_per_pixel());
  for (int y = 0; y < picture.height(); ++y) {
    std::memcpy(sink.RowBuffer(y), picture.Row(y), bytes);
    sink.RowDone(y);
  }
  sink.End();
  return true;
}

}  // namespace pagebits::picture
