// PNG through libpng, streamed from the open file straight into the picture.
//
// Check reads the 8-byte signature and the header chunks, then asks libpng
// for 8-bit blue, green, red (, alpha) rows: low bit depths expanded (which
// also turns the tRNS chunk of 1/2/4-bit grey and of palette files into
// alpha), palette to RGB, grey to RGB, 16-bit samples cut to their high byte,
// BGR order, and the interlace passes handled by the library. The tRNS chunk
// of 8/16-bit grey and RGB files is not expanded and so has no effect. No
// gamma correction and no background are applied. The picture has 32 bits
// exactly when the rows come out as RGBA.
//
// A grey file without tRNS offers grey rows: the same transformations but
// grey to RGB, so each pixel is the one byte libpng would copy into blue,
// green and red. Samples of 1, 2 or 4 bits are then not expanded by libpng
// but come packed, and are widened here a whole byte of samples at a time
// from a table, to the values libpng's expansion gives (1 bit: 0 or 255;
// 2 bits: 85 a step; 4 bits: 17 a step). Whether the rows come grey is known
// only when the decoding begins, so for such a file the last step of the
// set-up (expansion and grey to RGB or not, and libpng's start of the rows)
// waits until then.
//
// Decode reads every row of every pass into its picture row; in an
// interlaced file each pass adds its own pixels to the rows. A libpng error
// (a broken chunk, a CRC error in a critical chunk, the file ending early)
// ends the decoding, and what was written stays.
//
// libpng reports errors through our own functions: an error keeps its text
// and jumps back to the jump point of the Check or Decode that is running; a
// warning is kept (the first few distinct texts) and handed to the load's
// state when the decoder is released. Nothing libpng says is printed. A Check
// that refuses a PNG file says why (libpng's text, or the size against the
// limits); a Decode that stops early leaves a warning. Its limits stop hostile headers
// early: sides above 32767 fail in Check, and its default cap on the memory
// of one chunk stays. A picture larger than picture/picture_limits.h allows
// for any file must be one that the file's bytes could fill even at deflate's
// densest (1032 bytes out of one); a tiny file that claims a vast picture is
// refused instead of making a picture that would stay black.
#include "readers/png_decoder.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "picture/picture_limits.h"
#include "platform/byte_cursor.h"
#include "platform/checked_size.h"
#include "platform/file_bytes.h"
#include "platform/file_system.h"

