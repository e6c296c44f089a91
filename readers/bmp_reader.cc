// Windows BMP files, read into a 24-bit picture: the headers and the colour
// table from the start of the file, then the pixel data in file order through
// a window of the file, each row handed over as soon as it is complete.
//
// Layout (all numbers little-endian):
//   file header, 14 bytes: "BM", file size (u32, ignored), 4 reserved bytes,
//     offset of the pixel data from the file's start (u32).
//   info header, starting with its own size (u32):
//     12  core header: width, height (u16 each, rows bottom-up), planes, bit count (u16);
//     40  info header: width, height (s32; a negative height means top-down rows),
//         planes, bit count (u16), compression, image size, two resolutions,
//         colours used, colours important (u32 each);
//     52, 56, 108, 124: the info header followed by the red, green, blue (and
//         alpha) masks and, for 108 and 124, colour space fields we ignore;
//     64  the OS/2 2.x header: the info header and fields we ignore.
//   with a 40-byte header and compression 3 (6), three (four) u32 masks follow it.
//   colour table: for 1, 4 and 8 bits, "colours used" entries (0: 2^bits) of
//     blue, green, red and a spare byte (blue, green, red alone after a core header).
//   pixel data at the offset: rows of width * bits, each padded to 4 bytes, the
//     bottom row first unless the height is negative; or, for compression 1
//     (8 bits) and 2 (4 bits), run-length codes (see DecodeRle).
//
// Compression 0 takes 1, 4, 8 (colour table), 16 (5-5-5), 24 and 32 bits (blue,
// green, red and a dropped fourth byte); compression 3 and 6 take 16 and 32 bits
// with masks. Every picture becomes 24 bits, its source depth is the bit count.
//
// Where the format leaves a choice, this reader settles it so:
// - a colour table entry that is missing (an index beyond "colours used", or
//   an entry that would lie past the start of the pixel data) is black;
// - a masked channel is scaled to 0..255 as value * 255 / maximum, rounded to
//   the nearest, where the maximum is the mask shifted down to bit 0; a zero
//   mask gives 0;
// - uncompressed data must hold every pixel (the padding after the last row may
//   be missing); less fails the load;
// - run-length data is decoded until its end-of-bitmap code, its last complete
//   code or the top of the picture; runs past the end of a row are clipped, and
//   pixels no code writes stay black. Top-down run-length pictures do not exist
//   and fail. Since nothing tells beforehand how far such data reaches, a
//   picture is refused when width * height exceeds 255 times the number of
//   bytes of its data: two bytes of runs paint at most 255 pixels, so even a
//   picture that leaves half its area to skips passes, while a tiny file cannot
//   make us reserve gigabytes.
// - width or height 0 or above 32767 fail, as does a pixel offset that lies
//   inside the headers or past the end of the file.
#include "readers/bmp_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/byte_cursor.h"
#include "platform/checked_size.h"
#include "platform/file_bytes.h"
#include "platform/file_cursor.h"
#include "readers/dib_rows.h"

namespace pagebits::readers {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
// File header, the largest info header, four masks and a 256-entry colour table.
constexpr std::size_t kHeaderPrefix = kFileHeaderSize + 124 + 16 + 256 * 4;

constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;

// One masked colour channel of a 16- or 32-bit pixel.
class Channel {
 public:
  explicit Channel(std::uint32_t mask) : mask_(mask) {
    if (mask == 0) return;
    shift_ = __builtin_ctz(mask);
    max_ = mask >> shift_;
    // Channels of up to 16 bits go through a table, without a division per pixel.
    if (max_ <= 0xFFFF) {
      table_.resize(max_ + 1);
      for (std::uint32_t v = 0; v <= max_; ++v) table_[v] = Scale(v);
    }
  }
  std::uint8_t operator()(std::uint32_t pixel) const {
    // value <= max_, so it is always inside the table.
    const std::uint32_t value = (pixel & mask_) >> shift_;
    if (!table_.empty()) return table_[value];
    return max_ == 0 ? 0 : Scale(value);
  }

 private:
  std::uint8_t Scale(std::uint32_t value) const {
    return static_cast<std::uint8_t>((std::uint64_t{value} * 255 + max_ / 2) / max_);
  }

