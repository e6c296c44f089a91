// TIFF files through libtiff.
//
// A TIFF file starts with "II*\0" or "MM\0*" and the offset of the first image
// file directory (IFD); each IFD lists tagged fields (size, compression,
// samples, photometric interpretation, where the strips or tiles lie) and the
// offset of the next IFD. libtiff reads all of it; only the first IFD is used.
//
// Check hands libtiff the load's open file, reads the size, compression, bits
// per sample and samples per pixel, and refuses Deflate under its old code
// 32946 and old-style JPEG (6). Decode runs libtiff's RGBA reading over the
// whole image as TIFFReadRGBAImage does, with stop-on-error off so that
// strips or tiles it cannot read are skipped rather than ending the picture,
// but with its put routine wrapped: each strip or row of tiles lands in a
// band of rows, which is handed over (bottom row first, or top row first for
// a file stored from the top) as soon as it is complete.
//
// libtiff reads a file it can map from the mapping, and a file it reads
// instead gives other results where a strip or tile runs past the end (a
// strip read in part lands in the picture, where a mapped one is skipped
// whole and its rows keep what the last strip read left), so the file is
// mapped here as libtiff would map it. The pages read are given back to the
// system after each strip or tile libtiff puts (they are read again from the
// file if libtiff comes back to them), so the peak memory of a load is the
// band plus libtiff's buffer for one strip or tile, and no longer grows with
// the file. On Windows the view keeps its pages until the system wants them.
//
// Nothing libtiff says is printed: every handle gets handlers that keep its
// messages in the decoder's data, and the process-wide handlers are switched
// off as well. A file that starts like a TIFF file and is refused gets the
// reason (libtiff's first error, or the size against the limits); the
// messages of a file that loads, and a note when it holds several pages,
// become the load's warnings. The raster is mirrored for the orientation
// tag's flips (2, 3, 4; the rows here, upside down by libtiff) and 5..8 are
// treated as 1..4, as TIFFReadRGBAImage does, so the
// orientation reported is what is left to do: nothing for 1..4, and for 5..8
// the orientation that takes the raster as libtiff gives it to the upright
// picture (5 and 7 both become a transpose, 6 and 8 a transverse turn).
//
// Limits, checked before anything is reserved for the picture: each side 1 to
// kMaxPictureSide, and beyond kUnfilledPixelAllowance pixels at least one
// byte of file per kTiffPixelsPerFileByte pixels, so a tiny file that claims a
// huge picture is refused instead of taking gigabytes of memory.
#include "readers/tiff_decoder.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <tiffio.h>

#include "picture/picture.h"
#include "platform/checked_size.h"
#include "platform/file_bytes.h"
#include "platform/file_system.h"

namespace pagebits::readers {

namespace {

constexpr std::uint16_t kOldDeflate = 32946;
constexpr std::uint16_t kOldJpeg = 6;

// The load's open file as libtiff's client: reads and seeks go through the
// stream, and libtiff's map of the file is a view of it made here. The load
// closes the file; closing the handle does not.
struct TiffSource {
  std::FILE* file = nullptr;
  std::uint64_t size = 0;  // the file's length when the load opened it
  std::optional<platform::FileView> view;

  // After a strip or tile put: the pages of the file read so far go back.
  void ReleaseReadPages() const {
    if (view) platform::ReleaseFileViewPages(*view);
  }

  static TiffSource& Of(thandle_t handle) { return *static_cast<TiffSource*>(handle); }

