// The one way our readers look at bytes that came from outside: a read
// position over a span that knows how much is left. Running out of bytes is a
// defined outcome (the read returns false and the position stays), never a
// read past the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace pagebits::platform {

class ByteCursor {
 public:
  ByteCursor() = default;
  explicit ByteCursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t size() const { return bytes_.size(); }
  std::size_t position() const { return position_; }
  std::size_t remaining() const { return bytes_.size() - position_; }
  bool empty() const { return remaining() == 0; }
  std::span<const std::uint8_t> bytes() const { return bytes_; }

  // Moves to an absolute offset; false (position unchanged) when it lies past the end.
  bool Seek(std::size_t offset) {
    if (offset > bytes_.size()) return false;
    position_ = offset;
    return true;
  }
  // Advances by n; false (position unchanged) when fewer than n bytes are left.
  bool Skip(std::size_t n) {
    if (n > remaining()) return false;
    position_ += n;
    return true;
  }
  bool ReadU8(std::uint8_t& out) {
    if (remaining() < 1) return false;
    out = bytes_[position_++];
    return true;
  }
  bool ReadU16LE(std::uint16_t& out) {
    if (remaining() < 2) return false;
    out = static_cast<std::uint16_t>(bytes_[position_] | (bytes_[position_ + 1] << 8));
    position_ += 2;
    return true;
  }
  bool ReadU32LE(std::uint32_t& out) {
    if (remaining() < 4) return false;
    out = static_cast<std::uint32_t>(bytes_[position_]) |
          (static_cast<std::uint32_t>(bytes_[position_ + 1]) << 8) |
          (static_cast<std::uint32_t>(bytes_[position_ + 2]) << 16) |
          (static_cast<std::uint32_t>(bytes_[position_ + 3]) << 24);
    position_ += 4;
    return true;
  }
  bool ReadS32LE(std::int32_t& out) {
    std::uint32_t u;
    if (!ReadU32LE(u)) return false;
    out = static_cast<std::int32_t>(u);
    return true;
  }
  // Hands out the next n bytes as a span and advances; false when fewer are left.
  bool ReadSpan(std::size_t n, std::span<const std::uint8_t>& out) {
    if (n > remaining()) return false;
    out = bytes_.subspan(position_, n);
    position_ += n;
    return true;
  }
  bool ReadBytes(void* out, std::size_t n) {
    if (n > remaining()) return false;
    if (n != 0) std::memcpy(out, bytes_.data() + position_, n);
    position_ += n;
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

}  // namespace pagebits::platform
