// Windows icon files, read into a 32-bit picture.
//
// Layout (all numbers little-endian):
//   directory: reserved (u16, 0), type (u16, 1 for icons), image count (u16, at
//     least 1), then one 16-byte entry per image: width, height (u8 each, 0
//     meaning 256), colour count, reserved (u8), planes, bit count (u16), bytes
//     of the image and offset of the image from the file's start (u32).
//   each image is either a whole PNG file or a device-independent bitmap:
//     an info header (40 bytes or more: size, width, twice the height, planes,
//     bit count, compression 0, ...), the colour table ("colours used" entries,
//     0 meaning 2^bits for 1, 4 and 8 bits; blue, green, red, spare byte), the
//     colour (XOR) rows of 1, 4, 8, 24 or 32 bits, then the AND mask of 1 bit
//     per pixel; every row padded to 4 bytes, the bottom row first.
//
// The image with the largest area by its directory entry is read (a tie goes
// to the higher bit count, then to the earlier entry). Colour comes from the
// colour rows; alpha from the fourth byte of a 32-bit image when any pixel has
// a non-zero one, else from the mask (1: transparent, alpha 0; 0: opaque, 255).
// A mask cut short by the end of the image counts as opaque where it is
// missing; colour rows cut short fail the load, as does any directory entry
// whose image lies outside the file. A PNG image goes through the PNG decoder
// and is made 32 bits (alpha 255) when it comes back without alpha. The source
// depth is the image's bit count (for a PNG the decoder's figure).
#include "imaging/icon_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "imaging/byte_cursor.h"
#include "imaging/checked_size.h"
#include "imaging/dib_rows.h"
#include "imaging/file_bytes.h"
#include "imaging/png_decoder.h"

namespace pagebits::imaging {

namespace {

constexpr std::size_t kDirectoryHeader = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

struct IconEntry {
  std::size_t area = 0;
  int bits = 0;
  std::size_t offset = 0;
  std::size_t size = 0;
};

// The image count of a directory that starts with `head`, or 0 when it is no icon directory.
int DirectoryCount(std::span<const std::uint8_t> head) {
  ByteCursor cursor(head);
  std::uint16_t reserved, type, count;
  if (!cursor.ReadU16LE(reserved) || !cursor.ReadU16LE(type) || !cursor.ReadU16LE(count)) return 0;
  if (reserved != 0 || type != 1) return 0;
  return count;
}

// The entry to read from a whole `directory` of a file of `file_length` bytes.
std::optional<IconEntry> ChooseEntry(std::span<const std::uint8_t> directory, std::size_t file_length) {
  const int count = DirectoryCount(directory);
  if (count == 0) return std::nullopt;
  ByteCursor cursor(directory);
  if (!cursor.Seek(kDirectoryHeader)) return std::nullopt;
  std::optional<IconEntry> best;
  for (int i = 0; i < count; ++i) {
    std::uint8_t width, height;
    std::uint16_t bits;
    std::uint32_t size, offset;
    if (!cursor.ReadU8(width) || !cursor.ReadU8(height) || !cursor.Skip(4) || !cursor.ReadU16LE(bits) ||
        !cursor.ReadU32LE(size) || !cursor.ReadU32LE(offset))
      return std::nullopt;
    const auto end = CheckedAdd(offset, size);
    if (!end || *end > file_length || size == 0) return std::nullopt;
    IconEntry entry;
    entry.area = static_cast<std::size_t>(width == 0 ? 256 : width) * (height == 0 ? 256 : height);
    entry.bits = bits;
    entry.offset = offset;
    entry.size = size;
    if (!best || entry.area > best->area || (entry.area == best->area && entry.bits > best->bits)) best = entry;
  }
  return best;
}

// A 32-bit picture of `source`: itself when it has 32 bits, else a copy with alpha 255.
std::unique_ptr<Picture> WithAlpha(std::unique_ptr<Picture> source) {
  if (!source || source->bits_per_pixel() == 32) return source;
  auto picture = Picture::Create(source->width(), source->height(), 32);
  if (!picture) return nullptr;
  for (int r = 0; r < source->height(); ++r) {
    const std::uint8_t* in = source->MemoryRow(r);
    std::uint8_t* out = picture->MemoryRow(r);
    for (int x = 0; x < source->width(); ++x) {
      std::memcpy(out + 4 * x, in + 3 * x, 3);
      out[4 * x + 3] = 255;
    }
  }
  return picture;
}

std::unique_ptr<Picture> DecodeDib(std::span<const std::uint8_t> image, int& source_depth) {
  ByteCursor cursor(image);
  std::uint32_t header_size, compression, colours_used;
  std::int32_t width, double_height;
  std::uint16_t planes, bits;
  if (!cursor.ReadU32LE(header_size) || !cursor.ReadS32LE(width) || !cursor.ReadS32LE(double_height) ||
      !cursor.ReadU16LE(planes) || !cursor.ReadU16LE(bits) || !cursor.ReadU32LE(compression) ||
      !cursor.Skip(12) || !cursor.ReadU32LE(colours_used))
    return nullptr;
  if (header_size < 40 || !cursor.Seek(header_size)) return nullptr;
  const int height = double_height / 2;
  if (width < 1 || width > kMaxPictureSide || height < 1 || height > kMaxPictureSide) return nullptr;
  if (compression != 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)) return nullptr;

