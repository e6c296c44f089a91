// Timings of the Open path (load, resample to the display, grey, threshold)
// for large JPEG, PNG and TIFF files, each next to a plain decode of the same
// file by its library alone, and the peak memory of a TIFF Open.
//
//   pagebits_decoder_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// Targets: the JPEG Open paths (6000x4000, baseline and progressive) within
// 1.15 times the plain libjpeg decode; the PNG and TIFF Open paths (4000x3000,
// RGBA PNG and LZW TIFF, through the bicubic filter) within 1.5 times the
// plain decode; the peak memory of a TIFF Open at most 2.2 times the 32-bit
// picture (4000 x 3000 x 4 bytes). Grey files (a 6000x4000 JPEG, a
// 4000x3000 8-bit PNG, an 8000x6000 1-bit PNG) are timed for context, whole
// and streamed (one byte a pixel). After the runs a summary prints each
// ratio (medians when repetitions are asked for) against its target; the
// console table comes from this program's own reporter, so
// --benchmark_format leaves it as it is (--benchmark_out still writes JSON).
// The peak memory is measured in a forked child, one Open per repetition.
//
// The files are written once at start-up into a temporary folder: smooth
// gradients, hard-edged shapes and a little noise, so that neither the
// compression nor the decoding is trivial.
#include <benchmark/benchmark.h>

// jpeglib.h needs size_t and FILE declared first.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include "bench/open_path.h"
#include "conversion/conversion.h"
#include "output/edition_profile.h"
#include "picture/image_store.h"
#include "picture/picture.h"
#include "readers/decoder_registry.h"
#include "readers/picture_loader.h"
#include "resample/bicubic_paths.h"
#include "resample/resample.h"
#include "steps/monochrome.h"
#include "tests/support/peak_memory.h"

namespace {

using pagebits::output::kProfile128x64;
using namespace pagebits::platform;
using namespace pagebits::picture;
using namespace pagebits::readers;
using namespace pagebits::resample;

constexpr int kJpegWidth = 6000;
constexpr int kJpegHeight = 4000;
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kJpegQuality = 90;

// --- The scene ---------------------------------------------------------------

// A small integer hash, for noise that does not repeat across the picture.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t c) {
  std::uint32_t h = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u ^ c * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

// Sample c (0 red, 1 green, 2 blue, 3 alpha) of pixel (x, y) of a w x h scene:
// three gradients, bands and a disc with hard edges, noise of +-6 levels; the
// alpha is opaque but for a soft-edged transparent band.
std::uint8_t SceneSample(int x, int y, int c, int w, int h) {
  if (c == 3) {
    const int band = (y - h / 3) * 4 * 255 / h;
    if (band < 0) return 255;
    return static_cast<std::uint8_t>(band > 255 ? 255 : 255 - band / 2);
  }
  int value = 0;
  switch (c) {
    case 0: value = x * 255 / w; break;
    case 1: value = y * 255 / h; break;
    default: value = (x + y) * 255 / (w + h); break;
  }
  if (((x / 397) + (y / 311)) % 5 == 0) value = 255 - value;
  const int dx = x - w / 2;
  const int dy = y - h / 2;
  if (4LL * (dx * static_cast<long long>(dx) + dy * static_cast<long long>(dy)) < static_cast<long long>(h) * h / 4)
    value = c == 0 ? 230 : c == 1 ? 40 : 90;
  value += static_cast<int>(Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                                 static_cast<std::uint32_t>(c)) % 13) - 6;
  return static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// One top-down row of `channels` samples per pixel (RGB or RGBA order).
void SceneRow(int y, int w, int h, int channels, std::uint8_t* row) {
  for (int x = 0; x < w; ++x)
    for (int c = 0; c < channels; ++c) row[x * channels + c] = SceneSample(x, y, c, w, h);
}

// One top-down row of grey samples of `bits` bits (8 or 1, packed from the
// high bit as PNG packs them): the scene's green, cut at half for 1 bit.
void GreySceneRow(int y, int w, int h, int bits, std::uint8_t* row) {
  if (bits == 8) {
    for (int x = 0; x < w; ++x) row[x] = SceneSample(x, y, 1, w, h);
    return;
  }
  std::memset(row, 0, static_cast<std::size_t>(w + 7) / 8);
  for (int x = 0; x < w; ++x) {
    if (SceneSample(x, y, 1, w, h) >= 128) row[x / 8] = static_cast<std::uint8_t>(row[x / 8] | (0x80 >> (x % 8)));
  }
}

// --- Writers, with the libraries' own encoders --------------------------------

// RGB, or one grey component when `grey`.
bool WriteJpegFile(const std::string& path, int w, int h, bool progressive, bool grey = false) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  jpeg_compress_struct compressor{};
  jpeg_error_mgr error{};
  compressor.err = jpeg_std_error(&error);  // errors end the program, which is fine here
  jpeg_create_compress(&compressor);
  jpeg_stdio_dest(&compressor, file);
  compressor.image_width = static_cast<JDIMENSION>(w);
  compressor.image_height = static_cast<JDIMENSION>(h);
  compressor.input_components = grey ? 1 : 3;
  compressor.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&compressor);
  jpeg_set_quality(&compressor, kJpegQuality, TRUE);
  if (progressive) jpeg_simple_progression(&compressor);
  jpeg_start_compress(&compressor, TRUE);
  std::vector<JSAMPLE> row(static_cast<std::size_t>(w) * 3);
  for (int y = 0; y < h; ++y) {
    if (grey) {
      GreySceneRow(y, w, h, 8, row.data());
    } else {
      SceneRow(y, w, h, 3, row.data());
    }
    JSAMPROW pointer = row.data();
    jpeg_write_scanlines(&compressor, &pointer, 1);
  }
  jpeg_finish_compress(&compressor);
  jpeg_destroy_compress(&compressor);
  return std::fclose(file) == 0;
}

