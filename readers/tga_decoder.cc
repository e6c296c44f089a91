// Truevision TGA, true-colour files only: image type 2 (uncompressed) and
// image type 10 (run-length encoded). No library is involved; Check reads the
// header, and the decode reads the pixel data from the file in order through
// a window of it (FileCursor), so the file is never held whole.
//
// Header, 18 bytes, little-endian:
//   0  ID length            bytes of image ID after the header (skipped)
//   1  colour map type      not read
//   2  image type           2 or 10, anything else is rejected
//   3  first map entry      not read
//   5  colour map length    entries; the map is skipped, never used
//   7  map entry size       bits per entry, each entry takes whole bytes
//   8  x origin, 10 y origin  not read
//  12  width, 14 height     pixels
//  16  pixel depth          16, 24 or 32 are decoded; other depths give a
//                           black picture of the declared size
//  17  descriptor           bit 5: the first row in the file is the top row
//                           (clear: the bottom row). Bit 4 (right to left) is
//                           ignored: pictures are never mirrored, and every
//                           pixel keeps blue, green, red (, alpha) order in
//                           both image types.
// The pixel data begin at 18 + ID length + map length * ceil(entry bits / 8);
// rows follow each other without gaps, and nothing after them is read.
//
// Pixel values: 16 bits are a word w with blue = (w & 31) * 8, green =
// ((w >> 5) & 31) * 8, red = ((w >> 10) & 31) * 8 (bit 15 dropped); 24 bits
// are blue, green, red as stored; 32 bits add the fourth byte as alpha, as
// stored. Only 32-bit files give a 32-bit picture.
//
// Run-length data are packets: a header byte h >= 128 is followed by one
// pixel value that stands for h - 127 pixels; h < 128 is followed by h + 1
// pixel values. Packets run across row ends; the stream stops when every
// pixel of the picture is produced, and a packet reaching past that is cut.
//
// A file that ends early is decoded up to its last whole pixel value; the
// pixels after it stay black, and the load is warned of it.
//
// TGA has no signature, so a refusal is explained only for a header that is
// plainly TGA's: true-colour image type, colour map type 0 or 1, a pixel
// depth TGA knows, and no other format's signature at the start. Any other
// file is left to the next decoders with nothing said.
//
// Size check. A header can declare up to 32767 x 32767 pixels whatever the
// file holds, and the picture of the declared size is made before decoding.
// Before accepting, the declared size is held against the most pixels the
// file's data could yield: one per whole pixel value when uncompressed, 128
// per (1 + pixel size) bytes when run-length encoded (a run packet is the
// densest form). A picture of up to kUnfilledPixelAllowance pixels is
// always accepted, so short and cut-off files of ordinary size still load; a
// larger one is rejected when its data could fill less than
// 1 / kTgaTruncationFactor of it. So a tiny file cannot make the program
// take gigabytes it would never fill.
#include "readers/tga_decoder.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/byte_cursor.h"
#include "platform/checked_size.h"
#include "platform/file_bytes.h"
#include "platform/file_cursor.h"
#include "readers/format_signature.h"

