// How a bitmap becomes bytes: PackPixels, by the bitmap's pixel kind. Mono
// pixels pack one bit each in one of these layouts, a set bit a lit pixel:
//   pages     byte i holds column i % W of page i / W (rows 8p..8p+7), bit 0 the
//             top row; the last page's missing rows are 0 bits. The editions'.
//   pages-msb as pages, bit 7 the top row.
//   rows      rows from the top, ceil(W / 8) bytes each, bit 7 the leftmost
//             pixel, padding bits 0.
//   rows-lsb  as rows, bit 0 the leftmost pixel (X bitmaps).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "picture/bitmap.h"

namespace pagebits::output {

enum class Layout { kPages, kPagesMsb, kRows, kRowsLsb };

// "pages", "pages-msb", "rows", "rows-lsb"; nothing for any other text.
std::optional<Layout> ParseLayout(std::string_view text);
std::string_view LayoutName(Layout layout);
// The names, in the order of the enumeration.
std::span<const std::string_view> LayoutNames();

// The bytes one W x H mono bitmap takes in `layout` (sides 1..kMaxDisplaySide).
std::size_t PackedByteCount(int width, int height, Layout layout);

// The one step from a bitmap's pixels to an output's bytes, which every
// encoder packs through: a mono bitmap is PackBitmap's bytes. A kind that
// nothing here packs gives no bytes (FindEncodeMismatch refuses it first).
std::vector<std::uint8_t> PackPixels(const picture::Bitmap& bitmap, Layout layout);

// A mono bitmap's bits: exactly PackedByteCount(bitmap.width(), bitmap.height(), layout) bytes.
std::vector<std::uint8_t> PackBitmap(const picture::Bitmap& bitmap, Layout layout);

// The inverse of PackBitmap: a mono bitmap. Bytes beyond the packed count are ignored; those
// missing read as 0 (unlit), so a short span never reads outside itself.
picture::Bitmap UnpackBitmap(std::span<const std::uint8_t> bytes, int width, int height, Layout layout);

}  // namespace pagebits::output
