// Turning a picture by a half turn or a mirror while its rows are decoded:
// such a turn keeps every row a row, so each can be handed on as it comes,
// reversed along itself and/or put in the opposite place. Quarter turns make
// columns of rows and need the whole picture (OrientPicture).
#pragma once

#include <cstdint>
#include <vector>

#include "picture/row_sink.h"
#include "steps/orientation.h"

namespace pagebits::steps {

// True when `orientation` keeps rows rows: no quarter turn.
bool TurnsRowsIntoRows(Orientation orientation);

// Hands the rows it is given on to `next` as `orientation` (one without a
// quarter turn) moves them: what `next` receives is the picture
// OrientPicture would make, its rows in the opposite order when the turn
// reverses them. `next` must not keep rows (a decoder writing a row again
// would find it reversed).
class MirrorRows final : public picture::RowSink {
 public:
  MirrorRows(picture::RowSink& next, Orientation orientation);

  bool Begin(int width, int height, int depth, picture::RowOrder order) override;
  std::uint8_t* RowBuffer(int y) override { return row_ = next_.RowBuffer(Place(y)); }
  void RowDone(int y) override;
  void End() override { next_.End(); }
  bool TakesGreyRows() const override { return next_.TakesGreyRows(); }

 private:
  int Place(int y) const { return reverse_rows_ ? height_ - 1 - y : y; }

  picture::RowSink& next_;
  bool reverse_pixels_;
  bool reverse_rows_;
  int width_ = 0;
  int height_ = 0;
  int pixel_bytes_ = 3;
  std::uint8_t* row_ = nullptr;  // the row handed out last
  std::vector<std::uint8_t> scratch_;  // one row, while reversing it
};

}  // namespace pagebits::steps
