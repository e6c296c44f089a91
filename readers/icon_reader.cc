// Windows icon files, read into a 32-bit picture: the directory, then the
// chosen image's rows handed over one by one as they are read from the file.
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
#include "readers/icon_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "platform/byte_cursor.h"
#include "platform/checked_size.h"
#include "platform/file_bytes.h"
#include "platform/file_cursor.h"
#include "platform/file_system.h"
#include "readers/decoder_registry.h"
#include "readers/dib_rows.h"
#include "readers/png_decoder.h"

namespace pagebits::readers {

namespace {

constexpr std::size_t kDirectoryHeader = 6;
constexpr std::size_t kEntrySize = 16;
// The fields of a bitmap image's header that are read, and no more.
constexpr std::size_t kDibHeaderRead = 40;
constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

struct IconEntry {
  std::size_t area = 0;
  int bits = 0;
  std::size_t offset = 0;
  std::size_t size = 0;
};

// The image count of a directory that starts with `head`, or 0 when it is no icon directory.
int DirectoryCount(std::span<const std::uint8_t> head) {
  platform::ByteCursor cursor(head);
  std::uint16_t reserved, type, count;
  if (!cursor.ReadU16LE(reserved) || !cursor.ReadU16LE(type) || !cursor.ReadU16LE(count)) return 0;
  if (reserved != 0 || type != 1) return 0;
  return count;
}

// The entry to read from a whole `directory` of a file of `file_length` bytes.
std::optional<IconEntry> ChooseEntry(std::span<const std::uint8_t> directory, std::size_t file_length) {
  const int count = DirectoryCount(directory);
  if (count == 0) return std::nullopt;
  platform::ByteCursor cursor(directory);
  if (!cursor.Seek(kDirectoryHeader)) return std::nullopt;
  std::optional<IconEntry> best;
  for (int i = 0; i < count; ++i) {
    std::uint8_t width, height;
    std::uint16_t bits;
    std::uint32_t size, offset;
    if (!cursor.ReadU8(width) || !cursor.ReadU8(height) || !cursor.Skip(4) || !cursor.ReadU16LE(bits) ||
        !cursor.ReadU32LE(size) || !cursor.ReadU32LE(offset))
      return std::nullopt;
    const auto end = platform::CheckedAdd(offset, size);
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

// The sink in front of the caller's for a PNG image: its rows of 24 or 32
// bits handed on as 32-bit rows, alpha 255 where the image has none. With 24
// bits the rows the decoder never hands over are opaque black, as they are
// in a 24-bit picture made 32 bits; with 32 they stay all 0.
class OpaqueRows final : public picture::RowSink {
 public:
  explicit OpaqueRows(picture::RowSink& sink) : sink_(sink) {}
  bool Begin(int width, int height, int depth, picture::RowOrder order) override {
    width_ = width;
    height_ = height;
    pixel_bytes_ = depth == 32 ? 4 : 3;
    order_ = order;
    next_ = 0;
    if (!sink_.Begin(width, height, 32, order)) return Refuse(sink_.refusal());
    row_.assign(static_cast<std::size_t>(width) * pixel_bytes_, 0);
    return true;
  }
  std::uint8_t* RowBuffer(int /*y*/) override {
    std::fill(row_.begin(), row_.end(), std::uint8_t{0});
    return row_.data();
  }
  void RowDone(int y) override {
    if (y < 0 || y >= height_ || PlaceOf(y) < next_) return;
    OpaqueUpTo(PlaceOf(y));
    Forward(y, row_.data());
    next_ = PlaceOf(y) + 1;
  }
  void End() override {
    OpaqueUpTo(height_);
    sink_.End();
  }

 private:
  int PlaceOf(int y) const { return order_ == picture::RowOrder::kTopDown ? y : height_ - 1 - y; }
  int RowAt(int place) const { return order_ == picture::RowOrder::kTopDown ? place : height_ - 1 - place; }
  // Hands on rows left out before the row at `place`: opaque black ones for 24 bits.
  void OpaqueUpTo(int place) {
    if (pixel_bytes_ == 4 || next_ >= place) return;
    const std::vector<std::uint8_t> black(row_.size(), 0);
    for (; next_ < place; ++next_) Forward(RowAt(next_), black.data());
  }
  void Forward(int y, const std::uint8_t* row) {
    std::uint8_t* out = sink_.RowBuffer(y);
    if (pixel_bytes_ == 4) {
      std::memcpy(out, row, static_cast<std::size_t>(width_) * 4);
    } else {
      for (int x = 0; x < width_; ++x) {
        std::memcpy(out + 4 * x, row + 3 * x, 3);
        out[4 * x + 3] = 255;
      }
    }
    sink_.RowDone(y);
  }

  picture::RowSink& sink_;
  int width_ = 0;
  int height_ = 0;
  int pixel_bytes_ = 3;
  picture::RowOrder order_ = picture::RowOrder::kTopDown;
  int next_ = 0;
  std::vector<std::uint8_t> row_;
};

// A PNG image through the PNG decoder's rows. Its bytes are held (not its
// picture): libpng must not read past the image into the rest of the file,
// and a stream over memory is the one bounded stream every platform has.
RowsRead SendPngImage(std::span<const std::uint8_t> image, picture::RowSink& sink) {
  std::FILE* file = platform::OpenMemoryStream(image);
  if (file == nullptr) return RowsRead::NotTaken();
  DecoderRegistry png;
  RegisterPngDecoder(png);
  RowsRead result = RowsRead::NotTaken();
  if (png.FindDecoder(file, image.size(), {})) {
    const int depth = png.state().source_depth;
    OpaqueRows rows(sink);
    // The decoder's problem when it stopped: the sink's refusal, or its own.
    result = png.DecodeToRows(rows) ? RowsRead::Read(depth > 0 ? depth : 32) : RowsRead{png.state().Failure()};
  }
  std::fclose(file);
  return result;
}

// Where the parts of a bitmap image lie in the file, and what its rows are.
struct DibLayout {
  int width = 0;
  int height = 0;
  int bits = 0;
  DibPalette palette{};
  DibRowSize colour_row;
  DibRowSize mask_row;
  std::uint64_t colour_start = 0;
  std::uint64_t mask_start = 0;
  std::uint64_t image_end = 0;
};

// Reads and checks the header (from `head`, the image's first bytes) and the
// colour table of the bitmap image of `entry`. False for anything not read.
bool ReadDibLayout(std::FILE* file, const IconEntry& entry, std::span<const std::uint8_t> head, DibLayout& layout) {
  platform::ByteCursor cursor(head);
  std::uint32_t header_size, compression, colours_used;
  std::int32_t width, double_height;
  std::uint16_t planes, bits;
  if (!cursor.ReadU32LE(header_size) || !cursor.ReadS32LE(width) || !cursor.ReadS32LE(double_height) ||
      !cursor.ReadU16LE(planes) || !cursor.ReadU16LE(bits) || !cursor.ReadU32LE(compression) ||
      !cursor.Skip(12) || !cursor.ReadU32LE(colours_used))
    return false;
  if (header_size < 40 || header_size > entry.size) return false;
  const int height = double_height / 2;
  if (width < 1 || width > picture::kMaxPictureSide || height < 1 || height > picture::kMaxPictureSide) return false;
  if (compression != 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)) return false;
  layout.width = width;
  layout.height = height;
  layout.bits = bits;

  // The colour table: its declared length places the rows, its first 2^bits entries are colours.
  std::size_t remaining = entry.size - header_size;
  std::size_t table_entries = colours_used;
  if (bits <= 8 && table_entries == 0) table_entries = std::size_t{1} << bits;
  const auto table_bytes = platform::CheckedMul(table_entries, 4);
  if (!table_bytes || *table_bytes > remaining) return false;
  const std::uint64_t table_start = std::uint64_t{entry.offset} + header_size;
  if (bits <= 8) {
    const std::size_t colours = std::min(table_entries, std::size_t{1} << bits);
    platform::FileCursor table(file, platform::FileCursor::kDefaultWindow, table_start + colours * 4);
    if (!table.Seek(table_start)) return false;
    for (std::size_t i = 0; i < colours; ++i) {
      std::span<const std::uint8_t> colour;
      if (!table.ReadSpan(4, colour)) return false;
      layout.palette[i] = {colour[0], colour[1], colour[2]};
    }
  }
  remaining -= *table_bytes;

  const auto colour_row = DibRowSizeOf(static_cast<std::size_t>(width), bits);
  const auto mask_row = DibRowSizeOf(static_cast<std::size_t>(width), 1);
  if (!colour_row || !mask_row) return false;
  const auto colour_bytes = platform::CheckedMul(colour_row->stride, static_cast<std::size_t>(height));
  if (!colour_bytes || *colour_bytes > remaining) return false;
  layout.colour_row = *colour_row;
  layout.mask_row = *mask_row;
  layout.colour_start = table_start + *table_bytes;
  layout.mask_start = layout.colour_start + *colour_bytes;
  layout.image_end = std::uint64_t{entry.offset} + entry.size;
  return true;
}

// True when any pixel of the 32-bit colour rows has a non-zero fourth byte;
// nullopt when the rows cannot be read.
std::optional<bool> AnyAlpha(std::FILE* file, const DibLayout& layout) {
  platform::FileCursor cursor(file, DibRowWindow(layout.colour_row), layout.mask_start);
  bool any = false;
  const bool read = cursor.Seek(layout.colour_start) &&
                    ReadDibRows(cursor, layout.colour_row, layout.height, [&](int, std::span<const std::uint8_t> row) {
                      for (int x = 0; x < layout.width && !any; ++x) any = row[4 * static_cast<std::size_t>(x) + 3] != 0;
                    });
  if (!read) return std::nullopt;
  return any;
}

// The rows of a bitmap image, bottom-up, its colour rows and its mask read
// side by side through two windows of the file.
RowsRead SendDibImage(std::FILE* file, const IconEntry& entry, std::span<const std::uint8_t> head,
                      picture::RowSink& sink) {
  DibLayout layout;
  if (!ReadDibLayout(file, entry, head, layout)) return RowsRead::NotTaken();
  std::optional<bool> any_alpha = false;
  if (layout.bits == 32) any_alpha = AnyAlpha(file, layout);
  if (!any_alpha) return RowsRead::NotTaken();
  if (!sink.Begin(layout.width, layout.height, 32, picture::RowOrder::kBottomUp)) return RowsRead::Refused(sink);

  platform::FileCursor colours(file, DibRowWindow(layout.colour_row), layout.mask_start);
  platform::FileCursor mask(file, platform::FileCursor::kDefaultWindow, layout.image_end);
  // A mask cut short by the end of the image is opaque from there on.
  bool mask_left = mask.Seek(layout.mask_start);
  const int width = layout.width;
  const bool read =
      colours.Seek(layout.colour_start) &&
      ReadDibRows(colours, layout.colour_row, layout.height, [&](int r, std::span<const std::uint8_t> row) {
        const int y = layout.height - 1 - r;
        std::uint8_t* out = sink.RowBuffer(y);
        ConvertDibRow(row, width, layout.bits, layout.palette, out, 4);
        if (!*any_alpha) {
          std::span<const std::uint8_t> bits;
          mask_left = mask_left && mask.ReadSpan(layout.mask_row.bytes, bits);
          for (int x = 0; x < width; ++x) {
            const bool transparent = mask_left && DibPixelValue(bits, x, 1) != 0;
            out[4 * x + 3] = transparent ? 0 : 255;
          }
          mask_left = mask_left && mask.Skip(layout.mask_row.stride - layout.mask_row.bytes);
        }
        sink.RowDone(y);
      });
  sink.End();
  if (!read) return RowsRead::CutShort();
  return RowsRead::Read(layout.bits);
}

}  // namespace

RowsRead ReadIconRows(std::FILE* file, std::uint64_t length, picture::RowSink& sink) {
  if (file == nullptr || std::fseek(file, 0, SEEK_SET) != 0) return RowsRead::NotTaken();
  std::uint8_t head[kDirectoryHeader];
  if (std::fread(head, 1, sizeof head, file) != sizeof head) return RowsRead::NotTaken();
  const int count = DirectoryCount(head);
  if (count == 0 || length > SIZE_MAX) return RowsRead::NotTaken();
  const auto file_length = static_cast<std::size_t>(length);
  const std::size_t directory_size = kDirectoryHeader + kEntrySize * static_cast<std::size_t>(count);
  if (directory_size > file_length) return RowsRead::NotTaken();
  const auto entry = ChooseEntry(platform::ReadFilePrefix(file, directory_size), file_length);
  if (!entry) return RowsRead::NotTaken();

  // The image's first bytes: the PNG signature, or the bitmap's header.
  std::vector<std::uint8_t> image(std::min<std::size_t>(entry->size, kDibHeaderRead));
  if (std::fseek(file, static_cast<long>(entry->offset), SEEK_SET) != 0 ||
      std::fread(image.data(), 1, image.size(), file) != image.size())
    return RowsRead::NotTaken();
  if (image.size() < kPngSignature.size() || !std::equal(kPngSignature.begin(), kPngSignature.end(), image.begin()))
    return SendDibImage(file, *entry, image, sink);
  const std::size_t head_bytes = image.size();
  try {
    image.resize(entry->size);
  } catch (const std::bad_alloc&) {
    return RowsRead::NotTaken();
  }
  if (std::fread(image.data() + head_bytes, 1, image.size() - head_bytes, file) != image.size() - head_bytes)
    return RowsRead::NotTaken();
  return SendPngImage(image, sink);
}

}  // namespace pagebits::readers
