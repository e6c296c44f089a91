#include "resample/threaded_rows.h"

#include <algorithm>
#include <cstring>

namespace pagebits::resample {

ThreadedRows::ThreadedRows(picture::RowSink& next, std::size_t ring_bytes) : next_(next), ring_bytes_(ring_bytes) {}

ThreadedRows::~ThreadedRows() { Stop(false); }

bool ThreadedRows::Begin(int width, int height, int depth, picture::RowOrder order) {
  Stop(false);
  if (!next_.Begin(width, height, depth, order)) return Refuse(next_.refusal());
  row_bytes_ = static_cast<std::size_t>(width) * static_cast<std::size_t>(depth / 8);
  slots_ = std::clamp<std::size_t>(ring_bytes_ / std::max<std::size_t>(row_bytes_, 1), 2, 256);
  slots_ = std::min(slots_, static_cast<std::size_t>(height) + 1);
  ring_.assign(slots_ * row_bytes_, 0);
  rows_.assign(slots_, 0);
  head_ = tail_ = 0;
  ending_ = abandon_ = consumer_waiting_ = producer_waiting_ = handed_out_ = false;
  failed_ = false;
  thread_ = std::thread([this] { Run(); });
  return true;
}

std::uint8_t* ThreadedRows::RowBuffer(int y) {
  std::unique_lock lock(mutex_);
  if (head_ - tail_ == slots_) {
    producer_waiting_ = true;
    changed_.wait(lock, [this] { return head_ - tail_ < slots_; });
    producer_waiting_ = false;
  }
  const std::size_t slot = head_ % slots_;
  rows_[slot] = y;
  std::uint8_t* row = ring_.data() + slot * row_bytes_;
  // Asked again before it was handed over: cleared again, as every row handed out is.
  if (handed_out_) std::memset(row, 0, row_bytes_);
  handed_out_ = true;
  return row;
}

void ThreadedRows::RowDone(int /*y*/) {
  std::lock_guard lock(mutex_);
  if (!handed_out_) return;
  handed_out_ = false;
  ++head_;
  // The thread is woken once half the ring is waiting (or the ring is full),
  // not for each row: a wake-up costs more than resampling a short row.
  if (consumer_waiting_ && (head_ - tail_ >= (slots_ + 1) / 2)) changed_.notify_all();
}

void ThreadedRows::End() { Stop(true); }

void ThreadedRows::Stop(bool finish) {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
    abandon_ = !finish;
    changed_.notify_all();
  }
  thread_.join();
}

void ThreadedRows::Run() {
  bool failed = false;
  for (;;) {
    std::size_t from = 0;
    std::size_t until = 0;
    bool last = false;
    {
      std::unique_lock lock(mutex_);
      if (head_ == tail_ && !ending_) {
        consumer_waiting_ = true;
        changed_.wait(lock, [this] { return ending_ || head_ - tail_ >= (slots_ + 1) / 2; });
        consumer_waiting_ = false;
      }
      if (abandon_) return;
      from = tail_;
      until = head_;
      last = ending_ && head_ == tail_;
    }
    if (last) break;
    for (std::size_t n = from; n < until; ++n) {
      std::uint8_t* slot = ring_.data() + (n % slots_) * row_bytes_;
      if (!failed) {
        try {
          const int y = rows_[n % slots_];
          std::memcpy(next_.RowBuffer(y), slot, row_bytes_);
          next_.RowDone(y);
        } catch (...) {
          failed = true;
        }
      }
      std::memset(slot, 0, row_bytes_);
    }
    std::lock_guard lock(mutex_);
    tail_ = until;
    if (producer_waiting_) changed_.notify_all();
  }
  failed_ = failed;
  if (failed) return;
  try {
    next_.End();
  } catch (...) {
    failed_ = true;
  }
}

}  // namespace pagebits::resample
