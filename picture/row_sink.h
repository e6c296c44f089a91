// Rows of a picture handed over one at a time, as a decoder produces them,
// instead of a whole picture filled at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "picture/load_status.h"
#include "picture/picture.h"

namespace pagebits::picture {

// The order in which a decoder hands over the rows of one picture.
enum class RowOrder {
  kTopDown,   // row 0 (the top) first
  kBottomUp,  // the bottom row first, as a bottom-up picture keeps them in memory
};

// A consumer of picture rows. A decoder calls Begin once, then for each row
// it produces, in the order it named, RowBuffer(y), writes the row's bytes
// (blue, green, red (, alpha)) there and calls RowDone(y). A row may be left
// out (its pixels are black), none comes twice, and End follows the last.
//
// A sink that takes grey rows may be begun with depth 8: each pixel is then
// one byte, which stands for blue, green and red all of that value, and the
// sink makes of such rows what it makes of the 24-bit rows they stand for.
class RowSink {
 public:
  virtual ~RowSink() = default;
  // The picture's size and depth (24 or 32, or 8 when TakesGreyRows) and the
  // order of its rows; false when the sink cannot take such a picture (then
  // no row follows).
  virtual bool Begin(int width, int height, int depth, RowOrder order) = 0;
  // Where row y (0 = top) is written; every byte of it 0 when handed out.
  virtual std::uint8_t* RowBuffer(int y) = 0;
  virtual void RowDone(int y) = 0;
  // After the last row; what was never handed over is black.
  virtual void End() {}
  // True when each row stays where it was written until End, so that a
  // decoder may write a row again (the passes of an interlaced file).
  virtual bool KeepsRows() const { return false; }
  // True when Begin takes depth 8: a decoder whose pixels are all grey may
  // then hand over one byte a pixel instead of three equal ones.
  virtual bool TakesGreyRows() const { return false; }

  // Why Begin refused: the load's status then. Out of memory unless the sink
  // said otherwise.
  const LoadStatus& refusal() const { return refusal_; }

 protected:
  // Begin's false, with why.
  bool Refuse(LoadProblem why, std::string detail = {}) { return Refuse(LoadStatus::Failure(why, std::move(detail))); }
  bool Refuse(LoadStatus why) {
    refusal_ = std::move(why);
    return false;
  }

 private:
  LoadStatus refusal_ = LoadStatus::Failure(LoadProblem::kOutOfMemory);
};

// Rows written straight into the memory of a bottom-up picture of `pitch`
// bytes a row that the caller owns and has cleared: the whole-picture decode.
class MemoryRows final : public RowSink {
 public:
  MemoryRows(std::uint8_t* pixels, int pitch, int height) : pixels_(pixels), pitch_(pitch), height_(height) {}
  bool Begin(int width, int height, int depth, RowOrder order) override;
  std::uint8_t* RowBuffer(int y) override { return pixels_ + BottomUpRowOffset(height_, pitch_, y); }
  void RowDone(int /*y*/) override {}
  bool KeepsRows() const override { return true; }

 private:
  std::uint8_t* pixels_;
  int pitch_;
  int height_;
};

// Rows in one order, every row once: the base of sinks that consume rows as
// they arrive. A row left out is handed on as a black row in its place, and
// so is every row after the last one that came. It begins with depth 8 only
// when the sink says it takes grey rows.
class OrderedRowSink : public RowSink {
 public:
  bool Begin(int width, int height, int depth, RowOrder order) final;
  std::uint8_t* RowBuffer(int y) final;
  void RowDone(int y) final;
  void End() final;

 protected:
  // The picture's size and order are known; false to refuse it.
  virtual bool Start(int width, int height, int depth, RowOrder order) = 0;
  // Row y, in the order given to Start; `row` holds width * depth / 8 bytes
  // (width bytes for grey rows).
  virtual void Take(int y, const std::uint8_t* row) = 0;
  // After the last row was taken.
  virtual void Finish() = 0;

  int width() const { return width_; }
  int height() const { return height_; }
  int pixel_bytes() const { return pixel_bytes_; }
  RowOrder order() const { return order_; }

 private:
  // Hands on black rows up to (not including) the row at place `until`.
  void FillTo(int until);
  int PlaceOf(int y) const { return order_ == RowOrder::kTopDown ? y : height_ - 1 - y; }

  int width_ = 0;
  int height_ = 0;
  int pixel_bytes_ = 3;
  RowOrder order_ = RowOrder::kTopDown;
  int next_ = 0;  // the place (0 = first in the order) of the next row to hand on
  bool started_ = false;
  std::vector<std::uint8_t> row_;
};

// A sink that keeps the whole picture: for consumers that need all of it.
// Begin refuses, as too large, a picture of more than `memory_budget` bytes.
class PictureRows final : public RowSink {
 public:
  explicit PictureRows(std::uint64_t memory_budget = UINT64_MAX) : budget_(memory_budget) {}
  bool Begin(int width, int height, int depth, RowOrder order) override;
  std::uint8_t* RowBuffer(int y) override { return picture_->Row(y); }
  void RowDone(int /*y*/) override {}
  bool KeepsRows() const override { return true; }
  std::unique_ptr<Picture> Take() { return std::move(picture_); }

 private:
  std::uint64_t budget_;
  std::unique_ptr<Picture> picture_;
};

// The 24-bit row that a grey row of `width` bytes stands for: each byte
// three times, as blue, green and red. `bgr` holds 3 * width bytes and may
// start where `grey` starts (the row is widened in place).
void ExpandGreyRow(const std::uint8_t* grey, int width, std::uint8_t* bgr);

// Every row of `picture`, from the top, into `sink` (Begin to End).
bool SendPicture(const Picture& picture, RowSink& sink);

}  // namespace pagebits::picture
