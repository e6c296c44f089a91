// TIFF files through libtiff.
//
// A TIFF file starts with "II*\0" or "MM\0*" and the offset of the first image
// file directory (IFD); each IFD lists tagged fields (size, compression,
// samples, photometric interpretation, where the strips or tiles lie) and the
// offset of the next IFD. libtiff reads all of it; only the first IFD is used.
//
// Check opens the file with libtiff, reads the size, compression, bits per
// sample and samples per pixel, and refuses Deflate under its old code 32946
// and old-style JPEG (6). Decode lets TIFFReadRGBAImage convert the whole
// image, with stop-on-error off so that strips or tiles it cannot read are
// skipped rather than ending the picture.
//
// The raster of TIFFReadRGBAImage is width x height 32-bit words, bottom row
// first, red in the lowest byte; a 32-bit picture is the same array of words
// with blue and red swapped. So the raster is the picture's own memory, and
// each word is turned into blue, green, red, alpha in place afterwards: the
// glue needs no second full-size buffer, and the peak memory of a load is the
// picture plus libtiff's buffer for one strip or tile.
//
// Nothing libtiff says is printed: every handle gets handlers that drop its
// messages, and the process-wide handlers are switched off as well.
//
// Limits, checked before anything is reserved for the picture: each side 1 to
// kMaxPictureSide, and beyond kUnfilledPixelAllowance pixels at least one
// byte of file per kTiffPixelsPerFileByte pixels, so a tiny file that claims a
// huge picture is refused instead of taking gigabytes of memory.
#include "imaging/tiff_decoder.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include <tiffio.h>

#include "imaging/checked_size.h"
#include "imaging/picture.h"

namespace pagebits::imaging {

namespace {

constexpr std::uint16_t kOldDeflate = 32946;
constexpr std::uint16_t kOldJpeg = 6;

struct TiffData final : DecoderData {
  explicit TiffData(TIFF* opened) : handle(opened) {}
  ~TiffData() override {
    if (handle != nullptr) TIFFClose(handle);
  }
  TIFF* handle;
};

int DropMessage(TIFF* /*tiff*/, void* /*user*/, const char* /*module*/, const char* /*format*/,
                std::va_list /*arguments*/) {
  return 1;  // handled: the process-wide handlers are not called
}

void SilenceLibtiff() {
  static const bool silenced = [] {
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    TIFFSetErrorHandlerExt(nullptr);
    TIFFSetWarningHandlerExt(nullptr);
    return true;
  }();
  (void)silenced;
}

TIFF* OpenQuietly(const char* path) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (options == nullptr) return nullptr;
  TIFFOpenOptionsSetErrorHandlerExtR(options, DropMessage, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options, DropMessage, nullptr);
  // "r" reads; libtiff's "b" would only choose the byte order of a new file.
  TIFF* tiff = TIFFOpenExt(path, "r", options);
  TIFFOpenOptionsFree(options);
  return tiff;
}

int CheckTiff(DecodeState& state) {
  SilenceLibtiff();
  TIFF* tiff = OpenQuietly(state.path.c_str());
  if (tiff == nullptr) return 0;
  auto data = std::unique_ptr<TiffData>(new (std::nothrow) TiffData(tiff));
  if (!data) {
    TIFFClose(tiff);
    return 0;
  }

  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint16_t compression = COMPRESSION_NONE;
  std::uint16_t bits_per_sample = 1;
  std::uint16_t samples_per_pixel = 1;
  if (TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) != 1 || TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) != 1)
    return 0;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits_per_sample);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples_per_pixel);

  if (compression == kOldDeflate || compression == kOldJpeg) return 0;
  if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide) return 0;
  const TIFFSizeProc size_of = TIFFGetSizeProc(tiff);
  const std::uint64_t file_length = size_of != nullptr ? size_of(TIFFClientdata(tiff)) : 0;
  if (!FileCanFillPicture(std::uint64_t{width} * height, file_length, kTiffPixelsPerFileByte)) return 0;

  state.width = static_cast<int>(width);
  state.height = static_cast<int>(height);
  state.depth = 32;
  // Both fields are 16 bits, so their product always fits in 32 unsigned bits;
  // a nonsense pair reads as the largest depth an int holds.
  const std::uint32_t source_bits = std::uint32_t{samples_per_pixel} * bits_per_sample;
  state.source_depth = static_cast<int>(std::min<std::uint32_t>(source_bits, INT_MAX));
  state.data = std::move(data);
  return 1;
}

// Raster words (red in the lowest byte) into blue, green, red, alpha bytes,
// word by word; `raster` may be `pixels` itself.
void WriteRaster(const std::uint32_t* raster, std::uint8_t* pixels, std::size_t words) {
  for (std::size_t i = 0; i < words; ++i) {
    std::uint32_t word;
    std::memcpy(&word, raster + i, sizeof word);
    std::uint8_t* out = pixels + 4 * i;
    out[0] = static_cast<std::uint8_t>(TIFFGetB(word));
    out[1] = static_cast<std::uint8_t>(TIFFGetG(word));
    out[2] = static_cast<std::uint8_t>(TIFFGetR(word));
    out[3] = static_cast<std::uint8_t>(TIFFGetA(word));
  }
}

int DecodeTiff(DecodeState& state, std::uint8_t* pixels, int pitch) {
  auto* data = dynamic_cast<TiffData*>(state.data.get());
  if (data == nullptr || pixels == nullptr) return 1;
  const auto width = static_cast<std::uint32_t>(state.width);
  const auto height = static_cast<std::uint32_t>(state.height);
  const auto words = CheckedMul(width, height);
  if (!words || pitch != 4 * state.width) return 1;

  char reason[1024];
  if (TIFFRGBAImageOK(data->handle, reason) != 1) return 1;

  // The picture's memory serves as the raster when it is laid out as one
  // (it always is for a 32-bit picture); otherwise a raster of its own.
  std::unique_ptr<std::uint32_t[]> own_raster;
  std::uint32_t* raster = nullptr;
  if (reinterpret_cast<std::uintptr_t>(pixels) % alignof(std::uint32_t) == 0) {
    raster = reinterpret_cast<std::uint32_t*>(pixels);
  } else {
    own_raster.reset(new (std::nothrow) std::uint32_t[*words]);
    if (!own_raster) return 1;
    raster = own_raster.get();
  }

  if (TIFFReadRGBAImage(data->handle, width, height, raster, 0) != 1) {
    // A failed read leaves the picture black, whatever it wrote before failing.
    std::memset(pixels, 0, *words * 4);
    return 1;
  }
  WriteRaster(raster, pixels, *words);
  return 1;
}

void ReleaseTiff(DecodeState& state) {
  if (dynamic_cast<TiffData*>(state.data.get()) != nullptr) state.data.reset();
}

const PictureDecoder kTiffDecoder = {"tiff", CheckTiff, DecodeTiff, ReleaseTiff};

}  // namespace

const PictureDecoder& TiffDecoder() { return kTiffDecoder; }

void RegisterTiffDecoder(DecoderRegistry& registry) { registry.RegisterDecoder(&kTiffDecoder); }

}  // namespace pagebits::imaging
