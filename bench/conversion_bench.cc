// Timings of the conversion path: Open (load, resample to the display,
// grey, threshold) for large pictures next to the bare cost of getting their
// bytes, and one slider step (threshold, and the bytes Save writes of it).
//
//   pagebits_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// Targets: the Open path of a 4000x3000 24-bit BMP within twice a plain read
// of the same file; a slider step under 0.2 ms. The 32-bit Open path (a TGA
// file, bicubic filter) has no target; it is shown beside its file's read.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/open_path.h"
#include "conversion/conversion.h"
#include "output/edition_profile.h"
#include "output/output_plan.h"
#include "picture/image_store.h"
#include "picture/picture.h"
#include "readers/decoder_registry.h"
#include "readers/picture_loader.h"
#include "resample/resample.h"
#include "steps/monochrome.h"

namespace {

using pagebits::output::kProfile128x64;
using namespace pagebits::platform;
using namespace pagebits::picture;
using namespace pagebits::readers;
using namespace pagebits::resample;

constexpr int kBigWidth = 4000;
constexpr int kBigHeight = 3000;

// A photo-sized picture of noise; every byte differs, so no stage can skip work.
std::unique_ptr<Picture> NoisePicture(int width, int height, int depth) {
  auto picture = Picture::Create(width, height, depth);
  std::mt19937 random(12345);
  auto* words = picture->bits();
  for (std::size_t i = 0; i < picture->byte_size(); i += 4) {
    const auto value = static_cast<std::uint32_t>(random());
    for (std::size_t k = 0; k < 4 && i + k < picture->byte_size(); ++k)
      words[i + k] = static_cast<std::uint8_t>(value >> (8 * k));
  }
  return picture;
}

void PutLE(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A file of `header` followed by the picture's rows as its memory holds them
// (bottom row first), which is how both formats below store them.
bool WriteHeaderAndRows(const std::string& path, const std::vector<std::uint8_t>& header, const Picture& picture) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(header.data(), 1, header.size(), file) == header.size() &&
            std::fwrite(picture.bits(), 1, picture.byte_size(), file) == picture.byte_size();
  ok = std::fclose(file) == 0 && ok;
  return ok;
}

// A 24-bit uncompressed BMP of `picture`: 14-byte file header, 40-byte info
// header, rows bottom-up as the picture holds them.
bool WriteBmp24(const std::string& path, const Picture& picture) {
  const auto data_size = static_cast<std::uint32_t>(picture.byte_size());
  std::vector<std::uint8_t> header;
  header.push_back('B');
  header.push_back('M');
  PutLE(header, 54 + data_size, 4);
  PutLE(header, 0, 4);
  PutLE(header, 54, 4);
  PutLE(header, 40, 4);
  PutLE(header, static_cast<std::uint32_t>(picture.width()), 4);
  PutLE(header, static_cast<std::uint32_t>(picture.height()), 4);
  PutLE(header, 1, 2);
  PutLE(header, 24, 2);
  PutLE(header, 0, 4);  // BI_RGB
  PutLE(header, data_size, 4);
  PutLE(header, 2835, 4);
  PutLE(header, 2835, 4);
  PutLE(header, 0, 4);
  PutLE(header, 0, 4);
  return WriteHeaderAndRows(path, header, picture);
}

// An uncompressed 32-bit TGA of `picture` (image type 2, first row in the
// file the bottom row, as the picture holds them): the 32-bit file format the
// loader reads with no library in between.
bool WriteTga32(const std::string& path, const Picture& picture) {
  std::vector<std::uint8_t> header(18, 0);
  header[2] = 2;
  header[12] = static_cast<std::uint8_t>(picture.width());
  header[13] = static_cast<std::uint8_t>(picture.width() >> 8);
  header[14] = static_cast<std::uint8_t>(picture.height());
  header[15] = static_cast<std::uint8_t>(picture.height() >> 8);
  header[16] = 32;
  header[17] = 8;  // 8 alpha bits, bottom row first
  return WriteHeaderAndRows(path, header, picture);
}

// The peer of an Open path: the file's bytes read into a new buffer.
void ReadFileOnce(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  std::fseek(file, 0, SEEK_END);
  const auto size = static_cast<std::size_t>(std::ftell(file));
  std::fseek(file, 0, SEEK_SET);
  auto* buffer = static_cast<std::uint8_t*>(std::malloc(size));
  const std::size_t got = std::fread(buffer, 1, size, file);
  std::fclose(file);
  benchmark::DoNotOptimize(buffer[got / 2]);
  std::free(buffer);
}

using pagebits::bench::OpenPath;

// Made once in main() before the benchmarks run.
struct Fixtures {
  std::filesystem::path folder;
  std::string bmp_path;
  std::string tga_path;
  std::unique_ptr<Picture> picture24;
  std::unique_ptr<Picture> picture32;
  DecoderRegistry registry;
};
Fixtures* fixtures = nullptr;

// --- Open path, 24 bits: the BMP reader and the area resample ---------------

// Each Open path beside a plain read of the same file.
void BM_ReadFile(benchmark::State& state, std::string Fixtures::*path) {
  for (auto _ : state) ReadFileOnce(fixtures->*path);
}
void BM_Open(benchmark::State& state, std::string Fixtures::*path) {
  pagebits::conversion::Conversion conversion;
  for (auto _ : state) {
    if (!OpenPath(conversion, fixtures->*path)) {
      state.SkipWithError("the loader did not take the file");
      break;
    }
  }
}
BENCHMARK_CAPTURE(BM_ReadFile, bmp24, &Fixtures::bmp_path)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Open, bmp24, &Fixtures::bmp_path)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two big stages of the Open path on their own.
void BM_LoadBmp24(benchmark::State& state) {
  ImageStore store;
  for (auto _ : state) {
    if (LoadPicture(store, kWorkingSlot, fixtures->bmp_path, fixtures->registry) == nullptr) {
      state.SkipWithError("the BMP reader did not take the file");
      break;
    }
    benchmark::DoNotOptimize(store.SlotPicture(kWorkingSlot)->bits()[0]);
  }
}
BENCHMARK(BM_LoadBmp24)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AreaResample24(benchmark::State& state) {
  for (auto _ : state) {
    auto small = Picture::Create(kProfile128x64.DisplayWidth, kProfile128x64.DisplayHeight, 24);
    AreaResample(*fixtures->picture24, *small);
    benchmark::DoNotOptimize(small->bits()[0]);
  }
}
BENCHMARK(BM_AreaResample24)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- Open path, 32 bits: a 32-bit TGA file, and the bicubic filter alone ----