// RGBA, or grey of `grey_bits` bits (8 or 1) when that is not 0.
bool WritePngFile(const std::string& path, int w, int h, int grey_bits = 0) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), grey_bits != 0 ? grey_bits : 8,
               grey_bits != 0 ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<std::size_t>(w) * 4);
  for (int y = 0; y < h; ++y) {
    if (grey_bits != 0) {
      GreySceneRow(y, w, h, grey_bits, row.data());
    } else {
      SceneRow(y, w, h, 4, row.data());
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

// RGB, 8 bits a sample, LZW, libtiff's default strip size.
bool WriteTiffFile(const std::string& path, int w, int h) {
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  if (tiff == nullptr) return false;
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(w));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(h));
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
  std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 3);
  bool ok = true;
  for (int y = 0; ok && y < h; ++y) {
    SceneRow(y, w, h, 3, row.data());
    ok = TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0) == 1;
  }
  TIFFClose(tiff);
  return ok;
}

// --- Fixtures ----------------------------------------------------------------

struct Fixtures {
  std::filesystem::path folder;
  std::string jpeg_baseline;
  std::string jpeg_progressive;
  std::string png_rgba;
  std::string tiff_lzw;
  std::string jpeg_grey;    // 6000 x 4000, one component
  std::string png_grey;     // 4000 x 3000, 8 bits
  std::string png_bilevel;  // 8000 x 6000, 1 bit
  std::unique_ptr<Picture> picture32;  // what the PNG Open path resamples
  DecoderRegistry registry;
};
Fixtures* fixtures = nullptr;

// A fresh buffer of `bytes`, as the decoders get a fresh picture each time;
// its pages are faulted in by whoever writes it first.
struct FreshBuffer {
  explicit FreshBuffer(std::size_t bytes) : data(static_cast<std::uint8_t*>(std::malloc(bytes))) {}
  ~FreshBuffer() { std::free(data); }
  FreshBuffer(const FreshBuffer&) = delete;
  FreshBuffer& operator=(const FreshBuffer&) = delete;
  std::uint8_t* data;
};

// --- Open paths ---------------------------------------------------------------

using pagebits::bench::OpenPath;