  std::uint32_t mask_ = 0;
  int shift_ = 0;
  std::uint32_t max_ = 0;
  std::vector<std::uint8_t> table_;
};

struct BmpLayout {
  int width = 0;
  int height = 0;
  bool top_down = false;
  int bits = 0;
  std::uint32_t compression = kRgb;
  std::array<std::uint32_t, 3> masks{};  // red, green, blue
  DibPalette palette{};
  std::size_t data_offset = 0;
  std::size_t data_size = 0;  // bytes of pixel data the decoder reads from the offset
  std::size_t row_stride = 0;
  std::size_t row_bytes = 0;  // bytes that hold the pixels of one row, without padding

  bool compressed() const { return compression == kRle8 || compression == kRle4; }
};

bool ValidBitsAndCompression(int bits, std::uint32_t compression, bool os2) {
  switch (compression) {
    case kRgb:
      return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case kRle8:
      return bits == 8;
    case kRle4:
      return bits == 4;
    case kBitFields:
    case kAlphaBitFields:
      // For the OS/2 header these codes mean Huffman and RLE24 coding, which we do not read.
      return !os2 && (bits == 16 || bits == 32);
    default:
      return false;
  }
}

// Reads and checks the headers and the colour table from `prefix`, the start of
// a file of `file_length` bytes. False for anything this reader does not take.
bool ParseBmpHeaders(std::span<const std::uint8_t> prefix, std::size_t file_length, BmpLayout& layout) {
  platform::ByteCursor cursor(prefix);
  std::uint8_t b, m;
  std::uint32_t offset, header_size;
  if (!cursor.ReadU8(b) || !cursor.ReadU8(m) || b != 'B' || m != 'M') return false;
  if (!cursor.Skip(8) || !cursor.ReadU32LE(offset) || !cursor.ReadU32LE(header_size)) return false;

  std::int64_t width = 0, height = 0;
  std::uint16_t planes = 0, bits = 0;
  std::uint32_t compression = kRgb, colours_used = 0;
  std::size_t palette_entry = 4;
  std::size_t masks_after_header = 0;
  const bool os2 = header_size == 64;
  if (header_size == 12) {
    std::uint16_t w, h;
    if (!cursor.ReadU16LE(w) || !cursor.ReadU16LE(h) || !cursor.ReadU16LE(planes) || !cursor.ReadU16LE(bits))
      return false;
    width = w;
    height = h;
    palette_entry = 3;
  } else if (header_size == 40 || header_size == 52 || header_size == 56 || header_size == 64 ||
             header_size == 108 || header_size == 124) {
    std::int32_t w, h;
    if (!cursor.ReadS32LE(w) || !cursor.ReadS32LE(h) || !cursor.ReadU16LE(planes) || !cursor.ReadU16LE(bits) ||
        !cursor.ReadU32LE(compression) || !cursor.Skip(12) || !cursor.ReadU32LE(colours_used) || !cursor.Skip(4))
      return false;
    width = w;
    height = h;
    if (header_size == 40 && compression == kBitFields) masks_after_header = 12;
    if (header_size == 40 && compression == kAlphaBitFields) masks_after_header = 16;
  } else {
    return false;
  }

  layout.top_down = height < 0;
  if (height < 0) height = -height;
  if (width < 1 || width > picture::kMaxPictureSide || height < 1 || height > picture::kMaxPictureSide) return false;
  layout.width = static_cast<int>(width);
  layout.height = static_cast<int>(height);
  layout.bits = bits;
  layout.compression = compression;
  if (!ValidBitsAndCompression(bits, compression, os2)) return false;
  if (layout.compressed() && layout.top_down) return false;

  if (compression == kBitFields || compression == kAlphaBitFields) {
    // Right after the 40 bytes of the info header, inside the larger headers.
    if (!cursor.Seek(kFileHeaderSize + 40)) return false;
    for (auto& mask : layout.masks)
      if (!cursor.ReadU32LE(mask)) return false;
  } else if (bits == 16) {
    layout.masks = {0x7C00, 0x03E0, 0x001F};
  }

  // The pixel data starts after the headers (and masks) and inside the file.
  const std::size_t tables_start = kFileHeaderSize + header_size + masks_after_header;
  if (offset < tables_start || offset > file_length) return false;
  layout.data_offset = offset;

  if (bits <= 8) {
    const std::size_t max_entries = std::size_t{1} << bits;
    std::size_t entries = header_size == 12 || colours_used == 0 ? max_entries
                                                                  : std::min<std::size_t>(colours_used, max_entries);
    // Only entries that end at or before the pixel data are colours.
    entries = std::min(entries, (offset - tables_start) / palette_entry);
    if (!cursor.Seek(tables_start) || !ReadDibPalette(cursor, entries, palette_entry, layout.palette)) return false;
  }

  const std::size_t available = file_length - offset;
  if (layout.compressed()) {
    const auto pixels =
        platform::CheckedMul(static_cast<std::size_t>(layout.width), static_cast<std::size_t>(layout.height));
    const auto reach = platform::CheckedMul(available, 255);
    if (!pixels || (reach && *pixels > *reach)) return false;
    layout.data_size = available;
    return true;
  }
  const auto row = DibRowSizeOf(static_cast<std::size_t>(layout.width), bits);
  if (!row) return false;
  layout.row_stride = row->stride;
  layout.row_bytes = row->bytes;
  const auto body = platform::CheckedMul(layout.row_stride, static_cast<std::size_t>(layout.height - 1));
  if (!body) return false;
  const auto needed = platform::CheckedAdd(*body, layout.row_bytes);
  if (!needed || *needed > available) return false;
  layout.data_size = *needed;
  return true;
}

// Turns one file row of an uncompressed picture into blue, green, red bytes.
void ConvertRow(const BmpLayout& layout, const Channel (&channels)[3], std::span<const std::uint8_t> row,
                std::uint8_t* out) {
  const int width = layout.width;
  switch (layout.bits) {
    case 16:
      for (int x = 0; x < width; ++x) {
        const std::uint32_t pixel = row[2 * x] | (static_cast<std::uint32_t>(row[2 * x + 1]) << 8);
        out[3 * x] = channels[2](pixel);
        out[3 * x + 1] = channels[1](pixel);
        out[3 * x + 2] = channels[0](pixel);
      }
      break;
    case 32:
      if (layout.compression == kRgb) {
        ConvertDibRow(row, width, layout.bits, layout.palette, out, 3);
        break;
      }
      for (int x = 0; x < width; ++x) {
        const std::uint8_t* p = row.data() + 4 * x;
        const std::uint32_t pixel = p[0] | (static_cast<std::uint32_t>(p[1]) << 8) |
                                    (static_cast<std::uint32_t>(p[2]) << 16) |
                                    (static_cast<std::uint32_t>(p[3]) << 24);
        out[3 * x] = channels[2](pixel);
        out[3 * x + 1] = channels[1](pixel);
        out[3 * x + 2] = channels[0](pixel);
      }
      break;
    default:  // 1, 4, 8 and 24 bits
      ConvertDibRow(row, width, layout.bits, layout.palette, out, 3);
      break;
  }
}

// Hands over the rows of an uncompressed picture as the file holds them.
bool SendUncompressed(const BmpLayout& layout, platform::FileCursor& cursor, picture::RowSink& sink) {
  const Channel channels[3] = {Channel(layout.masks[0]), Channel(layout.masks[1]), Channel(layout.masks[2])};
  const DibRowSize size{layout.row_stride, layout.row_bytes};
  return ReadDibRows(cursor, size, layout.height, [&](int r, std::span<const std::uint8_t> row) {
    const int y = layout.top_down ? r : layout.height - 1 - r;
    ConvertRow(layout, channels, row, sink.RowBuffer(y));
    sink.RowDone(y);
  });
}

// The rows of a bottom-up picture that run-length codes paint, each handed
// over once the codes have moved above it; rows no code reaches are never
// handed over, and so stay black.
class PaintedRows {
 public:
  PaintedRows(picture::RowSink& sink, int height) : sink_(sink), height_(height) {}
  // Row r (0 = the bottom row), which is the row under way or one above it.
  std::uint8_t* Row(int r) {
    if (r != current_) {
      Finish();
      current_ = r;
      row_ = sink_.RowBuffer(height_ - 1 - r);
    }
    return row_;
  }
  void Finish() {
    if (current_ >= 0) sink_.RowDone(height_ - 1 - current_);
    current_ = -1;
  }

