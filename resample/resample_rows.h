// Resampling a picture from its rows as a decoder hands them over, without
// holding the picture: the same bytes ResamplePicture gives for the whole.
#pragma once

#include <cstdint>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "picture/picture.h"
#include "picture/row_sink.h"
#include "resample/area_axis.h"
#include "resample/resample.h"

namespace pagebits::resample {

// A sink that makes the `width` x `height` picture ResamplePicture would make
// of the picture whose rows it takes: area for 24 bits, bicubic for 32 (an
// exact copy at the same size). What it holds meanwhile: the area filter the
// sums of the destination rows under way; the bicubic filter, when it filters
// along the rows first, the rows so filtered (width x the source's height),
// else the source rows its column taps still need and the column-filtered
// picture (the source's width x height). Begin refuses, as too large, a
// picture for which that would be more than `memory_budget` bytes.
// Grey rows (depth 8) take the area filter or the copy, with one sum a pixel
// instead of three; the result is the 24-bit picture of their 24-bit rows.
//
// Transposed, it makes the resample of the transpose of the rows' picture
// (row y of the rows is column y of the picture resampled, pixel x of it
// that picture's row x): with a mirror before it, the quarter turns. Only
// 24-bit and grey rows, through the area filter or the copy, whose integer
// sums come out the same in any order; Begin refuses 32-bit rows.
class ResampleRows final : public picture::OrderedRowSink {
 public:
  ResampleRows(int width, int height, std::uint64_t memory_budget, bool transposed = false);
  ~ResampleRows() override;

  bool TakesGreyRows() const override { return true; }

  // After End: the resampled picture, or nullptr when Begin refused or
  // memory ran out.
  std::unique_ptr<picture::Picture> TakeResult() { return std::move(result_); }

 private:
  class Filter;
  class AreaFilter;
  class BicubicRowsFirst;
  class BicubicColumnsFirst;
  class Copy;
  class AreaTransposed;
  class CopyTransposed;

  bool StartTransposed(int width, int height, int depth);
  // False, refused as too large, when `held` and `result` bytes are more than
  // the budget (or beyond counting) for a width x height picture.
  bool WithinBudget(std::optional<std::size_t> held, std::optional<std::size_t> result, int width, int height);

  bool Start(int width, int height, int depth, picture::RowOrder order) override;
  void Take(int y, const std::uint8_t* row) override;
  void Finish() override;

  int width_;
  int height_;
  std::uint64_t budget_;
  bool transposed_;
  std::unique_ptr<Filter> filter_;
  std::unique_ptr<picture::Picture> result_;
};

}  // namespace pagebits::resample