  // As read(2) does for libtiff: the bytes read, fewer at the end, -1 on an error.
  static tmsize_t Read(thandle_t handle, void* buffer, tmsize_t size) {
    std::FILE* file = Of(handle).file;
    if (size < 0) return -1;
    const std::size_t got = std::fread(buffer, 1, static_cast<std::size_t>(size), file);
    if (got < static_cast<std::size_t>(size) && std::ferror(file) != 0) {
      std::clearerr(file);
      return -1;
    }
    return static_cast<tmsize_t>(got);
  }
  static tmsize_t Write(thandle_t /*handle*/, void* /*buffer*/, tmsize_t /*size*/) { return -1; }
  // As lseek(2) does: the new position, or all ones when the move fails.
  static toff_t Seek(thandle_t handle, toff_t offset, int whence) {
    constexpr auto kFailed = static_cast<toff_t>(-1);
    if (offset > static_cast<toff_t>(INT64_MAX)) return kFailed;
    const auto at = platform::SeekFile(Of(handle).file, static_cast<std::int64_t>(offset), whence);
    return at ? *at : kFailed;
  }
  static int Close(thandle_t /*handle*/) { return 0; }
  static toff_t Size(thandle_t handle) { return Of(handle).size; }
  // The whole file, as libtiff maps a file it opens itself; 0 leaves
  // libtiff reading it instead (an empty file, or no room for the view).
  static int Map(thandle_t handle, void** base, toff_t* size) {
    TiffSource& source = Of(handle);
    if (!source.view) source.view = platform::MapFileView(source.file, source.size);
    if (!source.view) return 0;
    *base = const_cast<std::uint8_t*>(source.view->bytes);
    *size = source.view->size;
    return 1;
  }
  static void Unmap(thandle_t handle, void* /*base*/, toff_t /*size*/) {
    TiffSource& source = Of(handle);
    if (source.view) platform::UnmapFileView(*source.view);
    source.view.reset();
  }
};

struct TiffData final : DecoderData {
  ~TiffData() override {
    if (handle != nullptr) TIFFClose(handle);
  }
  TiffSource source;  // libtiff's client data, for as long as the handle lives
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
  const std::vector<std::uint8_t> start = platform::ReadFilePrefix(file, 4);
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

// libtiff over data.source, from the file's start; `path` names the file in
// libtiff's messages.
TIFF* OpenQuietly(const char* path, std::uint64_t budget, TiffData& data) {
  if (!platform::SeekFile(data.source.file, 0, SEEK_SET)) return nullptr;
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (options == nullptr) return nullptr;
  // libtiff's largest single allocation is held to the load's budget.
  if (budget != 0) TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(std::min<std::uint64_t>(budget, INT64_MAX)));
  TIFFOpenOptionsSetErrorHandlerExtR(options, KeepError, &data);
  TIFFOpenOptionsSetWarningHandlerExtR(options, KeepWarning, &data);
  // "r" reads, mapped; libtiff's "b" would only choose the byte order of a new file.
  TIFF* tiff = TIFFClientOpenExt(path, "r", &data.source, TiffSource::Read, TiffSource::Write, TiffSource::Seek,
                                 TiffSource::Close, TiffSource::Size, TiffSource::Map, TiffSource::Unmap, options);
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

// The row order of the rows DecodeTiffRows hands over: libtiff turns the
// rows of a file stored from the top, so that its raster starts at the bottom.
picture::RowOrder TiffRowOrder(TIFF* tiff) {
  std::uint16_t orientation = ORIENTATION_TOPLEFT;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
  switch (orientation) {
    case ORIENTATION_TOPLEFT:
    case ORIENTATION_TOPRIGHT:
    case ORIENTATION_LEFTTOP:
    case ORIENTATION_RIGHTTOP:
      return picture::RowOrder::kTopDown;
    default:
      return picture::RowOrder::kBottomUp;
  }
}

int CheckTiff(DecodeState& state) {
  SilenceLibtiff();
  // The signature only decides whether a refusal is ours to explain.
  const bool ours = StartsLikeTiff(state.file);
  auto data = std::unique_ptr<TiffData>(new (std::nothrow) TiffData);
  if (!data) {
    if (ours) state.Refuse(picture::LoadProblem::kOutOfMemory, {});
    return 0;
  }
  auto refuse = [&](picture::LoadProblem problem, std::string detail) {
    if (ours) state.Refuse(problem, std::move(detail));
    return 0;
  };
  const auto length = LoadFileLength(state);
  data->source.file = state.file;
  data->source.size = length ? *length : 0;
  data->handle = OpenQuietly(state.path.c_str(), state.memory_budget, *data);
  if (data->handle == nullptr) {
    return refuse(picture::LoadProblem::kDamaged,
                  data->first_error.empty() ? "libtiff cannot open the file" : "libtiff: " + data->first_error);
  }
  TIFF* tiff = data->handle;

  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint16_t compression = COMPRESSION_NONE;
  std::uint16_t bits_per_sample = 1;
  std::uint16_t samples_per_pixel = 1;
  if (TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) != 1 || TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) != 1)
    return refuse(picture::LoadProblem::kDamaged, "the TIFF directory gives no picture size");
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits_per_sample);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples_per_pixel);

  if (compression == kOldJpeg) return refuse(picture::LoadProblem::kUnknownFormat, "Old-style JPEG TIFF");
  if (compression == kOldDeflate) return refuse(picture::LoadProblem::kUnknownFormat, "Old-code (32946) Deflate TIFF");
  if (width < 1 || height < 1) {
    return refuse(picture::LoadProblem::kDamaged, "the TIFF directory gives a size of " + std::to_string(width) +
                                                      " x " + std::to_string(height) + " pixels");
  }
  if (width > picture::kMaxPictureSide || height > picture::kMaxPictureSide)
    return refuse(picture::LoadProblem::kTooLarge,
                  picture::PictureSideTooLarge(width, height, picture::kMaxPictureSide));
  const std::uint64_t file_length = data->source.size;
  if (!picture::FileCanFillPicture(std::uint64_t{width} * height, file_length, kTiffPixelsPerFileByte))
    return refuse(picture::LoadProblem::kTooLarge, picture::PictureBeyondItsData(width, height, file_length));

  state.orientation = OrientationOf(tiff);
  const tdir_t pages = TIFFNumberOfDirectories(tiff);
  if (pages > 1) AddWarning(data->notes, "the TIFF file holds " + std::to_string(pages) + " pages; the first is used");

  state.width = static_cast<int>(width);
  state.height = static_cast<int>(height);
  state.depth = 32;
  state.row_order = TiffRowOrder(tiff);
  // Both fields are 16 bits, so their product always fits in 32 unsigned bits;
  // a nonsense pair reads as the largest depth an int holds.
  const std::uint32_t source_bits = std::uint32_t{samples_per_pixel} * bits_per_sample;
  state.source_depth = static_cast<int>(std::min<std::uint32_t>(source_bits, INT_MAX));
  state.data = std::move(data);
  return 1;
}

