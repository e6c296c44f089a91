// Builds TGA files for tests: the 18-byte header, an optional image ID and
// colour map (filled with zero bytes), then pixel values and run-length packets
// exactly as the test lays them out.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "tests/support/byte_builder.h"

namespace pagebits::testing {

// A pixel value as the file stores it: blue in the lowest byte, then green,
// red and (32 bits) alpha; a 16-bit value is the file's word itself.
constexpr std::uint32_t TgaBgra(std::uint32_t b, std::uint32_t g, std::uint32_t r, std::uint32_t a = 0) {
  return b | (g << 8) | (r << 16) | (a << 24);
}

class TgaBuilder {
 public:
  TgaBuilder(int image_type, int width, int height, int pixel_depth, int descriptor = 0)
      : image_type_(image_type), width_(width), height_(height), pixel_depth_(pixel_depth),
        descriptor_(descriptor) {}

  // An image ID of `length` bytes (all 0x49) behind the header.
  TgaBuilder& ImageId(int length) {
    id_length_ = length;
    return *this;
  }
  // A colour map of `length` entries of `entry_bits` bits, zero-filled; the
  // colour map type byte is set to 1.
  TgaBuilder& ColourMap(int length, int entry_bits) {
    map_length_ = length;
    map_entry_bits_ = entry_bits;
    return *this;
  }

  // One pixel value of the header's pixel depth (little-endian, depth / 8 bytes).
  TgaBuilder& Value(std::uint32_t value) {
    for (int i = 0; i < pixel_depth_ / 8; ++i) data_.U8((value >> (8 * i)) & 0xFF);
    return *this;
  }
  TgaBuilder& Values(std::initializer_list<std::uint32_t> values) {
    for (std::uint32_t v : values) Value(v);
    return *this;
  }
  // A run packet: `count` (1..128) pixels of `value`.
  TgaBuilder& Run(int count, std::uint32_t value) {
    data_.U8(static_cast<std::uint32_t>(127 + count));
    return Value(value);
  }
  // A raw packet of 1..128 values.
  TgaBuilder& Raw(std::initializer_list<std::uint32_t> values) {
    data_.U8(static_cast<std::uint32_t>(values.size() - 1));
    return Values(values);
  }
  TgaBuilder& Raw(const std::vector<std::uint32_t>& values) {
    data_.U8(static_cast<std::uint32_t>(values.size() - 1));
    for (std::uint32_t v : values) Value(v);
    return *this;
  }
  // Any bytes after what is there (packet headers, stray data).
  TgaBuilder& Bytes(std::initializer_list<std::uint8_t> bytes) {
    data_.Bytes(bytes);
    return *this;
  }

  std::vector<std::uint8_t> Build() const {
    ByteBuilder file;
    file.U8(static_cast<std::uint32_t>(id_length_))
        .U8(map_length_ != 0 ? 1 : 0)
        .U8(static_cast<std::uint32_t>(image_type_))
        .U16(0)
        .U16(static_cast<std::uint32_t>(map_length_))
        .U8(static_cast<std::uint32_t>(map_entry_bits_))
        .U16(0)
        .U16(0)
        .U16(static_cast<std::uint32_t>(width_))
        .U16(static_cast<std::uint32_t>(height_))
        .U8(static_cast<std::uint32_t>(pixel_depth_))
        .U8(static_cast<std::uint32_t>(descriptor_));
    file.Fill(static_cast<std::size_t>(id_length_), 0x49);
    file.Fill(static_cast<std::size_t>(map_length_) * static_cast<std::size_t>((map_entry_bits_ + 7) / 8));
    file.Append(data_.bytes());
    return file.bytes();
  }

 private:
  int image_type_;
  int width_;
  int height_;
  int pixel_depth_;
  int descriptor_;
  int id_length_ = 0;
  int map_length_ = 0;
  int map_entry_bits_ = 0;
  ByteBuilder data_;
};

}  // namespace pagebits::testing
