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
// Decode reads every row of every pass into its picture row; in an
// interlaced file each pass adds its own pixels to the rows. A libpng error
// (a broken chunk, a CRC error in a critical chunk, the file ending early)
// ends the decoding, and what was written stays.
//
// libpng reports errors through our own functions: an error jumps back to
// the jump point of the Check or Decode that is running, a warning is
// dropped. Nothing libpng says is printed. Its limits stop hostile headers
// early: sides above 32767 fail in Check, and its default cap on the memory
// of one chunk stays. A picture larger than imaging/picture_limits.h allows
// for any file must be one that the file's bytes could fill even at deflate's
// densest (1032 bytes out of one); a tiny file that claims a vast picture is
// refused instead of making a picture that would stay black.
#include "imaging/png_decoder.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>

#include "imaging/checked_size.h"
#include "imaging/file_bytes.h"
#include "imaging/file_system.h"
#include "imaging/picture_limits.h"

namespace pagebits::imaging {

namespace {

constexpr std::size_t kSignatureBytes = 8;

[[noreturn]] void JumpOnError(png_structp png, png_const_charp /*message*/) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp /*png*/, png_const_charp /*message*/) {}

struct PngData final : DecoderData {
  png_structp png = nullptr;
  png_infop info = nullptr;
  int colour_type = 0;  // after the transformations: RGB or RGBA
  int bit_depth = 0;    // after the transformations: 8
  int passes = 1;
  ~PngData() override {
    if (png != nullptr) png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
  }
};

struct PngHeader {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int source_depth = 0;
  int stored_bits_per_pixel = 0;  // as the file's rows hold them
  png_size_t row_bytes = 0;
};

// Deflate makes at most 1032 bytes out of one.
constexpr std::uint64_t kMostInflatedBytesPerByte = 1032;

// The header and the transformations under one jump point. Nothing here
// needs destruction, so a libpng error may leave the function by its jump.
bool ReadHeaderAndSetUpRows(PngData& data, std::FILE* file, PngHeader& header) {
  if (setjmp(png_jmpbuf(data.png)) != 0) return false;
  png_set_user_limits(data.png, kMaxPictureSide, kMaxPictureSide);
  png_init_io(data.png, file);
  png_set_sig_bytes(data.png, static_cast<int>(kSignatureBytes));
  png_read_info(data.png, data.info);

  int bit_depth = 0, colour_type = 0, interlace = 0, compression = 0, filter = 0;
  png_get_IHDR(data.png, data.info, &header.width, &header.height, &bit_depth, &colour_type, &interlace,
               &compression, &filter);
  header.stored_bits_per_pixel = png_get_channels(data.png, data.info) * bit_depth;
  switch (colour_type) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      header.source_depth = bit_depth;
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

  // libpng 1.6 wants the row set-up after the last transformation for every
  // colour type; it also gives the row format that the rows will have.
  png_read_update_info(data.png, data.info);
  png_get_IHDR(data.png, data.info, &header.width, &header.height, &data.bit_depth, &data.colour_type,
               &interlace, &compression, &filter);
  header.row_bytes = png_get_rowbytes(data.png, data.info);
  return true;
}

// The most pixels a file of `file_length` bytes could fill: every byte
// inflated as far as deflate goes.
std::uint64_t MostPixelsFromData(const PngHeader& header, std::uint64_t file_length) {
  const auto bits = CheckedMul(file_length, kMostInflatedBytesPerByte, 8);
  if (!bits) return UINT64_MAX;
  return *bits / static_cast<std::uint64_t>(std::max(header.stored_bits_per_pixel, 1));
}

int CheckPng(DecodeState& state) {
  if (state.file == nullptr) return 0;
  const auto file_length = FileLength(state.file);
  if (!file_length) return 0;
  png_byte signature[kSignatureBytes];
  if (std::fread(signature, 1, kSignatureBytes, state.file) != kSignatureBytes) return 0;
  if (png_sig_cmp(signature, 0, kSignatureBytes) != 0) return 0;

  auto data = std::make_unique<PngData>();
  data->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOnError, IgnoreWarning);
  if (data->png == nullptr) return 0;
  data->info = png_create_info_struct(data->png);
  if (data->info == nullptr) return 0;
  PngHeader header;
  if (!ReadHeaderAndSetUpRows(*data, state.file, header)) return 0;
  const std::uint64_t declared = std::uint64_t{header.width} * header.height;
  if (!DataCanFillPicture(declared, MostPixelsFromData(header, *file_length))) return 0;

  // The transformations always end in 8-bit RGB or RGBA rows; anything else
  // would not fit the picture's rows, so it is refused rather than written.
  const bool alpha = data->colour_type == PNG_COLOR_TYPE_RGB_ALPHA;
  if (data->bit_depth != 8 || (data->colour_type != PNG_COLOR_TYPE_RGB && !alpha)) return 0;
  if (header.row_bytes != static_cast<png_size_t>(header.width) * (alpha ? 4u : 3u)) return 0;

  state.width = static_cast<int>(header.width);
  state.height = static_cast<int>(header.height);
  state.depth = alpha ? 32 : 24;
  state.source_depth = header.source_depth;
  state.data = std::move(data);
  return 1;
}

// Every row of every pass under one jump point; an error ends it with 0.
int ReadRows(png_structp png, int passes, int height, std::uint8_t* pixels, int pitch) {
  if (setjmp(png_jmpbuf(png)) != 0) return 0;
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < height; ++y) {
      png_bytep row = DecodeRow(pixels, pitch, height, y);
      png_read_rows(png, &row, nullptr, 1);
    }
  }
  return 1;
}

int DecodePng(DecodeState& state, std::uint8_t* pixels, int pitch) {
  auto* data = dynamic_cast<PngData*>(state.data.get());
  if (data == nullptr || pixels == nullptr) return 0;
  return ReadRows(data->png, data->passes, state.height, pixels, pitch);
}

void ReleasePng(DecodeState& state) { state.data.reset(); }

const PictureDecoder kPngDecoder = {"PNG", CheckPng, DecodePng, ReleasePng};

}  // namespace

void RegisterPngDecoder(DecoderRegistry& registry) { registry.RegisterDecoder(&kPngDecoder); }

std::unique_ptr<Picture> DecodePngBytes(std::span<const std::uint8_t> bytes, int& source_depth) {
  std::FILE* file = OpenMemoryStream(bytes);
  if (file == nullptr) return nullptr;
  DecodeState state;
  state.file = file;
  std::unique_ptr<Picture> picture;
  if (kPngDecoder.Check(state) != 0) {
    picture = NewPicture(state.width, state.height, state.depth);
    if (picture) {
      kPngDecoder.Decode(state, picture->bits(), picture->pitch());
      source_depth = state.source_depth;
    }
    kPngDecoder.Release(state);
  }
  std::fclose(file);
  return picture;
}

}  // namespace pagebits::imaging