// What Open runs now: the rows go straight into the fit (Conversion::LoadFor),
// and only the grey picture is kept.
bool StreamedOpenPath(pagebits::conversion::Conversion& conversion, const std::string& path) {
  const pagebits::conversion::ConversionOptions options =
      pagebits::conversion::EditionOptions(kProfile128x64, pagebits::steps::kInitialThreshold);
  if (!conversion.LoadFor(path, options.picture).ok()) return false;
  auto bitmap = conversion.Render(options);
  if (!bitmap) return false;
  conversion.ShowBitmap(*bitmap);
  return conversion.store().SlotPicture(kPreviewSlot) != nullptr;
}

using OpenFunction = bool (*)(pagebits::conversion::Conversion&, const std::string&);

void RunOpen(benchmark::State& state, const std::string& path, OpenFunction open = OpenPath) {
  pagebits::conversion::Conversion conversion;
  for (auto _ : state) {
    if (!open(conversion, path)) {
      state.SkipWithError("the file did not load");
      break;
    }
    benchmark::DoNotOptimize(conversion.store().SlotPicture(kPreviewSlot)->bits()[0]);
  }
}

void RunLoad(benchmark::State& state, const std::string& path) {
  ImageStore store;
  for (auto _ : state) {
    if (LoadPicture(store, kWorkingSlot, path, fixtures->registry) == nullptr) {
      state.SkipWithError("the file did not load");
      break;
    }
    benchmark::DoNotOptimize(store.SlotPicture(kWorkingSlot)->bits()[0]);
  }
}

// --- Plain decodes by the libraries alone ----------------------------------

// libjpeg from the file, as our decoder sets it up (JDCT_ISLOW, RGB out, a
// grey file grey), one row at a time into a row buffer that is copied into a
// full-size buffer.
bool PlainJpeg(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  jpeg_decompress_struct decompressor{};
  jpeg_error_mgr error{};
  decompressor.err = jpeg_std_error(&error);
  jpeg_create_decompress(&decompressor);
  jpeg_stdio_src(&decompressor, file);
  jpeg_read_header(&decompressor, TRUE);
  decompressor.dct_method = JDCT_ISLOW;
  decompressor.out_color_space = decompressor.jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_start_decompress(&decompressor);
  const std::size_t line = std::size_t{decompressor.output_width} * decompressor.output_components;
  std::vector<JSAMPLE> row(line);
  FreshBuffer picture(line * decompressor.output_height);
  for (JDIMENSION y = 0; y < decompressor.output_height; ++y) {
    JSAMPROW pointer = row.data();
    jpeg_read_scanlines(&decompressor, &pointer, 1);
    std::memcpy(picture.data + line * y, row.data(), line);
  }
  jpeg_finish_decompress(&decompressor);
  jpeg_destroy_decompress(&decompressor);
  std::fclose(file);
  benchmark::DoNotOptimize(picture.data[line]);
  return true;
}

