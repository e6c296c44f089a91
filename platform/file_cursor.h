// The bytes of an open file read in order through a window of it, so that a
// reader need not hold the whole file: every read is bounds-checked by a
// ByteCursor over the window.
//
// A cursor keeps its own place in the file and goes back to it before each
// refill, so that two cursors may read one file in turns (the colour rows
// and the mask of an icon image). It reads nothing at or past `end`, an
// offset from the file's start: a cursor over one part of a file stops at
// that part's end as a cursor over the whole file stops at the file's.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

#include "platform/byte_cursor.h"

namespace pagebits::platform {

class FileCursor {
 public:
  static constexpr std::size_t kDefaultWindow = std::size_t{64} << 10;

  explicit FileCursor(std::FILE* file, std::size_t window = kDefaultWindow, std::uint64_t end = UINT64_MAX)
      : file_(file), buffer_(window), end_(end) {
    const long at = file == nullptr ? -1 : std::ftell(file);
    placed_ = at >= 0;
    next_ = placed_ ? static_cast<std::uint64_t>(at) : 0;
  }

  // Moves to `offset` from the start of the file; false when it cannot (or it
  // lies past the end).
  bool Seek(std::uint64_t offset) {
    if (offset > end_ || offset > static_cast<std::uint64_t>(LONG_MAX) ||
        std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0)
      return false;
    next_ = offset;
    placed_ = true;
    cursor_ = ByteCursor();
    return true;
  }
  // Moves n bytes on; false, and the place kept, when that passes the end.
  bool Skip(std::uint64_t n) {
    if (n <= cursor_.remaining()) return cursor_.Skip(static_cast<std::size_t>(n));
    const std::uint64_t at = offset();
    return n <= Left(at) && Seek(at + n);
  }
  bool ReadU8(std::uint8_t& out) { return Fill(1) && cursor_.ReadU8(out); }
  // The next n bytes (n no more than the window), valid until the next read;
  // false, and nothing read, when the file (or the end) comes first.
  bool ReadSpan(std::size_t n, std::span<const std::uint8_t>& out) { return Fill(n) && cursor_.ReadSpan(n, out); }
  // The offset from the file's start of the next byte to read.
  std::uint64_t offset() const { return next_ - cursor_.remaining(); }

 private:
  // At least n bytes in the window, unless the file (or the end) comes before.
  bool Fill(std::size_t n) {
    if (cursor_.remaining() >= n) return true;
    if (n > buffer_.size()) return false;
    const std::size_t kept = cursor_.remaining();
    if (kept > 0) std::memmove(buffer_.data(), buffer_.data() + cursor_.position(), kept);
    std::size_t want = buffer_.size() - kept;
    if (Left(next_) < want) want = static_cast<std::size_t>(Left(next_));
    // Back to this cursor's place, which another reader of the file may have moved.
    if (want > 0 && placed_ &&
        (next_ > static_cast<std::uint64_t>(LONG_MAX) || std::fseek(file_, static_cast<long>(next_), SEEK_SET) != 0))
      want = 0;
    const std::size_t got = want == 0 ? 0 : std::fread(buffer_.data() + kept, 1, want, file_);
    next_ += got;
    cursor_ = ByteCursor(std::span<const std::uint8_t>(buffer_.data(), kept + got));
    return cursor_.remaining() >= n;
  }
  // Bytes from `at` to the end.
  std::uint64_t Left(std::uint64_t at) const { return at < end_ ? end_ - at : 0; }

  std::FILE* file_;
  std::vector<std::uint8_t> buffer_;
  std::uint64_t end_;
  std::uint64_t next_ = 0;  // the offset of the byte after the window's
  bool placed_ = false;     // next_ is known, so a refill can go back to it
  ByteCursor cursor_;
};

}  // namespace pagebits::platform