namespace pagebits::readers {

namespace {

constexpr std::size_t kHeaderSize = 18;
constexpr std::uint8_t kUncompressedTrueColour = 2;
constexpr std::uint8_t kRunLengthTrueColour = 10;
constexpr std::uint8_t kTopFirstBit = 0x20;
constexpr std::uint64_t kPixelsPerRunPacket = 128;

struct TgaHeader {
  std::uint8_t id_length = 0;
  std::uint8_t colour_map_type = 0;
  std::uint8_t image_type = 0;
  std::uint16_t colour_map_length = 0;
  std::uint8_t colour_map_entry_bits = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint8_t pixel_depth = 0;
  std::uint8_t descriptor = 0;
};

bool ReadHeader(platform::ByteCursor& cursor, TgaHeader& header) {
  std::uint16_t first_entry = 0, x_origin = 0, y_origin = 0;
  return cursor.ReadU8(header.id_length) && cursor.ReadU8(header.colour_map_type) &&
         cursor.ReadU8(header.image_type) && cursor.ReadU16LE(first_entry) &&
         cursor.ReadU16LE(header.colour_map_length) && cursor.ReadU8(header.colour_map_entry_bits) &&
         cursor.ReadU16LE(x_origin) && cursor.ReadU16LE(y_origin) && cursor.ReadU16LE(header.width) &&
         cursor.ReadU16LE(header.height) && cursor.ReadU8(header.pixel_depth) &&
         cursor.ReadU8(header.descriptor);
}

// Offset of the first pixel value. The fields are small enough that no sum can
// overflow, but the arithmetic is checked like every size taken from a file.
std::optional<std::size_t> PixelDataStart(const TgaHeader& header) {
  const std::size_t entry_bytes = (static_cast<std::size_t>(header.colour_map_entry_bits) + 7) / 8;
  const auto map_bytes = platform::CheckedMul(header.colour_map_length, entry_bytes);
  if (!map_bytes) return std::nullopt;
  const auto before_map = platform::CheckedAdd(kHeaderSize, header.id_length);
  if (!before_map) return std::nullopt;
  return platform::CheckedAdd(*before_map, *map_bytes);
}

// Bytes of one decoded pixel value, 0 for a depth that is not decoded.
std::size_t DecodedPixelBytes(std::uint8_t pixel_depth) {
  switch (pixel_depth) {
    case 16: return 2;
    case 24: return 3;
    case 32: return 4;
    default: return 0;
  }
}

// The most pixels the bytes behind the header could give (see the top comment).
// Depths that are not decoded are measured as if they were, at whole bytes.
std::uint64_t MostPixelsFromData(const TgaHeader& header, std::size_t file_length) {
  const auto start = PixelDataStart(header);
  if (!start || *start >= file_length) return 0;
  const std::uint64_t data_bytes = file_length - *start;
  const std::uint64_t pixel_bytes = std::max<std::uint64_t>(1, (header.pixel_depth + 7u) / 8u);
  if (header.image_type == kUncompressedTrueColour) return data_bytes / pixel_bytes;
  return data_bytes / (1 + pixel_bytes) * kPixelsPerRunPacket;
}

bool DeclaredSizeFitsFile(const TgaHeader& header, std::size_t file_length) {
  const std::uint64_t declared = std::uint64_t{header.width} * header.height;
  // A file cut to 1 / kTgaTruncationFactor of its data still loads.
  const auto fillable = platform::CheckedMul64(MostPixelsFromData(header, file_length), kTgaTruncationFactor);
  return !fillable || picture::DataCanFillPicture(declared, *fillable);
}

struct TgaData final : DecoderData {
  std::FILE* file = nullptr;  // the load's, open until Release
  std::uint64_t file_length = 0;
  TgaHeader header;
};

// Hands out the picture's pixels in file order: column by column along a file
// row, then the next file row, which lies above or below it by bit 5.
class PixelSequence {
 public:
  PixelSequence(picture::RowSink& sink, int width, int height, bool top_first, std::size_t picture_pixel_bytes)
      : sink_(sink), width_(width), height_(height), top_first_(top_first), step_(picture_pixel_bytes) {
    StartRow();
  }

  bool done() const { return file_row_ >= height_; }
  std::uint64_t produced() const { return produced_; }

  // The next pixel to write; only while !done().
  std::uint8_t* Next() {
    HandOver();
    std::uint8_t* pixel = row_ + static_cast<std::size_t>(column_) * step_;
    ++produced_;
    if (++column_ == width_) {
      // Handed over when the next pixel is asked for, once this one is written.
      column_ = 0;
      row_complete_ = true;
      ++file_row_;
    }
    return pixel;
  }