namespace pagebits::readers {

namespace {

constexpr std::size_t kSignatureBytes = 8;

struct PngData final : DecoderData {
  png_structp png = nullptr;
  png_infop info = nullptr;
  char error[256] = {};               // libpng's text for the error that jumped
  std::vector<std::string> warnings;  // libpng's, kept for the load's state
  int file_bits = 8;    // bits a sample in the file
  int colour_type = 0;  // after the transformations: RGB or RGBA (grey for grey rows)
  int bit_depth = 0;    // after the transformations: 8 (1, 2 or 4 for packed grey rows)
  png_size_t row_bytes = 0;
  int passes = 1;
  bool rows_started = false;  // png_read_update_info has run
  ~PngData() override {
    if (png != nullptr) png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
  }
};

struct PngHeader {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int source_depth = 0;
  int stored_bits_per_pixel = 0;  // as the file's rows hold them
  bool grey_rows = false;         // grey without tRNS: the rows may come grey
};

PngData& DataOf(png_structp png) { return *static_cast<PngData*>(png_get_error_ptr(png)); }

[[noreturn]] void JumpOnError(png_structp png, png_const_charp message) {
  PngData& data = DataOf(png);
  std::snprintf(data.error, sizeof data.error, "%s", message != nullptr ? message : "");
  png_longjmp(png, 1);
}

void KeepWarning(png_structp png, png_const_charp message) {
  PngData& data = DataOf(png);
  if (message == nullptr || WarningsFull(data.warnings)) return;
  try {
    AddWarning(data.warnings, std::string("libpng: ") + message);
  } catch (...) {
    // No memory for the text: the warning goes unsaid; libpng must not see an exception.
  }
}

// The size the IHDR chunk declares, read from the 16 bytes after the
// signature. False when they are no IHDR.
bool ReadDeclaredSize(std::FILE* file, std::uint64_t& width, std::uint64_t& height) {
  std::uint8_t bytes[16];
  if (std::fseek(file, static_cast<long>(kSignatureBytes), SEEK_SET) != 0) return false;
  const std::size_t got = std::fread(bytes, 1, sizeof bytes, file);
  platform::ByteCursor cursor(std::span<const std::uint8_t>(bytes, got));
  std::span<const std::uint8_t> length, type, w, h;
  if (!cursor.ReadSpan(4, length) || !cursor.ReadSpan(4, type) || std::memcmp(type.data(), "IHDR", 4) != 0 ||
      !cursor.ReadSpan(4, w) || !cursor.ReadSpan(4, h))
    return false;
  auto big_endian = [](std::span<const std::uint8_t> b) {
    return (std::uint64_t{b[0]} << 24) | (std::uint64_t{b[1]} << 16) | (std::uint64_t{b[2]} << 8) | b[3];
  };
  width = big_endian(w);
  height = big_endian(h);
  return true;
}

// Deflate makes at most 1032 bytes out of one.
constexpr std::uint64_t kMostInflatedBytesPerByte = 1032;

// The last step of the row set-up, under a jump point of its own: for rows
// that are not to stay grey, low bit depths expanded and grey to RGB; then
// libpng's start of the rows, which also gives the format they will have.
bool StartRows(PngData& data, bool grey_to_rgb) {
  if (setjmp(png_jmpbuf(data.png)) != 0) return false;
  if (grey_to_rgb) {
    if (data.file_bits < 8) png_set_expand(data.png);
    png_set_gray_to_rgb(data.png);
  }
  // libpng 1.6 wants the row set-up after the last transformation for every
  // colour type.
  png_read_update_info(data.png, data.info);
  png_uint_32 width = 0, height = 0;
  int interlace = 0, compression = 0, filter = 0;
  png_get_IHDR(data.png, data.info, &width, &height, &data.bit_depth, &data.colour_type, &interlace, &compression,
               &filter);
  data.row_bytes = png_get_rowbytes(data.png, data.info);
  data.rows_started = true;
  return true;
}

// The header and the transformations under one jump point. Nothing here
// needs destruction, so a libpng error may leave the function by its jump.
bool ReadHeaderAndSetUpRows(PngData& data, std::FILE* file, std::uint64_t budget, PngHeader& header) {
  if (setjmp(png_jmpbuf(data.png)) != 0) return false;
  png_set_user_limits(data.png, picture::kMaxPictureSide, picture::kMaxPictureSide);
  // libpng's own cap on one ancillary chunk (8 MB as Debian builds it) only
  // ever comes down to the budget.
  if (budget != 0 && budget < PNG_USER_CHUNK_MALLOC_MAX) {
    png_set_chunk_malloc_max(data.png, static_cast<png_alloc_size_t>(budget));
  }
  png_init_io(data.png, file);
  png_set_sig_bytes(data.png, static_cast<int>(kSignatureBytes));
  png_read_info(data.png, data.info);

  int bit_depth = 0, colour_type = 0, interlace = 0, compression = 0, filter = 0;
  png_get_IHDR(data.png, data.info, &header.width, &header.height, &bit_depth, &colour_type, &interlace,
               &compression, &filter);
  header.stored_bits_per_pixel = png_get_channels(data.png, data.info) * bit_depth;
  header.grey_rows = colour_type == PNG_COLOR_TYPE_GRAY && png_get_valid(data.png, data.info, PNG_INFO_tRNS) == 0;
  data.file_bits = bit_depth;
  switch (colour_type) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      header.source_depth = bit_depth;
      if (header.grey_rows) break;  // set up when the rows start
      if (bit_depth < 8) png_set_expand(data.png);
      if (colour_type == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(data.png);
      } else {
        png_set_gray_to_rgb(data.png);
      }
      break;
    case PNG_COLOR_TYPE_RGB: header.source_depth = 24; break;
    default: header.source_depth = 32; break;
  }
  if (bit_depth == 16) png_set_strip_16(data.png);
  png_set_bgr(data.png);
  data.passes = png_set_interlace_handling(data.png);
  return true;
}

// The transformations always end in rows for a sink of `depth` bits a pixel:
// 8-bit RGB or RGBA, or grey (packed as in the file below 8 bits) for grey
// rows; anything else would not fit the sink's rows, so it is refused
// rather than written.
bool RowsHaveDepth(const PngData& data, int width, int depth) {
  const int colour_type =
      depth == 32 ? PNG_COLOR_TYPE_RGB_ALPHA : depth == 24 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY;
  const int sample_bits = depth == 8 ? std::min(data.file_bits, 8) : 8;
  const std::uint64_t row_bits =
      static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(depth == 8 ? sample_bits : depth);
  return data.bit_depth == sample_bits && data.colour_type == colour_type && data.row_bytes == (row_bits + 7) / 8;
}

// How the rows libpng gives become the sink's rows: as they are, or packed
// grey samples (1, 2 or 4 bits) widened to a byte each, a whole byte of
// them at a time from a table.
class SinkRowWriter {
 public:
  SinkRowWriter(int sample_bits, std::size_t line) : bits_(sample_bits < 8 ? sample_bits : 0), line_(line) {
    if (bits_ == 0) return;
    const unsigned mask = (1u << bits_) - 1;
    const unsigned step = 255 / mask;  // libpng's expansion: 255, 85 or 17
    for (unsigned byte = 0; byte < 256; ++byte) {
      for (int i = 0; i < 8 / bits_; ++i) {
        table_[byte][i] = static_cast<std::uint8_t>(((byte >> (8 - bits_ * (i + 1))) & mask) * step);
      }
    }
  }

