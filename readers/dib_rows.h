// The pixel rows of a device-independent bitmap, as BMP files and the images
// of icon files hold them: every row padded to a multiple of 4 bytes; 1, 4 and
// 8 bits are indices into a colour table, the leftmost pixel in the most
// significant bits of a byte; 24 bits are blue, green, red; 32 bits blue,
// green, red and a fourth byte.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/byte_cursor.h"
#include "platform/file_cursor.h"

namespace pagebits::readers {

// Blue, green, red of each colour index; entries a file does not give stay black.
using DibPalette = std::array<std::array<std::uint8_t, 3>, 256>;

struct DibRowSize {
  std::size_t stride = 0;  // bytes from one row to the next
  std::size_t bytes = 0;   // bytes that hold the row's pixels, without the padding
};

// The size of a row of `width` pixels of `bits` each; nullopt when it does not fit in size_t.
std::optional<DibRowSize> DibRowSizeOf(std::size_t width, std::size_t bits);

// Reads `entries` colour-table entries of `entry_size` bytes (blue, green, red
// and, for 4, a spare byte) into the start of `palette`. False when the cursor
// runs out first.
bool ReadDibPalette(platform::ByteCursor& cursor, std::size_t entries, std::size_t entry_size, DibPalette& palette);

// The value of pixel x of a row of 1, 4 or 8 bits: a colour index, or a mask
// bit (`row` holds at least that pixel's byte).
inline unsigned DibPixelValue(std::span<const std::uint8_t> row, int x, int bits) {
  const int per_byte = 8 / bits;
  const auto shift = static_cast<unsigned>(8 - bits - (x % per_byte) * bits);
  return (row[static_cast<std::size_t>(x / per_byte)] >> shift) & ((1u << bits) - 1);
}

// Writes blue, green, red of the `width` pixels of one row of 1, 4, 8, 24 or
// 32 bits to `out`, one pixel every `out_step` bytes (3 or 4). With a step of
// 4 a 32-bit pixel's fourth byte is copied as well; otherwise the bytes after
// blue, green, red are left as they are. `row` holds DibRowSizeOf().bytes bytes.
void ConvertDibRow(std::span<const std::uint8_t> row, int width, int bits, const DibPalette& palette,
                   std::uint8_t* out, int out_step);

// A window over the file that holds a whole row of `size`, and never less
// than a cursor's usual window.
inline std::size_t DibRowWindow(const DibRowSize& size) {
  return std::max(platform::FileCursor::kDefaultWindow, size.stride);
}

// Reads `height` rows of `size` through `cursor` (made with DibRowWindow),
// handing the pixel bytes of each, without its padding, to `take(r, row)`, r
// counting the rows in file order; the padding after the last row may be
// missing. False when the file ends before.
template <typename Take>
bool ReadDibRows(platform::FileCursor& cursor, const DibRowSize& size, int height, Take&& take) {
  for (int r = 0; r < height; ++r) {
    std::span<const std::uint8_t> row;
    if (!cursor.ReadSpan(size.bytes, row)) return false;
    take(r, row);
    if (r + 1 < height && !cursor.Skip(size.stride - size.bytes)) return false;
  }
  return true;
}

}  // namespace pagebits::readers
