#include "steps/fit_rows.h"

#include <utility>

namespace pagebits::steps {

FitRows::FitRows(int width, int height, Fit fit, picture::ColourWord outside, std::uint64_t memory_budget,
                 bool transposed)
    : width_(width), height_(height), fit_(fit), outside_(outside), budget_(memory_budget), transposed_(transposed) {}

bool FitRows::Begin(int width, int height, int depth, picture::RowOrder order) {
  result_.reset();
  resample_.reset();
  if (picture::LoadStatus size = picture::DisplaySizeStatus(width_, height_); !size.ok()) return Refuse(std::move(size));
  // The fit is of the picture the resample sees: the transpose has the sides swapped.
  geometry_ = transposed_ ? ComputeFit(height, width, width_, height_, fit_) : ComputeFit(width, height, width_, height_, fit_);
  // FitPicture fails such a fit (a cover of a very long picture) as memory
  // that cannot be had, and so does this.
  if (geometry_.scaled_width > picture::kMaxPictureSide || geometry_.scaled_height > picture::kMaxPictureSide) {
    return Refuse(picture::LoadProblem::kOutOfMemory);
  }
  resample_.emplace(geometry_.scaled_width, geometry_.scaled_height, budget_, transposed_);
  if (resample_->Begin(width, height, depth, order)) return true;
  Refuse(resample_->refusal());
  resample_.reset();
  return false;
}

void FitRows::End() {
  if (!resample_) return;
  resample_->End();
  result_ = PlaceScaledPicture(resample_->TakeResult(), width_, height_, geometry_, outside_);
  resample_.reset();
}

}  // namespace pagebits::steps