// libpng from the file, with the BGR transformation our decoder asks for,
// every row into a full-size buffer (grey rows as the file packs them).
bool PlainPng(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_read_info(png, info);
  png_set_bgr(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  const std::size_t line = png_get_rowbytes(png, info);
  FreshBuffer picture(line * height);
  std::vector<png_bytep> rows(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = picture.data + line * y;
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  benchmark::DoNotOptimize(picture.data[line]);
  return true;
}

// libtiff's RGBA image reading into a raster, as our decoder uses it.
bool PlainTiffRgba(const std::string& path) {
  TIFF* tiff = TIFFOpen(path.c_str(), "r");
  if (tiff == nullptr) return false;
  std::uint32_t width = 0, height = 0;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  FreshBuffer raster(std::size_t{width} * height * 4);
  const int ok = TIFFReadRGBAImage(tiff, width, height, reinterpret_cast<std::uint32_t*>(raster.data), 0);
  TIFFClose(tiff);
  benchmark::DoNotOptimize(raster.data[width]);
  return ok == 1;
}

// For context: the stored rows as they are, one scan line after the other.
bool PlainTiffScanlines(const std::string& path) {
  TIFF* tiff = TIFFOpen(path.c_str(), "r");
  if (tiff == nullptr) return false;
  std::uint32_t height = 0;
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  const auto line = static_cast<std::size_t>(TIFFScanlineSize64(tiff));
  FreshBuffer picture(line * height);
  bool ok = true;
  for (std::uint32_t y = 0; ok && y < height; ++y) ok = TIFFReadScanline(tiff, picture.data + line * y, y, 0) == 1;
  TIFFClose(tiff);
  benchmark::DoNotOptimize(picture.data[line]);
  return ok;
}

void RunPlain(benchmark::State& state, bool (*decode)(const std::string&), const std::string& path) {
  for (auto _ : state) {
    if (!decode(path)) {
      state.SkipWithError("the library did not decode the file");
      break;
    }
  }
}

// --- Benchmarks ---------------------------------------------------------------

void BM_JpegBaseline_Plain(benchmark::State& state) { RunPlain(state, PlainJpeg, fixtures->jpeg_baseline); }
void BM_JpegBaseline_Open(benchmark::State& state) { RunOpen(state, fixtures->jpeg_baseline); }
void BM_JpegBaseline_Load(benchmark::State& state) { RunLoad(state, fixtures->jpeg_baseline); }
void BM_JpegProgressive_Plain(benchmark::State& state) { RunPlain(state, PlainJpeg, fixtures->jpeg_progressive); }
void BM_JpegProgressive_Open(benchmark::State& state) { RunOpen(state, fixtures->jpeg_progressive); }
void BM_JpegProgressive_Load(benchmark::State& state) { RunLoad(state, fixtures->jpeg_progressive); }
void BM_PngRgba_Plain(benchmark::State& state) { RunPlain(state, PlainPng, fixtures->png_rgba); }
void BM_PngRgba_Open(benchmark::State& state) { RunOpen(state, fixtures->png_rgba); }
void BM_PngRgba_Load(benchmark::State& state) { RunLoad(state, fixtures->png_rgba); }
void BM_TiffLzw_Plain(benchmark::State& state) { RunPlain(state, PlainTiffRgba, fixtures->tiff_lzw); }
void BM_TiffLzw_PlainScanlines(benchmark::State& state) { RunPlain(state, PlainTiffScanlines, fixtures->tiff_lzw); }
void BM_TiffLzw_Open(benchmark::State& state) { RunOpen(state, fixtures->tiff_lzw); }
void BM_TiffLzw_Load(benchmark::State& state) { RunLoad(state, fixtures->tiff_lzw); }
void BM_JpegBaseline_StreamedOpen(benchmark::State& state) {
  RunOpen(state, fixtures->jpeg_baseline, StreamedOpenPath);
}
void BM_JpegProgressive_StreamedOpen(benchmark::State& state) {
  RunOpen(state, fixtures->jpeg_progressive, StreamedOpenPath);
}
void BM_PngRgba_StreamedOpen(benchmark::State& state) { RunOpen(state, fixtures->png_rgba, StreamedOpenPath); }
void BM_TiffLzw_StreamedOpen(benchmark::State& state) { RunOpen(state, fixtures->tiff_lzw, StreamedOpenPath); }
// Grey files: the whole-picture Open gets 24-bit rows, the streamed one one byte a pixel.
void BM_JpegGrey_Plain(benchmark::State& state) { RunPlain(state, PlainJpeg, fixtures->jpeg_grey); }
void BM_JpegGrey_Open(benchmark::State& state) { RunOpen(state, fixtures->jpeg_grey); }
void BM_JpegGrey_StreamedOpen(benchmark::State& state) { RunOpen(state, fixtures->jpeg_grey, StreamedOpenPath); }
void BM_PngGrey_Plain(benchmark::State& state) { RunPlain(state, PlainPng, fixtures->png_grey); }
void BM_PngGrey_Open(benchmark::State& state) { RunOpen(state, fixtures->png_grey); }
void BM_PngGrey_StreamedOpen(benchmark::State& state) { RunOpen(state, fixtures->png_grey, StreamedOpenPath); }
void BM_PngBilevel_Plain(benchmark::State& state) { RunPlain(state, PlainPng, fixtures->png_bilevel); }
void BM_PngBilevel_Open(benchmark::State& state) { RunOpen(state, fixtures->png_bilevel); }
void BM_PngBilevel_StreamedOpen(benchmark::State& state) { RunOpen(state, fixtures->png_bilevel, StreamedOpenPath); }

BENCHMARK(BM_JpegBaseline_Plain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JpegBaseline_Open)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JpegBaseline_Load)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JpegProgressive_Plain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JpegProgressive_Open)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JpegProgressive_Load)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PngRgba_Plain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PngRgba_Open)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PngRgba_Load)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TiffLzw_Plain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TiffLzw_PlainScanlines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TiffLzw_Open)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TiffLzw_Load)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JpegBaseline_StreamedOpen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JpegProgressive_StreamedOpen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PngRgba_StreamedOpen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TiffLzw_StreamedOpen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JpegGrey_Plain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JpegGrey_Open)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JpegGrey_StreamedOpen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PngGrey_Plain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PngGrey_Open)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PngGrey_StreamedOpen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PngBilevel_Plain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PngBilevel_Open)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PngBilevel_StreamedOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

