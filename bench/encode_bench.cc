// Timings of the encoders on a 128x64 bitmap: each format (c and header in
// every layout, xbm, pbm, bin, one frame) and the packing alone, beside a
// copy of the bitmap's pixels as the peer every encoder must at least match.
//
//   pagebits_encode_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// Target: every format under 0.1 ms.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "output/encode.h"
#include "output/layout.h"
#include "output/sketch_text.h"

namespace {

using namespace pagebits::picture;
using namespace pagebits::output;

Bitmap NoiseBitmap() {
  Bitmap bitmap(128, 64);
  std::mt19937 random(12345);
  for (auto& pixel : bitmap.pixels()) pixel = static_cast<std::uint8_t>(random() & 1);
  return bitmap;
}

void BM_CopyPixels(benchmark::State& state) {
  const Bitmap bitmap = NoiseBitmap();
  for (auto _ : state) {
    Bitmap copy = bitmap;
    benchmark::DoNotOptimize(copy.pixels().data());
  }
}
BENCHMARK(BM_CopyPixels);

void BM_Pack(benchmark::State& state) {
  const Bitmap bitmap = NoiseBitmap();
  const auto layout = static_cast<Layout>(state.range(0));
  state.SetLabel(std::string(LayoutName(layout)));
  for (auto _ : state) benchmark::DoNotOptimize(PackBitmap(bitmap, layout));
}
BENCHMARK(BM_Pack)->DenseRange(0, 3);

void BM_Encode(benchmark::State& state) {
  const std::vector<Frame> frames = {{NoiseBitmap(), 0}};
  const EncodeOptions options{static_cast<Format>(state.range(0)), static_cast<Layout>(state.range(1)), Target::kAvr,
                              "logo"};
  state.SetLabel(std::string(FormatName(options.format)) + " " + std::string(LayoutName(options.layout)));
  for (auto _ : state) benchmark::DoNotOptimize(EncodeFrames(frames, options));
}
BENCHMARK(BM_Encode)
    ->ArgsProduct({{static_cast<long>(Format::kC), static_cast<long>(Format::kHeader), static_cast<long>(Format::kBin)},
                   {0, 1, 2, 3}})
    ->Args({static_cast<long>(Format::kXbm), static_cast<long>(Layout::kRowsLsb)})
    ->Args({static_cast<long>(Format::kPbm), static_cast<long>(Layout::kRows)})
    ->Unit(benchmark::kMicrosecond);

void BM_SketchSource(benchmark::State& state) {
  const SketchInfo info{"logo", 128, 64, 3, {40, 80, 120}, Target::kAvr};
  for (auto _ : state) benchmark::DoNotOptimize(SketchSource(SketchLibrary::kU8g2, info));
}
BENCHMARK(BM_SketchSource);

}  // namespace

BENCHMARK_MAIN();
