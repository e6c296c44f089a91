/*
 * Converts between a bitmap's one-sample-per-pixel rows and packed bytes with eight pixels each,
 * in four layouts. Packing sizes a zeroed buffer with PackedByteCount, then fills it with a loop
 * specialised for pages or rows. Unpacking goes pixel by pixel and asks Placer for each bit's
 * place. The layout rules therefore stand twice, in the packing loops and in Placer, and both must
 * change together or a packed bitmap no longer unpacks to itself.
 */
#include "output/layout.h"

#include <array>

namespace pagebits::output {

namespace {

// Indexed by Layout's numeric value, in both directions, so the order must match the enumeration.
constexpr std::array<std::string_view, 4> kNames = {"pages", "pages-msb", "rows", "rows-lsb"};

bool IsPages(Layout layout) { return layout == Layout::kPages || layout == Layout::kPagesMsb; }

std::size_t Side(int value) { return static_cast<std::size_t>(value); }

// Where pixel (x, y) lives: the byte's index and the bit's weight.
struct BitPlace {
  std::size_t index;
  std::uint8_t mask;
};

class Placer {
 public:
  // The stride rounds up to whole bytes: a width of 10 gives 2.
  Placer(int width, Layout layout) : width_(Side(width)), stride_((Side(width) + 7) / 8), layout_(layout) {}

  BitPlace At(int x, int y) const {
    const std::size_t ux = Side(x);
    const std::size_t uy = Side(y);
    switch (layout_) {
      case Layout::kPages:
        // With width 128, pixel (5, 10) is in page 1: index 133, mask 1 << 2 = 0x04.
        return {(uy / 8) * width_ + ux, static_cast<std::uint8_t>(1u << (uy % 8))};
      case Layout::kPagesMsb:
        return {(uy / 8) * width_ + ux, static_cast<std::uint8_t>(0x80u >> (uy % 8))};
      case Layout::kRows:
        return {uy * stride_ + ux / 8, static_cast<std::uint8_t>(0x80u >> (ux % 8))};
      case Layout::kRowsLsb:
        break;
    }
    return {uy * stride_ + ux / 8, static_cast<std::uint8_t>(1u << (ux % 8))};
  }

 private:
  std::size_t width_;
  std::size_t stride_;
  Layout layout_;
};

// Up to eight mono pixels as the bits of one byte, the first in bit 7
// (kFirstHigh) or bit 0; a lit pixel is any sample but 0.
template <bool kFirstHigh>
std::uint8_t ByteOfPixels(const std::uint8_t* pixels, std::size_t count) {
  unsigned byte = 0;
  for (std::size_t i = 0; i < count; ++i) byte |= static_cast<unsigned>(pixels[i] != 0) << (kFirstHigh ? 7 - i : i);
  return static_cast<std::uint8_t>(byte);
}

// The rows layouts: each row's bytes made eight pixels at a time.
template <bool kFirstHigh>
void PackRows(const picture::Bitmap& bitmap, std::vector<std::uint8_t>& bytes) {
  const std::size_t width = Side(bitmap.width());
  const std::uint8_t* row = bitmap.pixels().data();
  std::uint8_t* out = bytes.data();
  for (int y = 0; y < bitmap.height(); ++y, row += width) {
    std::size_t x = 0;
    for (; x + 8 <= width; x += 8) *out++ = ByteOfPixels<kFirstHigh>(row + x, 8);
    // A row whose width is no multiple of 8 ends in a partly filled byte, so the next row starts
    // on a fresh one.
    if (x < width) *out++ = ByteOfPixels<kFirstHigh>(row + x, width - x);
  }
}

// The pages layouts: each row sets its one bit in every byte of its page.
template <bool kTopHigh>
void PackPages(const picture::Bitmap& bitmap, std::vector<std::uint8_t>& bytes) {
  const std::size_t width = Side(bitmap.width());
  const std::uint8_t* row = bitmap.pixels().data();
  for (int y = 0; y < bitmap.height(); ++y, row += width) {
    const unsigned bit = static_cast<unsigned>(y % 8);
    const auto mask = static_cast<std::uint8_t>(kTopHigh ? 0x80u >> bit : 1u << bit);
    std::uint8_t* page = bytes.data() + Side(y / 8) * width;
    for (std::size_t x = 0; x < width; ++x) {
      // Eight rows share these bytes, so each row ORs its bit in; this relies on the buffer
      // starting at zero.
      page[x] = static_cast<std::uint8_t>(page[x] | (row[x] != 0 ? mask : 0));
    }
  }
}

}  // namespace

std::optional<Layout> ParseLayout(std::string_view text) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (text == kNames[i]) return static_cast<Layout>(i);
  }
  return std::nullopt;
}

std::string_view LayoutName(Layout layout) { return kNames[static_cast<std::size_t>(layout)]; }
std::span<const std::string_view> LayoutNames() { return kNames; }

std::size_t PackedByteCount(int width, int height, Layout layout) {
  if (width <= 0 || height <= 0) return 0;
  // For 10 x 12 pixels, pages take 10 * 2 = 20 bytes and rows 2 * 12 = 24.
  if (IsPages(layout)) return Side(width) * ((Side(height) + 7) / 8);
  return ((Side(width) + 7) / 8) * Side(height);
}

std::vector<std::uint8_t> PackPixels(const picture::Bitmap& bitmap, Layout layout) {
  switch (bitmap.kind()) {
    case picture::PixelKind::kMono:
      return PackBitmap(bitmap, layout);
  }
  // Reached only by a kind without a case above, which yields no bytes.
  return {};
}

std::vector<std::uint8_t> PackBitmap(const picture::Bitmap& bitmap, Layout layout) {
  std::vector<std::uint8_t> bytes(PackedByteCount(bitmap.width(), bitmap.height(), layout), 0);
  // Without a positive width and height there is nothing to pack, and the loops are skipped.
  if (bytes.empty()) return bytes;
  switch (layout) {
    case Layout::kPages:
      PackPages<false>(bitmap, bytes);
      break;
    case Layout::kPagesMsb:
      PackPages<true>(bitmap, bytes);
      break;
    case Layout::kRows:
      PackRows<true>(bitmap, bytes);
      break;
    case Layout::kRowsLsb:
      PackRows<false>(bitmap, bytes);
      break;
  }
  return bytes;
}

picture::Bitmap UnpackBitmap(std::span<const std::uint8_t> bytes, int width, int height, Layout layout) {
  if (width <= 0 || height <= 0) return {};
  picture::Bitmap bitmap(width, height);
  const Placer placer(width, layout);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const BitPlace place = placer.At(x, y);
      // Bytes missing from a short input set no pixel, and surplus bytes or padding bits are never
      // looked at.
      if (place.index < bytes.size() && (bytes[place.index] & place.mask) != 0) bitmap.Set(x, y, true);
    }
  }
  return bitmap;
}

}  // namespace pagebits::output