  bool at_row_start() const { return column_ == 0 && !done(); }
  // The whole next row to write, at a row's start only (at_row_start()).
  std::uint8_t* NextRow() {
    HandOver();
    produced_ += static_cast<std::uint64_t>(width_);
    row_complete_ = true;
    ++file_row_;
    return row_;
  }

  // Hands over the last complete row, and the row under way when the data
  // ended inside it.
  void Finish() {
    HandOver();
    if (!done() && column_ > 0) sink_.RowDone(y_);
    column_ = 0;
  }

 private:
  void HandOver() {
    if (!row_complete_) return;
    row_complete_ = false;
    sink_.RowDone(y_);
    StartRow();
  }

  void StartRow() {
    if (width_ <= 0) file_row_ = height_;  // nothing to fill
    if (done()) return;
    y_ = top_first_ ? file_row_ : height_ - 1 - file_row_;
    row_ = sink_.RowBuffer(y_);
  }

  picture::RowSink& sink_;
  int width_;
  int height_;
  bool top_first_;
  std::size_t step_;
  int file_row_ = 0;
  int column_ = 0;
  std::uint64_t produced_ = 0;
  int y_ = 0;
  bool row_complete_ = false;
  std::uint8_t* row_ = nullptr;
};

void StorePixel(std::span<const std::uint8_t> value, std::uint8_t* out, std::size_t out_bytes) {
  if (value.size() == 2) {
    const unsigned word = value[0] | (value[1] << 8);
    out[0] = static_cast<std::uint8_t>((word & 31) * 8);
    out[1] = static_cast<std::uint8_t>(((word >> 5) & 31) * 8);
    out[2] = static_cast<std::uint8_t>(((word >> 10) & 31) * 8);
    return;
  }
  out[0] = value[0];
  out[1] = value[1];
  out[2] = value[2];
  if (value.size() == 4 && out_bytes == 4) out[3] = value[3];
}

// Pixels stored as the picture keeps them (24 and 32 bits) are copied a
// whole row at a time while the file holds whole rows; the rest, and other
// depths, pixel by pixel.
void DecodeUncompressed(platform::FileCursor& cursor, std::size_t pixel_bytes, PixelSequence& sequence,
                        std::size_t out_bytes, std::size_t row_bytes) {
  std::span<const std::uint8_t> value;
  if (pixel_bytes == out_bytes) {
    while (sequence.at_row_start() && cursor.ReadSpan(row_bytes, value)) {
      std::memcpy(sequence.NextRow(), value.data(), row_bytes);
    }
  }
  while (!sequence.done() && cursor.ReadSpan(pixel_bytes, value)) StorePixel(value, sequence.Next(), out_bytes);
}

void DecodeRunLength(platform::FileCursor& cursor, std::size_t pixel_bytes, PixelSequence& sequence,
                     std::size_t out_bytes) {
  std::span<const std::uint8_t> value;
  while (!sequence.done()) {
    std::uint8_t packet = 0;
    if (!cursor.ReadU8(packet)) return;
    if (packet >= 128) {
      if (!cursor.ReadSpan(pixel_bytes, value)) return;
      for (int i = packet - 127; i > 0 && !sequence.done(); --i) StorePixel(value, sequence.Next(), out_bytes);
    } else {
      for (int i = packet + 1; i > 0 && !sequence.done(); --i) {
        if (!cursor.ReadSpan(pixel_bytes, value)) return;
        StorePixel(value, sequence.Next(), out_bytes);
      }
    }
  }
}

// A header of a true-colour type that is plainly TGA's (see the top comment).
bool PlainlyTga(const TgaHeader& header, std::span<const std::uint8_t> prefix) {
  const bool known_depth = header.pixel_depth == 8 || header.pixel_depth == 15 || header.pixel_depth == 16 ||
                           header.pixel_depth == 24 || header.pixel_depth == 32;
  return header.colour_map_type <= 1 && known_depth && UnreadFormatName(prefix).empty();
}

int CheckTga(DecodeState& state) {
  // The header decides before the whole file is read: every file that is
  // neither JPEG nor PNG comes here, and most of them are no TGA.
  const auto length = LoadFileLength(state);
  if (!length) return 0;
  const std::vector<std::uint8_t> prefix = platform::ReadFilePrefix(state.file, kSignatureBytes);
  platform::ByteCursor header_cursor(prefix);
  TgaHeader header;
  if (!ReadHeader(header_cursor, header)) return 0;
  if (header.image_type != kUncompressedTrueColour && header.image_type != kRunLengthTrueColour) return 0;
  auto refuse = [&](picture::LoadProblem problem, std::string detail) {
    if (PlainlyTga(header, prefix)) state.Refuse(problem, std::move(detail));
    return 0;
  };
  if (header.width > picture::kMaxPictureSide || header.height > picture::kMaxPictureSide)
    return refuse(picture::LoadProblem::kTooLarge,
                  picture::PictureSideTooLarge(header.width, header.height, picture::kMaxPictureSide));
  if (!DeclaredSizeFitsFile(header, static_cast<std::size_t>(*length)))
    return refuse(picture::LoadProblem::kTooLarge, picture::PictureBeyondItsData(header.width, header.height, *length));

  if (*length < kHeaderSize) return 0;

  auto data = std::make_unique<TgaData>();
  data->file = state.file;
  data->file_length = *length;
  data->header = header;
  state.width = header.width;
  state.height = header.height;
  state.depth = header.pixel_depth == 32 ? 32 : 24;
  state.source_depth = header.pixel_depth;
  state.row_order =
      (header.descriptor & kTopFirstBit) != 0 ? picture::RowOrder::kTopDown : picture::RowOrder::kBottomUp;
  state.data = std::move(data);
  return 1;
}

int DecodeTgaRows(DecodeState& state, picture::RowSink& sink) {
  const auto* data = dynamic_cast<const TgaData*>(state.data.get());
  if (data == nullptr) return 1;
  const TgaHeader& header = data->header;
  const std::size_t pixel_bytes = DecodedPixelBytes(header.pixel_depth);
  const auto start = PixelDataStart(header);
  // A window that holds at least a whole row (at most 32767 x 4 bytes).
  const std::size_t row_bytes = static_cast<std::size_t>(state.width) * pixel_bytes;
  platform::FileCursor cursor(data->file, std::max(row_bytes, std::size_t{64} << 10));
  if (pixel_bytes == 0) {
    state.Warn("TGA pictures of " + std::to_string(header.pixel_depth) + " bits a pixel are not decoded; the picture is black");
    return 1;
  }
  if (!start || *start > data->file_length || !cursor.Seek(*start)) {
    state.Warn("the TGA file ends before its pixel data; the picture is black");
    return 1;
  }

  // The picture was made from the state's size and depth; write to exactly that.
  const std::size_t out_bytes = state.depth == 32 ? 4 : 3;
  PixelSequence sequence(sink, state.width, state.height, (header.descriptor & kTopFirstBit) != 0, out_bytes);
  if (header.image_type == kUncompressedTrueColour) {
    DecodeUncompressed(cursor, pixel_bytes, sequence, out_bytes, row_bytes);
  } else {
    DecodeRunLength(cursor, pixel_bytes, sequence, out_bytes);
  }
  if (!sequence.done()) {
    const std::uint64_t declared = std::uint64_t{header.width} * header.height;
    state.Warn("the TGA data end after " + std::to_string(sequence.produced()) + " of " + std::to_string(declared) +
               " pixels; the rest are black");
  }
  sequence.Finish();
  return 1;
}

void ReleaseTga(DecodeState& state) { state.data.reset(); }

const PictureDecoder kTgaDecoder = {"TGA", CheckTga, DecodeIntoMemory<DecodeTgaRows, 1>, ReleaseTga, DecodeTgaRows};

}  // namespace

void RegisterTgaDecoder(DecoderRegistry& registry) { registry.RegisterDecoder(&kTgaDecoder); }

}  // namespace pagebits::readers