// Raster words (red in the lowest byte) into blue, green, red, alpha bytes,
// word by word; `raster` may be `pixels` itself.
// The file's orientations whose first stored pixel is at the right: libtiff
// is asked for those rows from the right as they are, and each row is
// turned here, so libtiff never turns the rows of its whole raster itself.
bool StartsAtTheRight(std::uint16_t orientation) {
  return orientation == ORIENTATION_TOPRIGHT || orientation == ORIENTATION_BOTRIGHT ||
         orientation == ORIENTATION_RIGHTTOP || orientation == ORIENTATION_RIGHTBOT;
}

// The rows of TIFFReadRGBAImage's bottom-up raster, each handed on as soon as
// libtiff has put the last strip or tile that covers it: libtiff's put
// routine is wrapped to write into a band of rows (one strip or one row of
// tiles high) instead of the whole raster. The rows come from the bottom up
// or, when libtiff turns the picture upside down, from the top down; every
// pixel is what the whole raster would hold.
struct BandReader {
  TIFFRGBAImage image{};  // first: libtiff's pointer to it is a pointer to this
  tileContigRoutine contig = nullptr;
  tileSeparateRoutine separate = nullptr;
  picture::RowSink* sink = nullptr;
  const TiffSource* source = nullptr;
  std::vector<std::uint32_t> band;  // band_rows rows of the raster's width
  std::uint32_t band_rows = 0;
  bool mirror = false;
  bool lost_rows = false;  // a put of a shape this reader does not expect