// The bicubic filter on its own, 4000 x 3000 x 32 bits to the display, by
// each path this CPU has.
void BM_Bicubic4000x3000(benchmark::State& state) {
  const auto path = static_cast<BicubicPath>(state.range(0));
  if (!BicubicPathAvailable(path)) {
    state.SkipWithError("this CPU lacks the instructions of the path");
    return;
  }
  const BicubicPath before = ActiveBicubicPath();
  SetBicubicPath(path);
  for (auto _ : state) {
    auto small = Picture::Create(kProfile128x64.DisplayWidth, kProfile128x64.DisplayHeight, 32);
    BicubicResample(*fixtures->picture32, *small);
    benchmark::DoNotOptimize(small->bits()[0]);
  }
  SetBicubicPath(before);
  state.SetLabel(BicubicPathName(path));
}
BENCHMARK(BM_Bicubic4000x3000)
    ->Arg(static_cast<int>(BicubicPath::kPortable))
    ->Arg(static_cast<int>(BicubicPath::kAvx2))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// --- Peak memory --------------------------------------------------------------

// The growth of the resident set over one Open of `path`, in bytes, measured
// in a child process; 0 when the child failed.
double OpenPeakBytes(const std::string& path, OpenFunction open) {
  const auto growth = pagebits::testing::PeakGrowthBytes([&] {
    pagebits::conversion::Conversion conversion;
    return open(conversion, path);
  });
  return growth ? static_cast<double>(*growth) : 0;
}

void RunPeak(benchmark::State& state, const std::string& path, double picture_bytes, OpenFunction open = OpenPath) {
  double peak = 0;
  for (auto _ : state) {
    peak = OpenPeakBytes(path, open);
    if (peak <= 0) {
      state.SkipWithError("the child could not measure the Open path");
      return;
    }
  }
  state.counters["peak_MB"] = peak / 1e6;
  state.counters["x_picture"] = peak / picture_bytes;
}

constexpr double kPicture32Bytes = 4.0 * kWidth * kHeight;
constexpr double kJpegPictureBytes = 3.0 * kJpegWidth * kJpegHeight;