 private:
  picture::RowSink& sink_;
  int height_;
  int current_ = -1;
  std::uint8_t* row_ = nullptr;
};

// Run-length codes, two bytes each, rows from the bottom:
//   n > 0, v: n pixels of index v (RLE8) or of the nibbles of v in turn, high first (RLE4);
//   0, 0: end of row; 0, 1: end of picture; 0, 2, dx, dy: move right dx and up dy;
//   0, n >= 3: n literal indices (bytes or nibbles), padded to an even number of bytes.
void DecodeRle(const BmpLayout& layout, platform::FileCursor& cursor, PaintedRows& rows) {
  const bool rle4 = layout.compression == kRle4;
  const int width = layout.width;
  int x = 0;
  int y = 0;
  // The first n pixels from x on of row y, pixel i of index `index(i)`.
  auto paint = [&](int n, auto index) {
    std::uint8_t* out = rows.Row(y) + 3 * static_cast<std::size_t>(x);
    for (int i = 0; i < n; ++i) std::memcpy(out + 3 * i, layout.palette[index(i)].data(), 3);
  };
  while (y < layout.height) {
    std::span<const std::uint8_t> code;
    if (!cursor.ReadSpan(2, code)) return;
    const std::uint8_t count = code[0];
    const std::uint8_t value = code[1];
    // Pixels past the end of the row are clipped; x never passes it.
    if (count > 0) {
      const int n = std::min<int>(count, width - x);
      if (n > 0) {
        const unsigned high = rle4 ? value >> 4 : value;
        const unsigned low = rle4 ? value & 15u : value;
        paint(n, [&](int i) { return i % 2 == 0 ? high : low; });
      }
      x += n;
      continue;
    }
    switch (value) {
      case 0:
        x = 0;
        ++y;
        break;
      case 1:
        return;
      case 2: {
        std::uint8_t dx, dy;
        if (!cursor.ReadU8(dx) || !cursor.ReadU8(dy)) return;
        x = std::min(x + dx, width);
        y += dy;
        break;
      }
      default: {
        const std::size_t bytes = rle4 ? (value + 1u) / 2 : value;
        std::span<const std::uint8_t> run;
        if (!cursor.ReadSpan(bytes, run)) return;
        const int n = std::min<int>(value, width - x);
        if (n > 0) {
          if (rle4) {
            paint(n, [&](int i) { return i % 2 == 0 ? run[i / 2] >> 4 : run[i / 2] & 15u; });
          } else {
            paint(n, [&](int i) { return run[i]; });
          }
        }
        x += n;
        if (bytes % 2 == 1 && !cursor.Skip(1)) return;
        break;
      }
    }
  }
}

}  // namespace

