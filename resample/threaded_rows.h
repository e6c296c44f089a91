// Rows handed on to a sink that runs on a thread of its own, so that the
// decoding of a row and the resampling of the rows before it run at once.
// The sink behind gets exactly the calls it would get directly, in the same
// order, so what it makes is the same to the byte.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "picture/row_sink.h"

namespace pagebits::resample {

class ThreadedRows final : public picture::RowSink {
 public:
  // At most about `ring_bytes` of rows wait between the two threads (never
  // fewer than two rows).
  explicit ThreadedRows(picture::RowSink& next, std::size_t ring_bytes = std::size_t{4} << 20);
  // Stops the thread, whether or not End came.
  ~ThreadedRows() override;
  ThreadedRows(const ThreadedRows&) = delete;
  ThreadedRows& operator=(const ThreadedRows&) = delete;

  // Begins `next` on the caller's thread (its refusal is this one's), then
  // starts the thread.
  bool Begin(int width, int height, int depth, picture::RowOrder order) override;
  // A free row of the ring, cleared; waits while every row is taken.
  std::uint8_t* RowBuffer(int y) override;
  void RowDone(int y) override;
  // Waits until `next` has taken every row and its End.
  void End() override;
  bool TakesGreyRows() const override { return next_.TakesGreyRows(); }
  // True when `next` threw (memory ran out) on the thread: it took no row
  // after that and no End, so it has no result.
  bool failed() const { return failed_; }

 private:
  void Run();
  // Ends the thread: after the rows handed over and next's End when
  // `finish`, else at once.
  void Stop(bool finish);

  picture::RowSink& next_;
  std::size_t ring_bytes_;
  std::size_t row_bytes_ = 0;
  std::size_t slots_ = 0;
  std::vector<std::uint8_t> ring_;
  std::vector<int> rows_;  // the row number in each slot

  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t head_ = 0;   // rows handed over so far (the producer's count)
  std::size_t tail_ = 0;   // rows taken by `next` so far
  bool ending_ = false;    // no row follows
  bool abandon_ = false;   // stop without taking what is left
  bool handed_out_ = false;  // RowBuffer gave out a slot that RowDone has not taken
  bool consumer_waiting_ = false;
  bool producer_waiting_ = false;
  bool failed_ = false;
  std::thread thread_;
};

}  // namespace pagebits::resample
