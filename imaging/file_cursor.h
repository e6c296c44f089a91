// The bytes of an open file read in order through a window of it, so that a
// reader need not hold the whole file: every read is bounds-checked by a
// ByteCursor over the window.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

#include "imaging/byte_cursor.h"

namespace pagebits::imaging {

class FileCursor {
 public:
  explicit FileCursor(std::FILE* file, std::size_t window = std::size_t{64} << 10)
      : file_(file), buffer_(window) {}

  // Moves to `offset` from the start of the file; false when it cannot.
  bool Seek(std::uint64_t offset) {
    if (offset > static_cast<std::uint64_t>(LONG_MAX) || std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0)
      return false;
    cursor_ = ByteCursor();
    return true;
  }
  bool ReadU8(std::uint8_t& out) { return Fill(1) && cursor_.ReadU8(out); }
  // The next n bytes (n no more than the window), valid until the next read;
  // false, and nothing read, when the file ends first.
  bool ReadSpan(std::size_t n, std::span<const std::uint8_t>& out) { return Fill(n) && cursor_.ReadSpan(n, out); }

 private:
  // At least n bytes in the window, unless the file ends before.
  bool Fill(std::size_t n) {
    if (cursor_.remaining() >= n) return true;
    if (n > buffer_.size()) return false;
    const std::size_t kept = cursor_.remaining();
    if (kept > 0) std::memmove(buffer_.data(), buffer_.data() + cursor_.position(), kept);
    const std::size_t got = std::fread(buffer_.data() + kept, 1, buffer_.size() - kept, file_);
    cursor_ = ByteCursor(std::span<const std::uint8_t>(buffer_.data(), kept + got));
    return cursor_.remaining() >= n;
  }

  std::FILE* file_;
  std::vector<std::uint8_t> buffer_;
  ByteCursor cursor_;
};

}  // namespace pagebits::imaging