  bool widens() const { return bits_ != 0; }

  // A row of `width` pixels from libpng's row `from` into the sink's `to`.
  void Write(const std::uint8_t* from, int width, std::uint8_t* to) const {
    switch (bits_) {
      case 1: Widen<8>(from, width, to); break;
      case 2: Widen<4>(from, width, to); break;
      case 4: Widen<2>(from, width, to); break;
      default: std::memcpy(to, from, line_); break;
    }
  }

 private:
  template <int kPerByte>
  void Widen(const std::uint8_t* from, int width, std::uint8_t* to) const {
    const int whole = width / kPerByte;
    for (int i = 0; i < whole; ++i) std::memcpy(to + i * kPerByte, table_[from[i]], kPerByte);
    const int rest = width - whole * kPerByte;
    if (rest > 0) std::memcpy(to + whole * kPerByte, table_[from[whole]], static_cast<std::size_t>(rest));
  }

  int bits_;  // bits a packed sample; 0 for rows copied as they are
  std::size_t line_;
  std::uint8_t table_[256][8] = {};
};

// Packed grey rows read into a row of its own, each handed on widened.
class WidenedRows final : public picture::RowSink {
 public:
  WidenedRows(picture::RowSink& sink, const SinkRowWriter& writer, int width, std::size_t packed_bytes)
      : sink_(sink), writer_(writer), width_(width), row_(packed_bytes) {}
  bool Begin(int /*width*/, int /*height*/, int /*depth*/, picture::RowOrder /*order*/) override { return true; }
  std::uint8_t* RowBuffer(int /*y*/) override {
    std::fill(row_.begin(), row_.end(), std::uint8_t{0});
    return row_.data();
  }
  void RowDone(int y) override {
    writer_.Write(row_.data(), width_, sink_.RowBuffer(y));
    sink_.RowDone(y);
  }

