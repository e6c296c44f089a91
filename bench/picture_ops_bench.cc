// Timings of the picture steps after the resample: re-binarising a 128x64
// grey picture (what a threshold or dither change costs) with each dither.
//
//   pagebits_picture_ops_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// Target: every dither at most 0.2 ms per call. The threshold moves by one
// each call, as a slider does.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "steps/dither.h"
#include "steps/monochrome.h"

namespace {

using pagebits::steps::Dither;

// A photo-like grey picture: a diagonal ramp with noise on it, so the error
// diffusions have errors of every size to hand on.
pagebits::steps::GreyImage PhotoGrey(int width, int height) {
  pagebits::steps::GreyImage grey(width, height);
  std::mt19937 random(2024);
  std::uniform_int_distribution<int> noise(-40, 40);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int level = (x + y) * 255 / (width + height - 2) + noise(random);
      grey.At(x, y) = static_cast<std::uint8_t>(level < 0 ? 0 : level > 255 ? 255 : level);
    }
  }
  return grey;
}

void BM_Binarise128x64(benchmark::State& state, Dither dither) {
  const auto grey = PhotoGrey(128, 64);
  int threshold = pagebits::steps::kMinThreshold;
  for (auto _ : state) {
    auto bitmap = pagebits::steps::Binarise(grey, threshold, dither);
    benchmark::DoNotOptimize(bitmap.pixels().data());
    threshold = threshold == pagebits::steps::kMaxThreshold ? pagebits::steps::kMinThreshold : threshold + 1;
  }
}
BENCHMARK_CAPTURE(BM_Binarise128x64, none, Dither::kNone)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Binarise128x64, floyd_steinberg, Dither::kFloydSteinberg)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Binarise128x64, atkinson, Dither::kAtkinson)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Binarise128x64, bayer, Dither::kBayer)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