void BM_TiffLzw_PeakMemory(benchmark::State& state) { RunPeak(state, fixtures->tiff_lzw, kPicture32Bytes); }
void BM_PngRgba_PeakMemory(benchmark::State& state) { RunPeak(state, fixtures->png_rgba, kPicture32Bytes); }
void BM_JpegBaseline_PeakMemory(benchmark::State& state) {
  RunPeak(state, fixtures->jpeg_baseline, kJpegPictureBytes);
}
void BM_JpegProgressive_PeakMemory(benchmark::State& state) {
  RunPeak(state, fixtures->jpeg_progressive, kJpegPictureBytes);
}
void BM_TiffLzw_StreamedPeakMemory(benchmark::State& state) {
  RunPeak(state, fixtures->tiff_lzw, kPicture32Bytes, StreamedOpenPath);
}
void BM_PngRgba_StreamedPeakMemory(benchmark::State& state) {
  RunPeak(state, fixtures->png_rgba, kPicture32Bytes, StreamedOpenPath);
}
void BM_JpegBaseline_StreamedPeakMemory(benchmark::State& state) {
  RunPeak(state, fixtures->jpeg_baseline, kJpegPictureBytes, StreamedOpenPath);
}
void BM_JpegProgressive_StreamedPeakMemory(benchmark::State& state) {
  RunPeak(state, fixtures->jpeg_progressive, kJpegPictureBytes, StreamedOpenPath);
}
BENCHMARK(BM_TiffLzw_StreamedPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PngRgba_StreamedPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JpegBaseline_StreamedPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JpegProgressive_StreamedPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// For context beside the TIFF: the PNG and JPEG paths, as multiples of their own pictures.
BENCHMARK(BM_TiffLzw_PeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PngRgba_PeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JpegBaseline_PeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JpegProgressive_PeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- Summary of the ratios ----------------------------------------------------

// The console output, plus a note of each benchmark's time (the median when
// there are repetitions) and counters for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal.
  SummaryReporter() : ConsoleReporter(isatty(STDOUT_FILENO) != 0 ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      if (!median && !single) continue;
      any_median_ = any_median_ || median;
      const std::string name = run.run_name.function_name;
      times_[name] = run.GetAdjustedRealTime();
      for (const auto& [counter, value] : run.counters) counters_[name + "." + counter] = value.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintSummary() const {
    struct Ratio {
      const char* what;
      const char* open;
      const char* plain;
      double target;
    } ratios[] = {
        {"JPEG 6000x4000 baseline", "BM_JpegBaseline_Open", "BM_JpegBaseline_Plain", 1.15},
        {"JPEG 6000x4000 progressive", "BM_JpegProgressive_Open", "BM_JpegProgressive_Plain", 1.15},
        {"PNG 4000x3000 RGBA", "BM_PngRgba_Open", "BM_PngRgba_Plain", 1.5},
        {"TIFF 4000x3000 LZW", "BM_TiffLzw_Open", "BM_TiffLzw_Plain", 1.5},
        // The streamed Open keeps no picture: held to the targets
        // against the library's own decode.
        {"JPEG baseline, streamed", "BM_JpegBaseline_StreamedOpen", "BM_JpegBaseline_Plain", 1.05},
        {"JPEG progressive, streamed", "BM_JpegProgressive_StreamedOpen", "BM_JpegProgressive_Plain", 1.05},
        {"PNG RGBA, streamed", "BM_PngRgba_StreamedOpen", "BM_PngRgba_Plain", 1.0},
        {"TIFF LZW, streamed", "BM_TiffLzw_StreamedOpen", "BM_TiffLzw_Plain", 1.05},
        // Grey files, for context (no target: the plain decode leaves 1-bit rows packed).
        {"JPEG grey, streamed", "BM_JpegGrey_StreamedOpen", "BM_JpegGrey_Plain", 0},
        {"PNG grey, streamed", "BM_PngGrey_StreamedOpen", "BM_PngGrey_Plain", 0},
        {"PNG 1-bit, streamed", "BM_PngBilevel_StreamedOpen", "BM_PngBilevel_Plain", 0},
    };
    std::printf("\nOpen path against the plain decode (real time, %s):\n",
                any_median_ ? "medians" : "single runs");
    for (const Ratio& r : ratios) {
      const auto open = times_.find(r.open);
      const auto plain = times_.find(r.plain);
      if (open == times_.end() || plain == times_.end() || plain->second <= 0) continue;
      const double ratio = open->second / plain->second;
      if (r.target <= 0) {
        std::printf("  %-28s %9.1f / %9.1f ms = %.3f\n", r.what, open->second, plain->second, ratio);
        continue;
      }
      std::printf("  %-28s %9.1f / %9.1f ms = %.3f  (target %.2f: %s)\n", r.what, open->second, plain->second, ratio,
                  r.target, ratio <= r.target ? "met" : "MISSED");
    }
    const auto peak = counters_.find("BM_TiffLzw_PeakMemory.x_picture");
    if (peak != counters_.end()) {
      std::printf("  %-28s %9.2f x the 32-bit picture  (target 2.20: %s)\n", "TIFF Open peak memory", peak->second,
                  peak->second <= 2.2 ? "met" : "MISSED");
    }
    for (const char* name : {"BM_JpegBaseline_StreamedPeakMemory", "BM_JpegProgressive_StreamedPeakMemory",
                             "BM_PngRgba_StreamedPeakMemory", "BM_TiffLzw_StreamedPeakMemory"}) {
      const auto streamed = counters_.find(std::string(name) + ".peak_MB");
      if (streamed != counters_.end()) std::printf("  %-36s %9.1f MB\n", name + 3, streamed->second);
    }
  }

 private:
  std::map<std::string, double> times_;
  std::map<std::string, double> counters_;
  bool any_median_ = false;
};

bool MakeFixtures(Fixtures& made) {
  std::string pattern = (std::filesystem::temp_directory_path() / "pagebits-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::fprintf(stderr, "pagebits_decoder_bench: cannot make a temporary folder\n");
    return false;
  }
  made.folder = pattern;
  made.jpeg_baseline = (made.folder / "baseline.jpg").string();
  made.jpeg_progressive = (made.folder / "progressive.jpg").string();
  made.png_rgba = (made.folder / "rgba.png").string();
  made.tiff_lzw = (made.folder / "lzw.tif").string();
  made.jpeg_grey = (made.folder / "grey.jpg").string();
  made.png_grey = (made.folder / "grey.png").string();
  made.png_bilevel = (made.folder / "bilevel.png").string();
  const struct {
    const std::string& path;
    bool ok;
  } written[] = {
      {made.jpeg_baseline, WriteJpegFile(made.jpeg_baseline, kJpegWidth, kJpegHeight, false)},
      {made.jpeg_progressive, WriteJpegFile(made.jpeg_progressive, kJpegWidth, kJpegHeight, true)},
      {made.png_rgba, WritePngFile(made.png_rgba, kWidth, kHeight)},
      {made.tiff_lzw, WriteTiffFile(made.tiff_lzw, kWidth, kHeight)},
      {made.jpeg_grey, WriteJpegFile(made.jpeg_grey, kJpegWidth, kJpegHeight, false, true)},
      {made.png_grey, WritePngFile(made.png_grey, kWidth, kHeight, 8)},
      {made.png_bilevel, WritePngFile(made.png_bilevel, 2 * kWidth, 2 * kHeight, 1)},
  };
  for (const auto& w : written) {
    if (!w.ok) {
      std::fprintf(stderr, "pagebits_decoder_bench: cannot write %s\n", w.path.c_str());
      return false;
    }
    std::error_code ec;
    std::fprintf(stderr, "%s: %.1f MB\n", w.path.c_str(),
                 static_cast<double>(std::filesystem::file_size(w.path, ec)) / 1e6);
  }
  RegisterPictureDecoders(made.registry);
  ImageStore store;
  if (LoadPicture(store, kWorkingSlot, made.png_rgba, made.registry) == nullptr) {
    std::fprintf(stderr, "pagebits_decoder_bench: the PNG does not load\n");
    return false;
  }
  made.picture32 = CopyPicture(*store.SlotPicture(kWorkingSlot));
  std::fprintf(stderr, "bicubic path of this CPU: %s\n", BicubicPathName(ActiveBicubicPath()));
  return made.picture32 != nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  Fixtures made;
  const bool ready = MakeFixtures(made);
  if (ready) {
    fixtures = &made;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintSummary();
    fixtures = nullptr;
  }
  benchmark::Shutdown();
  std::error_code ec;
  if (!made.folder.empty()) std::filesystem::remove_all(made.folder, ec);
  return ready ? 0 : 1;
}
