// A JPEG file is FF D8 and then markers: FF (any number of FF fill bytes)
// and a code. RST0..RST7, SOI and TEM stand alone; every other marker has a
// 16-bit big-endian length that counts itself and its data. The walk stops
// at SOS (the entropy-coded data follows) or EOI.
//
// An Exif APP1 (FF E1) segment's data is "Exif\0\0" and a TIFF block: "II"
// (little-endian) or "MM" (big-endian), 42 in that order, the 32-bit offset
// of the first image directory from the start of the block; a directory is a
// 16-bit count of 12-byte entries: tag, type, count (32 bits), and a value
// field of 4 bytes that holds a SHORT (type 3) or LONG (type 4) in its first
// bytes.
#include "readers/exif_orientation.h"

#include <cstring>

#include "platform/byte_cursor.h"

namespace pagebits::readers {

namespace {

constexpr std::uint8_t kSoi = 0xD8, kEoi = 0xD9, kSos = 0xDA, kApp1 = 0xE1, kTem = 0x01;
constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShort = 3, kLong = 4;

bool StandsAlone(std::uint8_t code) { return code == kSoi || code == kTem || (code >= 0xD0 && code <= 0xD7); }

// Reads of the TIFF block in its own byte order.
class TiffReader {
 public:
  explicit TiffReader(std::span<const std::uint8_t> block) : cursor_(block) {}

  bool ReadHeader() {
    std::uint8_t order[2];
    if (!cursor_.ReadBytes(order, 2)) return false;
    if (order[0] == 'I' && order[1] == 'I') {
      big_endian_ = false;
    } else if (order[0] == 'M' && order[1] == 'M') {
      big_endian_ = true;
    } else {
      return false;
    }
    std::uint16_t magic;
    return U16(magic) && magic == 42;
  }
  bool U16(std::uint16_t& out) {
    std::uint8_t b[2];
    if (!cursor_.ReadBytes(b, 2)) return false;
    out = big_endian_ ? static_cast<std::uint16_t>(b[0] << 8 | b[1]) : static_cast<std::uint16_t>(b[1] << 8 | b[0]);
    return true;
  }
  bool U32(std::uint32_t& out) {
    std::uint16_t first, second;
    if (!U16(first) || !U16(second)) return false;
    out = big_endian_ ? (std::uint32_t{first} << 16 | second) : (std::uint32_t{second} << 16 | first);
    return true;
  }
  bool Seek(std::size_t offset) { return cursor_.Seek(offset); }
  bool Skip(std::size_t n) { return cursor_.Skip(n); }

 private:
  platform::ByteCursor cursor_;
  bool big_endian_ = false;
};

int OrientationInTiff(std::span<const std::uint8_t> block) {
  TiffReader tiff(block);
  std::uint32_t directory;
  std::uint16_t entries;
  if (!tiff.ReadHeader() || !tiff.U32(directory) || !tiff.Seek(directory) || !tiff.U16(entries)) return 0;
  for (int i = 0; i < entries; ++i) {
    std::uint16_t tag, type;
    std::uint32_t count;
    if (!tiff.U16(tag) || !tiff.U16(type) || !tiff.U32(count)) return 0;
    if (tag != kOrientationTag) {
      if (!tiff.Skip(4)) return 0;
      continue;
    }
    std::uint32_t value = 0;
    if (count != 1) return 0;
    if (type == kShort) {
      std::uint16_t v;
      if (!tiff.U16(v)) return 0;
      value = v;
    } else if (type == kLong) {
      if (!tiff.U32(value)) return 0;
    } else {
      return 0;
    }
    return value >= 1 && value <= 8 ? static_cast<int>(value) : 0;
  }
  return 0;
}

bool IsExif(std::span<const std::uint8_t> data) {
  static constexpr std::uint8_t kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
  return data.size() >= sizeof kExif && std::memcmp(data.data(), kExif, sizeof kExif) == 0;
}

}  // namespace

int JpegExifOrientation(std::span<const std::uint8_t> file) {
  platform::ByteCursor cursor(file);
  std::uint8_t b0, b1;
  if (!cursor.ReadU8(b0) || !cursor.ReadU8(b1) || b0 != 0xFF || b1 != kSoi) return 0;
  for (;;) {
    std::uint8_t byte;
    if (!cursor.ReadU8(byte) || byte != 0xFF) return 0;
    std::uint8_t code = 0xFF;
    while (code == 0xFF) {
      if (!cursor.ReadU8(code)) return 0;
    }
    if (code == kSos || code == kEoi || code == 0x00) return 0;
    if (StandsAlone(code)) continue;
    std::uint8_t length_bytes[2];
    if (!cursor.ReadBytes(length_bytes, 2)) return 0;
    const std::size_t length = static_cast<std::size_t>(length_bytes[0]) << 8 | length_bytes[1];
    if (length < 2) return 0;
    std::span<const std::uint8_t> data;
    if (!cursor.ReadSpan(length - 2, data)) return 0;
    if (code == kApp1 && IsExif(data)) return OrientationInTiff(data.subspan(6));
  }
}

}  // namespace pagebits::readers