 private:
  picture::RowSink& sink_;
  const SinkRowWriter& writer_;
  int width_;
  std::vector<std::uint8_t> row_;
};

constexpr const char* kUnreadLayout = "libpng gives rows of a layout that is not read";

// The most pixels a file of `file_length` bytes could fill: every byte
// inflated as far as deflate goes.
std::uint64_t MostPixelsFromData(const PngHeader& header, std::uint64_t file_length) {
  const auto bits = platform::CheckedMul64(file_length, kMostInflatedBytesPerByte, 8);
  if (!bits) return UINT64_MAX;
  return *bits / static_cast<std::uint64_t>(std::max(header.stored_bits_per_pixel, 1));
}

// Why libpng refused the header chunks: the declared size against the
// limit, the memory, the file ending, or libpng's own text.
void RefuseHeader(DecodeState& state, const PngData& data) {
  std::uint64_t width = 0, height = 0;
  const bool ended = std::feof(state.file) != 0;
  if (ReadDeclaredSize(state.file, width, height) &&
      (width > picture::kMaxPictureSide || height > picture::kMaxPictureSide)) {
    state.Refuse(picture::LoadProblem::kTooLarge,
                 picture::PictureSideTooLarge(static_cast<std::int64_t>(width), static_cast<std::int64_t>(height),
                                              picture::kMaxPictureSide));
  } else if (std::strstr(data.error, "Out of memory") != nullptr ||
             std::strstr(data.error, "Insufficient memory") != nullptr) {
    state.Refuse(picture::LoadProblem::kOutOfMemory, {});
  } else if (ended) {
    state.Refuse(picture::LoadProblem::kDamaged, "the PNG data end before the picture data begin");
  } else {
    state.Refuse(picture::LoadProblem::kDamaged, std::string("libpng: ") + data.error);
  }
}

int CheckPng(DecodeState& state) {
  if (state.file == nullptr) return 0;
  png_byte signature[kSignatureBytes];
  if (std::fread(signature, 1, kSignatureBytes, state.file) != kSignatureBytes) return 0;
  if (png_sig_cmp(signature, 0, kSignatureBytes) != 0) return 0;
  // From here the file is a PNG file, and a refusal says why.
  const auto file_length = LoadFileLength(state);
  if (!file_length || std::fseek(state.file, kSignatureBytes, SEEK_SET) != 0) {
    state.Refuse(picture::LoadProblem::kDamaged, "the length of the file cannot be told");
    return 0;
  }

  auto data = std::make_unique<PngData>();
  data->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, data.get(), JumpOnError, KeepWarning);
  if (data->png != nullptr) data->info = png_create_info_struct(data->png);
  if (data->png == nullptr || data->info == nullptr) {
    state.Refuse(picture::LoadProblem::kOutOfMemory, {});
    return 0;
  }
  PngHeader header;
  if (!ReadHeaderAndSetUpRows(*data, state.file, state.memory_budget, header) ||
      (!header.grey_rows && !StartRows(*data, false))) {
    RefuseHeader(state, *data);
    return 0;
  }
  const std::uint64_t declared = std::uint64_t{header.width} * header.height;
  if (!picture::DataCanFillPicture(declared, MostPixelsFromData(header, *file_length))) {
    state.Refuse(picture::LoadProblem::kTooLarge,
                 picture::PictureBeyondItsData(header.width, header.height, *file_length));
    return 0;
  }

  // A grey file's rows are checked when they are started.
  const int depth = data->colour_type == PNG_COLOR_TYPE_RGB_ALPHA ? 32 : 24;
  if (!header.grey_rows && !RowsHaveDepth(*data, static_cast<int>(header.width), depth)) {
    state.Refuse(picture::LoadProblem::kDamaged, kUnreadLayout);
    return 0;
  }

  state.width = static_cast<int>(header.width);
  state.height = static_cast<int>(header.height);
  state.depth = header.grey_rows ? 24 : depth;
  state.grey_rows = header.grey_rows;
  state.source_depth = header.source_depth;
  state.data = std::move(data);
  return 1;
}

// Where the row loop stopped.
struct RowPlace {
  int pass = 0;
  int row = 0;
};

// Every row of every pass under one jump point; an error ends it with 0.
int ReadRows(png_structp png, int passes, int height, picture::RowSink& sink, RowPlace& place) {
  if (setjmp(png_jmpbuf(png)) != 0) {
    // What libpng wrote of the row it stopped in stays, as it does in a picture.
    if (!sink.KeepsRows()) sink.RowDone(place.row);
    return 0;
  }
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < height; ++y) {
      place = {pass, y};
      png_bytep row = sink.RowBuffer(y);
      png_read_rows(png, &row, nullptr, 1);
      sink.RowDone(y);
    }
  }
  return 1;
}

// Bytes from one row to the next of the whole picture an interlaced file is
// read into: a picture's pitch, libpng's row for grey rows.
std::uint64_t InterlacedPitch(const DecodeState& state, const PngData& data) {
  return state.depth == 8 ? static_cast<std::uint64_t>(data.row_bytes)
                          : static_cast<std::uint64_t>(picture::PicturePitch(state.width, state.depth));
}

// An interlaced file is read whole before its rows are handed over when the
// sink does not keep its rows, or when they are widened on the way (the
// passes add pixels to libpng's packed rows).
bool ReadsWhole(const PngData& data, const picture::RowSink& sink, const SinkRowWriter& writer) {
  return data.passes > 1 && (!sink.KeepsRows() || writer.widens());
}

struct FreeMemory {
  void operator()(std::uint8_t* p) const { std::free(p); }
};

