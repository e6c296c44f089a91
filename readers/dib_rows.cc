/*
 * Computes the padded size of a bitmap row, reads the colour table and turns one row into blue,
 * green, red output pixels. The palette is stored in that same byte order, so indexed and direct
 * pixels are both plain copies.
 */
#include "readers/dib_rows.h"

#include <cstring>

#include "platform/checked_size.h"

namespace pagebits::readers {

std::optional<DibRowSize> DibRowSizeOf(std::size_t width, std::size_t bits) {
  const auto row_bits = platform::CheckedMul(width, bits);
  if (!row_bits) return std::nullopt;
  const auto padded = platform::CheckedAdd(*row_bits, 31);
  if (!padded) return std::nullopt;
  // For 10 pixels of 24 bits, 240 + 31 = 271 gives 271 / 32 * 4 = 32 bytes of stride, of which 30
  // hold pixels.
  return DibRowSize{*padded / 32 * 4, *row_bits / 8 + (*row_bits % 8 != 0 ? 1 : 0)};
}

bool ReadDibPalette(platform::ByteCursor& cursor, std::size_t entries, std::size_t entry_size, DibPalette& palette) {
  // Entries beyond 256 are neither stored nor read, so the cursor then stops short of the table's
  // end.
  for (std::size_t i = 0; i < entries && i < palette.size(); ++i) {
    std::span<const std::uint8_t> entry;
    if (!cursor.ReadSpan(entry_size, entry)) return false;
    palette[i] = {entry[0], entry[1], entry[2]};
  }
  return true;
}

void ConvertDibRow(std::span<const std::uint8_t> row, int width, int bits, const DibPalette& palette,
                   std::uint8_t* out, int out_step) {
  const auto step = static_cast<std::size_t>(out_step);
  switch (bits) {
    case 1:
    case 4:
    case 8:
      for (int x = 0; x < width; ++x) std::memcpy(out + step * x, palette[DibPixelValue(row, x, bits)].data(), 3);
      break;
    case 24:
    case 32: {
      // Rows whose pixels are as long as the output's go over whole.
      const auto in_step = static_cast<std::size_t>(bits / 8);
      if (in_step == step) {
        std::memcpy(out, row.data(), step * static_cast<std::size_t>(width));
        break;
      }
      for (int x = 0; x < width; ++x) std::memcpy(out + step * x, row.data() + in_step * x, 3);
      break;
    }
  }
}

}  // namespace pagebits::readers