  // Where the put of `rows` rows starting at raster row y, a step of
  // `width + to_skew` apart, writes in the band; nullptr when it does not fit.
  std::uint32_t* Place(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t rows,
                       std::int32_t to_skew, std::uint32_t& lowest) {
    const std::int64_t step = std::int64_t{width} + to_skew;
    const std::int64_t raster_width = image.width;
    const std::int64_t last = std::int64_t{y} + (step < 0 ? -1 : 1) * (std::int64_t{rows} - 1);
    if ((step != raster_width && step != -raster_width) || rows > band_rows || rows == 0 || last < 0 ||
        last >= std::int64_t{image.height} || std::int64_t{x} + width > raster_width) {
      lost_rows = true;
      return nullptr;
    }
    lowest = static_cast<std::uint32_t>(std::min<std::int64_t>(y, last));
    return band.data() + static_cast<std::size_t>(y - lowest) * image.width + x;
  }

  // After each put: the pages of the file read so far go back to the system,
  // and when the put reached the raster's right edge, its rows are handed
  // over in the order put.
  void HandOver(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t rows, std::int32_t to_skew,
                std::uint32_t lowest) {
    // The file's pages read for this piece go back to the system at once.
    source->ReleaseReadPages();
    if (x + width != image.width) return;
    const bool upward = std::int64_t{width} + to_skew < 0;
    const std::size_t words = image.width;
    for (std::uint32_t i = 0; i < rows; ++i) {
      const std::uint32_t raster_row = upward ? y - i : y + i;
      const std::uint32_t* from = band.data() + static_cast<std::size_t>(raster_row - lowest) * words;
      const int picture_row = static_cast<int>(image.height - 1 - raster_row);
      std::uint8_t* out = sink->RowBuffer(picture_row);
      for (std::size_t k = 0; k < words; ++k) {
        const std::uint32_t word = from[mirror ? words - 1 - k : k];
        std::uint8_t* pixel = out + 4 * k;
        pixel[0] = static_cast<std::uint8_t>(TIFFGetB(word));
        pixel[1] = static_cast<std::uint8_t>(TIFFGetG(word));
        pixel[2] = static_cast<std::uint8_t>(TIFFGetR(word));
        pixel[3] = static_cast<std::uint8_t>(TIFFGetA(word));
      }
      sink->RowDone(picture_row);
    }
  }

  static void PutContig(TIFFRGBAImage* image, std::uint32_t* /*raster*/, std::uint32_t x, std::uint32_t y,
                        std::uint32_t width, std::uint32_t rows, std::int32_t from_skew, std::int32_t to_skew,
                        unsigned char* pixels) {
    auto* reader = reinterpret_cast<BandReader*>(image);
    std::uint32_t lowest = 0;
    std::uint32_t* at = reader->Place(x, y, width, rows, to_skew, lowest);
    if (at == nullptr) return;
    reader->contig(image, at, x, y, width, rows, from_skew, to_skew, pixels);
    reader->HandOver(x, y, width, rows, to_skew, lowest);
  }

  static void PutSeparate(TIFFRGBAImage* image, std::uint32_t* /*raster*/, std::uint32_t x, std::uint32_t y,
                          std::uint32_t width, std::uint32_t rows, std::int32_t from_skew, std::int32_t to_skew,
                          unsigned char* r, unsigned char* g, unsigned char* b, unsigned char* a) {
    auto* reader = reinterpret_cast<BandReader*>(image);
    std::uint32_t lowest = 0;
    std::uint32_t* at = reader->Place(x, y, width, rows, to_skew, lowest);
    if (at == nullptr) return;
    reader->separate(image, at, x, y, width, rows, from_skew, to_skew, r, g, b, a);
    reader->HandOver(x, y, width, rows, to_skew, lowest);
  }
};