  // The colour table: its declared length places the rows, its first 2^bits entries are colours.
  DibPalette palette{};
  std::size_t table_entries = colours_used;
  if (bits <= 8 && table_entries == 0) table_entries = std::size_t{1} << bits;
  const auto table_bytes = CheckedMul(table_entries, 4);
  if (!table_bytes || *table_bytes > cursor.remaining()) return nullptr;
  if (bits <= 8) {
    const std::size_t colours = std::min(table_entries, std::size_t{1} << bits);
    if (!ReadDibPalette(cursor, colours, 4, palette)) return nullptr;
    if (!cursor.Skip((table_entries - colours) * 4)) return nullptr;
  } else if (!cursor.Skip(*table_bytes)) {
    return nullptr;
  }

  const std::size_t w = static_cast<std::size_t>(width);
  const auto colour_row = DibRowSizeOf(w, bits);
  const auto mask_row = DibRowSizeOf(w, 1);
  if (!colour_row || !mask_row) return nullptr;
  const auto colour_bytes = CheckedMul(colour_row->stride, static_cast<std::size_t>(height));
  if (!colour_bytes || *colour_bytes > cursor.remaining()) return nullptr;

  auto picture = Picture::Create(width, height, 32);
  if (!picture) return nullptr;
  bool any_alpha = false;
  for (int r = 0; r < height; ++r) {
    // Each row is taken whole from the cursor; the loop indexes within it only.
    std::span<const std::uint8_t> row;
    if (!cursor.ReadSpan(colour_row->bytes, row) || !cursor.Skip(colour_row->stride - colour_row->bytes))
      return nullptr;
    std::uint8_t* out = picture->MemoryRow(r);
    ConvertDibRow(row, width, bits, palette, out, 4);
    if (bits == 32)
      for (int x = 0; x < width; ++x) any_alpha = any_alpha || out[4 * x + 3] != 0;
  }

  if (!any_alpha) {
    const std::size_t mask_bytes = mask_row->bytes;
    const std::size_t mask_stride = mask_row->stride;
    for (int r = 0; r < height; ++r) {
      std::uint8_t* out = picture->MemoryRow(r);
      std::span<const std::uint8_t> mask;
      const bool have_mask = cursor.ReadSpan(mask_bytes, mask);
      for (int x = 0; x < width; ++x) {
        const bool transparent = have_mask && DibPixelValue(mask, x, 1) != 0;
        out[4 * x + 3] = transparent ? 0 : 255;
      }
      if (have_mask && !cursor.Skip(mask_stride - mask_bytes)) cursor.Seek(cursor.size());
    }
  }
  source_depth = bits;
  return picture;
}

std::unique_ptr<Picture> DecodeIconImage(std::span<const std::uint8_t> image, int& source_depth) {
  if (image.size() >= kPngSignature.size() && std::equal(kPngSignature.begin(), kPngSignature.end(), image.begin())) {
    int depth = 0;
    auto picture = WithAlpha(DecodePngBytes(image, depth));
    if (picture) source_depth = depth > 0 ? depth : 32;
    return picture;
  }
  return DecodeDib(image, source_depth);
}

}  // namespace

std::unique_ptr<Picture> ReadIcon(std::span<const std::uint8_t> bytes, int& source_depth) {
  const auto entry = ChooseEntry(bytes, bytes.size());
  if (!entry) return nullptr;
  return DecodeIconImage(bytes.subspan(entry->offset, entry->size), source_depth);
}

namespace {

// Both entry points: the length is taken here unless the caller knows it.
std::unique_ptr<Picture> ReadIconFrom(std::FILE* file, std::optional<std::uint64_t> length, int& source_depth) {
  if (file == nullptr || std::fseek(file, 0, SEEK_SET) != 0) return nullptr;
  std::uint8_t head[kDirectoryHeader];
  if (std::fread(head, 1, sizeof head, file) != sizeof head) return nullptr;
  const int count = DirectoryCount(head);
  if (count == 0) return nullptr;
  if (!length) length = FileLength(file);
  if (!length || *length > SIZE_MAX) return nullptr;
  const auto file_length = static_cast<std::size_t>(*length);
  const std::size_t directory_size = kDirectoryHeader + kEntrySize * static_cast<std::size_t>(count);
  if (directory_size > file_length) return nullptr;
  const auto entry = ChooseEntry(ReadFilePrefix(file, directory_size), file_length);
  if (!entry) return nullptr;
  std::vector<std::uint8_t> image;
  try {
    image.resize(entry->size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  if (std::fseek(file, static_cast<long>(entry->offset), SEEK_SET) != 0 ||
      std::fread(image.data(), 1, image.size(), file) != image.size())
    return nullptr;
  return DecodeIconImage(image, source_depth);
}

}  // namespace

std::unique_ptr<Picture> ReadIconFile(std::FILE* file, int& source_depth) {
  return ReadIconFrom(file, std::nullopt, source_depth);
}

std::unique_ptr<Picture> ReadIconFileOfLength(std::FILE* file, std::uint64_t length, int& source_depth) {
  return ReadIconFrom(file, length, source_depth);
}

}  // namespace pagebits::imaging
