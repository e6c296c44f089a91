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
// Nothing libtiff says is printed: every handle gets handlers that keep its
// messages in the decoder's data, and the process-wide handlers are switched
// off as well. A file that starts like a TIFF file and is refused gets the
// reason (libtiff's first error, or the size against the limits); the
// messages of a file that loads, and a note when it holds several pages,
// become the load's warnings. TIFFReadRGBAImage already mirrors the raster
// for the orientation tag's flips (2, 3, 4) and treats 5..8 as 1..4, so the
// orientation reported is what is left to do: nothing for 1..4, and for 5..8
// the orientation that takes the raster as libtiff gives it to the upright
// picture (5 and 7 both become a transpose, 6 and 8 a transverse turn).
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
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <tiffio.h>

#include "imaging/checked_size.h"
#include "imaging/file_bytes.h"
#include "imaging/picture.h"

namespace pagebits::imaging {

namespace {

constexpr std::uint16_t kOldDeflate = 32946;
constexpr std::uint16_t kOldJpeg = 6;

struct TiffData final : DecoderData {
  ~TiffData() override {
    if (handle != nullptr) TIFFClose(handle);
  }
  TIFF* handle = nullptr;
  std::string first_error;         // the reason for a refusal
  std::vector<std::string> notes;  // libtiff's errors and warnings, in the order met
};

// libtiff's text of one message, without the module (a function's or the
// file's name, which the user does not need).
std::string MessageText(const char* format, std::va_list arguments) {
  char text[512];
  const int n = std::vsnprintf(text, sizeof text, format, arguments);
  return n > 0 ? std::string(text) : std::string();
}

void KeepMessage(TiffData& data, bool error, const char* format, std::va_list arguments) {
  if (format == nullptr) return;
  try {
    if (error && data.first_error.empty()) {
      std::va_list copy;
      va_copy(copy, arguments);
      data.first_error = MessageText(format, copy);
      va_end(copy);
    }
    if (!WarningsFull(data.notes)) AddWarning(data.notes, "libtiff: " + MessageText(format, arguments));
  } catch (...) {
    // No memory for the text: the message goes unsaid; libtiff must not see an exception.
  }
}

int KeepError(TIFF* /*tiff*/, void* user, const char* /*module*/, const char* format, std::va_list arguments) {
  KeepMessage(*static_cast<TiffData*>(user), true, format, arguments);
  return 1;  // handled: the process-wide handlers are not called
}

int KeepWarning(TIFF* /*tiff*/, void* user, const char* /*module*/, const char* format, std::va_list arguments) {
  KeepMessage(*static_cast<TiffData*>(user), false, format, arguments);
  return 1;
}

// "II*\0" and "MM\0*", and the same with 43 for BigTIFF.
bool StartsLikeTiff(std::FILE* file) {
  const std::vector<std::uint8_t> start = ReadFilePrefix(file, 4);
  if (start.size() != 4) return false;
  if (start[0] == 'I' && start[1] == 'I') return (start[2] == 42 || start[2] == 43) && start[3] == 0;
  if (start[0] == 'M' && start[1] == 'M') return start[2] == 0 && (start[3] == 42 || start[3] == 43);
  return false;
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

TIFF* OpenQuietly(const char* path, TiffData& messages) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (options == nullptr) return nullptr;
  TIFFOpenOptionsSetErrorHandlerExtR(options, KeepError, &messages);
  TIFFOpenOptionsSetWarningHandlerExtR(options, KeepWarning, &messages);
  // "r" reads; libtiff's "b" would only choose the byte order of a new file.
  TIFF* tiff = TIFFOpenExt(path, "r", options);
  TIFFOpenOptionsFree(options);
  return tiff;
}

// The orientation still to apply to the raster TIFFReadRGBAImage gives, as an
// orientation tag value; 0 when nothing is left to do.
int OrientationOf(TIFF* tiff) {
  std::uint16_t orientation = 0;
  if (TIFFGetField(tiff, TIFFTAG_ORIENTATION, &orientation) != 1) return 0;
  // libtiff has done the flip of tag t - 4; the tag's own turn follows it.
  constexpr int kLeftToDo[9] = {0, 0, 0, 0, 0, 5, 7, 5, 7};
  return orientation <= 8 ? kLeftToDo[orientation] : 0;
}

int CheckTiff(DecodeState& state) {
  SilenceLibtiff();
  // libtiff reads the file by its path; the signature read from the open
  // file only decides whether a refusal is ours to explain.
  const bool ours = StartsLikeTiff(state.file);
  auto data = std::unique_ptr<TiffData>(new (std::nothrow) TiffData);
  if (!data) {
    if (ours) state.Refuse(LoadProblem::kOutOfMemory, {});
    return 0;
  }
  auto refuse = [&](LoadProblem problem, std::string detail) {
    if (ours) state.Refuse(problem, std::move(detail));
    return 0;
  };
  data->handle = OpenQuietly(state.path.c_str(), *data);
  if (data->handle == nullptr) {
    return refuse(LoadProblem::kDamaged, data->first_error.empty() ? "libtiff cannot open the file"
                                                                    : "libtiff: " + data->first_error);
  }
  TIFF* tiff = data->handle;

  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint16_t compression = COMPRESSION_NONE;
  std::uint16_t bits_per_sample = 1;
  std::uint16_t samples_per_pixel = 1;
  if (TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) != 1 || TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) != 1)
    return refuse(LoadProblem::kDamaged, "the TIFF directory gives no picture size");
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits_per_sample);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples_per_pixel);

  if (compression == kOldJpeg) return refuse(LoadProblem::kUnknownFormat, "Old-style JPEG TIFF");
  if (compression == kOldDeflate) return refuse(LoadProblem::kUnknownFormat, "Old-code (32946) Deflate TIFF");
  if (width < 1 || height < 1) {
    return refuse(LoadProblem::kDamaged, "the TIFF directory gives a size of " + std::to_string(width) + " x " +
                                             std::to_string(height) + " pixels");
  }
  if (width > kMaxPictureSide || height > kMaxPictureSide)
    return refuse(LoadProblem::kTooLarge, PictureSideTooLarge(width, height, kMaxPictureSide));
  const auto length = LoadFileLength(state);
  const TIFFSizeProc size_of = TIFFGetSizeProc(tiff);
  const std::uint64_t file_length = length ? *length : size_of != nullptr ? size_of(TIFFClientdata(tiff)) : 0;
  if (!FileCanFillPicture(std::uint64_t{width} * height, file_length, kTiffPixelsPerFileByte))
    return refuse(LoadProblem::kTooLarge, PictureBeyondItsData(width, height, file_length));

  state.orientation = OrientationOf(tiff);
  const tdir_t pages = TIFFNumberOfDirectories(tiff);
  if (pages > 1) AddWarning(data->notes, "the TIFF file holds " + std::to_string(pages) + " pages; the first is used");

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

  char reason[1024] = {};
  if (TIFFRGBAImageOK(data->handle, reason) != 1) {
    AddWarning(data->notes, std::string("libtiff cannot convert the picture (") + reason + "); it is black");
    return 1;
  }

  // The picture's memory serves as the raster when it is laid out as one
  // (it always is for a 32-bit picture); otherwise a raster of its own.
  std::unique_ptr<std::uint32_t[]> own_raster;
  std::uint32_t* raster = nullptr;
  if (reinterpret_cast<std::uintptr_t>(pixels) % alignof(std::uint32_t) == 0) {
    raster = reinterpret_cast<std::uint32_t*>(pixels);
  } else {
    own_raster.reset(new (std::nothrow) std::uint32_t[*words]);
    if (!own_raster) {
      AddWarning(data->notes, "not enough memory to convert the TIFF picture; it is black");
      return 1;
    }
    raster = own_raster.get();
  }

  if (TIFFReadRGBAImage(data->handle, width, height, raster, 0) != 1) {
    // A failed read leaves the picture black, whatever it wrote before failing.
    std::memset(pixels, 0, *words * 4);
    AddWarning(data->notes, "libtiff could not read the picture; it is black");
    return 1;
  }
  WriteRaster(raster, pixels, *words);
  return 1;
}

// Hands libtiff's messages to the load's state, then frees the decoder's data.
void ReleaseTiff(DecodeState& state) {
  if (auto* data = dynamic_cast<TiffData*>(state.data.get()); data != nullptr) {
    state.WarnAll(data->notes);
    state.data.reset();
  }
}

const PictureDecoder kTiffDecoder = {"tiff", CheckTiff, DecodeTiff, ReleaseTiff};

}  // namespace

const PictureDecoder& TiffDecoder() { return kTiffDecoder; }

void RegisterTiffDecoder(DecoderRegistry& registry) { registry.RegisterDecoder(&kTiffDecoder); }

}  // namespace pagebits::imaging