// The rows of an interlaced file are final only after its last pass: they
// are read into a whole picture, which is then handed over.
int ReadInterlacedRows(const PngData& data, const SinkRowWriter& writer, DecodeState& state, picture::RowSink& sink,
                       RowPlace& place) {
  const std::uint64_t pitch = InterlacedPitch(state, data);
  const auto bytes = platform::CheckedMul64(pitch, static_cast<std::uint64_t>(state.height));
  if (!bytes || *bytes > SIZE_MAX) return 0;
  // calloc hands out zeroed pages lazily, as for a picture.
  std::unique_ptr<std::uint8_t, FreeMemory> memory(
      static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(*bytes), 1)));
  if (!memory) return 0;
  picture::MemoryRows rows(memory.get(), static_cast<int>(pitch), state.height);
  const int result = ReadRows(data.png, data.passes, state.height, rows, place);
  for (int y = 0; y < state.height; ++y) {
    writer.Write(rows.RowBuffer(y), state.width, sink.RowBuffer(y));
    sink.RowDone(y);
  }
  return result;
}

int ReadPngRows(DecodeState& state, PngData& data, const SinkRowWriter& writer, picture::RowSink& sink,
                RowPlace& place) {
  if (ReadsWhole(data, sink, writer)) return ReadInterlacedRows(data, writer, state, sink, place);
  if (writer.widens()) {
    WidenedRows widened(sink, writer, state.width, data.row_bytes);
    return ReadRows(data.png, data.passes, state.height, widened, place);
  }
  return ReadRows(data.png, data.passes, state.height, sink, place);
}

int DecodePngRows(DecodeState& state, picture::RowSink& sink) {
  auto* data = dynamic_cast<PngData*>(state.data.get());
  if (data == nullptr) return 0;
  if (!data->rows_started && !StartRows(*data, state.depth != 8)) {
    RefuseHeader(state, *data);
    return 0;
  }
  if (!RowsHaveDepth(*data, state.width, state.depth)) {
    state.Refuse(picture::LoadProblem::kDamaged, kUnreadLayout);
    return 0;
  }
  const SinkRowWriter writer(data->bit_depth,
                             static_cast<std::size_t>(state.width) * static_cast<std::size_t>(state.depth / 8));
  if (ReadsWhole(*data, sink, writer) && state.memory_budget != 0) {
    const std::uint64_t bytes = InterlacedPitch(state, *data) * static_cast<std::uint64_t>(state.height);
    if (bytes > state.memory_budget) {
      state.Refuse(picture::LoadProblem::kTooLarge, std::to_string(state.width) + " x " + std::to_string(state.height) +
                                                        " pixels, interlaced, which " +
                                                        picture::PictureMemoryTooLarge(bytes, state.memory_budget));
      return 0;
    }
  }
  RowPlace place;
  if (ReadPngRows(state, *data, writer, sink, place) != 0) return 1;
  const std::string where = data->passes > 1 ? " in pass " + std::to_string(place.pass + 1) + " of " +
                                                   std::to_string(data->passes)
                                             : " at row " + std::to_string(place.row + 1) + " of " +
                                                   std::to_string(state.height);
  AddWarning(data->warnings, (std::feof(state.file) != 0 ? "the PNG data end early" + where
                                                          : "libpng stopped" + where + " (" + data->error + ")") +
                                 "; the pixels not read are black");
  return 0;
}

// Hands libpng's warnings to the load's state, then frees the decoder's data.
void ReleasePng(DecodeState& state) {
  if (auto* data = dynamic_cast<PngData*>(state.data.get()); data != nullptr) state.WarnAll(data->warnings);
  state.data.reset();
}

const PictureDecoder kPngDecoder = {"PNG", CheckPng, DecodeIntoMemory<DecodePngRows, 0>, ReleasePng, DecodePngRows};

}  // namespace

void RegisterPngDecoder(DecoderRegistry& registry) { registry.RegisterDecoder(&kPngDecoder); }

std::unique_ptr<picture::Picture> DecodePngBytes(std::span<const std::uint8_t> bytes, int& source_depth) {
  std::FILE* file = platform::OpenMemoryStream(bytes);
  if (file == nullptr) return nullptr;
  DecodeState state;
  state.file = file;
  state.file_length = bytes.size();
  DecoderOutcome outcome = RunDecoderRecord(kPngDecoder, state);
  if (outcome.picture) source_depth = state.source_depth;
  std::fclose(file);
  return std::move(outcome.picture);
}

}  // namespace pagebits::readers