RowsRead ReadBmpRows(std::FILE* file, std::uint64_t length, picture::RowSink& sink) {
  if (file == nullptr || std::fseek(file, 0, SEEK_SET) != 0) return RowsRead::NotTaken();
  std::uint8_t magic[2];
  if (std::fread(magic, 1, 2, file) != 2 || magic[0] != 'B' || magic[1] != 'M') return RowsRead::NotTaken();
  if (length > SIZE_MAX) return RowsRead::NotTaken();
  const auto file_length = static_cast<std::size_t>(length);
  const auto prefix = platform::ReadFilePrefix(file, std::min(file_length, kHeaderPrefix));
  BmpLayout layout;
  if (!ParseBmpHeaders(prefix, file_length, layout)) return RowsRead::NotTaken();

  if (!sink.Begin(layout.width, layout.height, 24,
                  layout.top_down ? picture::RowOrder::kTopDown : picture::RowOrder::kBottomUp))
    return RowsRead::Refused(sink);
  // Nothing after the pixel data is read.
  const std::uint64_t data_end = std::uint64_t{layout.data_offset} + layout.data_size;
  platform::FileCursor cursor(file, DibRowWindow({layout.row_stride, layout.row_bytes}), data_end);
  bool whole = cursor.Seek(layout.data_offset);
  if (whole && layout.compressed()) {
    PaintedRows rows(sink, layout.height);
    DecodeRle(layout, cursor, rows);
    rows.Finish();
  } else if (whole) {
    whole = SendUncompressed(layout, cursor, sink);
  }
  sink.End();
  if (!whole) return RowsRead::CutShort();
  return RowsRead::Read(layout.bits);
}

}  // namespace pagebits::readers
