// Little-endian byte builder for hand-made file fixtures (BMP, ICO, TGA).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace pagebits::testing {

class ByteBuilder {
 public:
  ByteBuilder& U8(std::uint32_t v) {
    bytes_.push_back(static_cast<std::uint8_t>(v));
    return *this;
  }
  ByteBuilder& U16(std::uint32_t v) { return U8(v & 0xFF).U8((v >> 8) & 0xFF); }
  ByteBuilder& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
  ByteBuilder& S32(std::int32_t v) { return U32(static_cast<std::uint32_t>(v)); }
  ByteBuilder& Bytes(std::initializer_list<std::uint8_t> list) {
    bytes_.insert(bytes_.end(), list.begin(), list.end());
    return *this;
  }
  ByteBuilder& Append(const std::vector<std::uint8_t>& more) {
    bytes_.insert(bytes_.end(), more.begin(), more.end());
    return *this;
  }
  ByteBuilder& Text(const std::string& s) {
    bytes_.insert(bytes_.end(), s.begin(), s.end());
    return *this;
  }
  ByteBuilder& Fill(std::size_t count, std::uint8_t value = 0) {
    bytes_.insert(bytes_.end(), count, value);
    return *this;
  }
  // Pads with zero bytes up to a multiple of `alignment`.
  ByteBuilder& Align(std::size_t alignment) {
    while (bytes_.size() % alignment != 0) bytes_.push_back(0);
    return *this;
  }
  // Overwrites a 32-bit little-endian value at `offset` (for sizes known only at the end).
  ByteBuilder& PatchU32(std::size_t offset, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
    return *this;
  }

  std::size_t size() const { return bytes_.size(); }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace pagebits::testing
