// Fitting a picture to the display from its rows as they are decoded: the
// picture FitPicture makes of the whole, without holding the whole.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "picture/picture.h"
#include "picture/row_sink.h"
#include "resample/resample_rows.h"
#include "steps/fit.h"

namespace pagebits::steps {

// Rows in, the fitted width x height picture out (after End): the rows go
// into the resample to the fitted size, whose result is placed as
// FitPicture places it. Begin refuses a display size that
// picture::DisplaySizeStatus refuses, what the resample refuses (more memory
// than `memory_budget`) and, as out of memory, a fitted size beyond
// picture::kMaxPictureSide.
class FitRows final : public picture::RowSink {
 public:
  // Transposed, it fits the transpose of the rows' picture (see
  // resample::ResampleRows): 24-bit and grey rows only.
  FitRows(int width, int height, Fit fit, picture::ColourWord outside, std::uint64_t memory_budget,
          bool transposed = false);

  bool Begin(int width, int height, int depth, picture::RowOrder order) override;
  std::uint8_t* RowBuffer(int y) override { return resample_->RowBuffer(y); }
  void RowDone(int y) override { resample_->RowDone(y); }
  void End() override;
  // The resample takes grey rows, and its result is 24-bit all the same.
  bool TakesGreyRows() const override { return true; }

  // The fitted picture, or nullptr when memory ran out.
  std::unique_ptr<picture::Picture> TakeResult() { return std::move(result_); }

 private:
  int width_;
  int height_;
  Fit fit_;
  picture::ColourWord outside_;
  std::uint64_t budget_;
  bool transposed_;
  FitGeometry geometry_;
  std::optional<resample::ResampleRows> resample_;
  std::unique_ptr<picture::Picture> result_;
};

}  // namespace pagebits::steps