// The most rows one put of libtiff covers: a strip's or a tile's height.
std::uint32_t BandRows(TIFF* tiff, std::uint32_t height) {
  std::uint32_t rows = 0;
  if (TIFFIsTiled(tiff) != 0) {
    TIFFGetField(tiff, TIFFTAG_TILELENGTH, &rows);
  } else {
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rows);
  }
  return std::clamp<std::uint32_t>(rows, 1, height);
}

int DecodeTiffRows(DecodeState& state, picture::RowSink& sink) {
  auto* data = dynamic_cast<TiffData*>(state.data.get());
  if (data == nullptr) return 1;
  char reason[1024] = {};
  if (TIFFRGBAImageOK(data->handle, reason) != 1) {
    AddWarning(data->notes, std::string("libtiff cannot convert the picture (") + reason + "); it is black");
    return 1;
  }
  auto reader = std::unique_ptr<BandReader>(new (std::nothrow) BandReader);
  if (!reader || TIFFRGBAImageBegin(&reader->image, data->handle, 0, reason) != 1) {
    if (reader) TIFFErrorExtR(data->handle, TIFFFileName(data->handle), "%s", reason);
    AddWarning(data->notes, "libtiff could not read the picture; it is black");
    return 1;
  }
  TIFFRGBAImage& image = reader->image;
  reader->mirror = StartsAtTheRight(image.orientation);
  image.req_orientation = reader->mirror ? ORIENTATION_BOTRIGHT : ORIENTATION_BOTLEFT;
  reader->sink = &sink;
  reader->source = &data->source;
  reader->band_rows = BandRows(data->handle, image.height);
  const auto band_words = platform::CheckedMul(image.width, reader->band_rows);
  if (state.memory_budget != 0) {
    // One band of rows here and one strip or tile in libtiff's buffer.
    const std::uint64_t piece = TIFFIsTiled(data->handle) != 0 ? TIFFTileSize64(data->handle) : TIFFStripSize64(data->handle);
    const std::uint64_t needed = (band_words ? std::uint64_t{*band_words} * 4 : UINT64_MAX / 2) + piece;
    if (needed > state.memory_budget) {
      TIFFRGBAImageEnd(&image);
      state.Refuse(picture::LoadProblem::kTooLarge, std::to_string(state.width) + " x " + std::to_string(state.height) +
                                                        " pixels, whose TIFF strips or tiles " +
                                                        picture::PictureMemoryTooLarge(needed, state.memory_budget));
      return 1;
    }
  }
  bool read = band_words.has_value() && image.width == static_cast<std::uint32_t>(state.width) &&
              image.height == static_cast<std::uint32_t>(state.height);
  if (read) {
    try {
      reader->band.assign(*band_words, 0);
    } catch (const std::bad_alloc&) {
      read = false;
    }
  }
  if (read && image.isContig != 0) {
    reader->contig = image.put.contig;
    image.put.contig = BandReader::PutContig;
  } else if (read) {
    reader->separate = image.put.separate;
    image.put.separate = BandReader::PutSeparate;
  }
  // The raster is never written: every put goes to the band.
  read = read && (reader->contig != nullptr || reader->separate != nullptr) &&
         TIFFRGBAImageGet(&image, reader->band.data(), image.width, image.height) == 1;
  TIFFRGBAImageEnd(&image);
  if (!read || reader->lost_rows) AddWarning(data->notes, "libtiff could not read the picture; it is black");
  return 1;
}

void ReleaseTiff(DecodeState& state) {
  if (auto* data = dynamic_cast<TiffData*>(state.data.get()); data != nullptr) {
    state.WarnAll(data->notes);
    state.data.reset();
  }
}

const PictureDecoder kTiffDecoder = {"tiff", CheckTiff, DecodeIntoMemory<DecodeTiffRows, 1>, ReleaseTiff,
                                     DecodeTiffRows};

}  // namespace

const PictureDecoder& TiffDecoder() { return kTiffDecoder; }

void RegisterTiffDecoder(DecoderRegistry& registry) { registry.RegisterDecoder(&kTiffDecoder); }

}  // namespace pagebits::readers