BENCHMARK_CAPTURE(BM_ReadFile, tga32, &Fixtures::tga_path)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Open, tga32, &Fixtures::tga_path)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same stages from a picture already in memory, beside a copy of it.

void BM_CopyPicture32(benchmark::State& state) {
  for (auto _ : state) {
    auto copy = CopyPicture(*fixtures->picture32);
    benchmark::DoNotOptimize(copy->bits()[copy->byte_size() / 2]);
  }
}
BENCHMARK(BM_CopyPicture32)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenBicubic32(benchmark::State& state) {
  pagebits::conversion::Conversion conversion;
  for (auto _ : state) {
    conversion.LoadPicture(CopyPicture(*fixtures->picture32));
    auto bitmap =
        conversion.Render(pagebits::conversion::EditionOptions(kProfile128x64, pagebits::steps::kInitialThreshold));
    benchmark::DoNotOptimize(bitmap->pixels()[0]);
  }
}
BENCHMARK(BM_OpenBicubic32)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- Slider step: threshold, then the bytes that Save writes ----------------

// What a slider step costs through the pipeline: binarising the kept grey picture.
void BM_SliderStepPipeline(benchmark::State& state) {
  pagebits::conversion::Conversion conversion;
  conversion.LoadPicture(NoisePicture(kProfile128x64.DisplayWidth, kProfile128x64.DisplayHeight, 24));
  int threshold = pagebits::steps::kMinThreshold;
  for (auto _ : state) {
    auto bitmap = conversion.Render(pagebits::conversion::EditionOptions(kProfile128x64, threshold));
    conversion.ShowBitmap(*bitmap);
    benchmark::DoNotOptimize(bitmap->pixels()[0]);
    threshold = threshold == pagebits::steps::kMaxThreshold ? pagebits::steps::kMinThreshold : threshold + 1;
  }
}
BENCHMARK(BM_SliderStepPipeline)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A slider step and then the bytes Save writes of its bitmap (the plan of
// the edition's files: the array text and the sketch).
void BM_SliderStep(benchmark::State& state) {
  pagebits::conversion::Conversion conversion;
  conversion.LoadPicture(NoisePicture(kProfile128x64.DisplayWidth, kProfile128x64.DisplayHeight, 24));
  int threshold = pagebits::steps::kMinThreshold;
  for (auto _ : state) {
    auto bitmap = conversion.Render(pagebits::conversion::EditionOptions(kProfile128x64, threshold));
    conversion.ShowBitmap(*bitmap);
    const auto files = pagebits::output::PlanEditionFiles(*bitmap, kProfile128x64, "");
    benchmark::DoNotOptimize(files.front().text.data());
    threshold = threshold == pagebits::steps::kMaxThreshold ? pagebits::steps::kMinThreshold : threshold + 1;
  }
}
BENCHMARK(BM_SliderStep)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  Fixtures made;
  std::string pattern = (std::filesystem::temp_directory_path() / "pagebits-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::fprintf(stderr, "pagebits_bench: cannot make a temporary folder\n");
    return 1;
  }
  made.folder = pattern;
  made.bmp_path = (made.folder / "photo24.bmp").string();
  made.tga_path = (made.folder / "photo32.tga").string();
  made.picture24 = NoisePicture(kBigWidth, kBigHeight, 24);
  made.picture32 = NoisePicture(kBigWidth, kBigHeight, 32);
  RegisterPictureDecoders(made.registry);
  int status = 0;
  if (!WriteBmp24(made.bmp_path, *made.picture24) || !WriteTga32(made.tga_path, *made.picture32)) {
    std::fprintf(stderr, "pagebits_bench: cannot write the pictures in %s\n", made.folder.c_str());
    status = 1;
  } else {
    fixtures = &made;
    benchmark::RunSpecifiedBenchmarks();
    fixtures = nullptr;
  }
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(made.folder, ec);
  return status;
}
