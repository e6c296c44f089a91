// Timings of the studio's view model with a 24-megapixel photo open (a
// 6000x4000 JPEG file made here), at a 128x64 display and at a 1024x1024 one
// (Floyd-Steinberg): how long one option change takes until the preview and
// the text are ready again.
//
//   pagebits_studio_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// Targets: at 128x64 every change within 100 ms, a threshold, dither,
// invert, layout or format change within 16 ms; at 1024x1024 every change
// within 150 ms.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/photo_jpeg.h"
#include "studio/studio_model.h"

namespace {

using namespace pagebits;

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// One model with the photo open, shared by every benchmark of the run.
studio::StudioModel& LoadedModel() {
  static studio::StudioModel* model = [] {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("pagebits-studio-bench-" + std::to_string(getpid()) + ".jpg");
    const std::vector<std::uint8_t> file = bench::PhotoJpeg(kWidth, kHeight);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                 static_cast<std::streamsize>(file.size()));
    auto* m = new studio::StudioModel;
    m->Open({path.string()});
    std::filesystem::remove(path);
    return m;
  }();
  return *model;
}

// The options a run starts from: the display of state.range(0) x state.range(1),
// with Floyd-Steinberg at the large one.
studio::StudioOptions StartOptions(const benchmark::State& state) {
  studio::StudioOptions options;
  options.conversion.picture.width = static_cast<int>(state.range(0));
  options.conversion.picture.height = static_cast<int>(state.range(1));
  if (options.conversion.picture.width > 128) options.conversion.dither = steps::Dither::kFloydSteinberg;
  return options;
}

// Runs `change` with two alternating values, so every iteration really changes the option.
template <typename Change>
void Alternating(benchmark::State& state, Change change) {
  studio::StudioModel& model = LoadedModel();
  model.SetOptions(StartOptions(state));
  bool flip = false;
  for (auto _ : state) {
    change(model, flip);
    flip = !flip;
    benchmark::DoNotOptimize(model.code_text().data());
    benchmark::DoNotOptimize(model.preview().pixels().data());
  }
  if (model.files().empty()) state.SkipWithError("no output");
}

void BM_Threshold(benchmark::State& state) {
  Alternating(state, [](studio::StudioModel& m, bool f) { m.SetThreshold(f ? 100 : 150); });
}
void BM_Dither(benchmark::State& state) {
  Alternating(state, [](studio::StudioModel& m, bool f) {
    m.SetDither(f ? steps::Dither::kFloydSteinberg : steps::Dither::kAtkinson);
  });
}
void BM_Invert(benchmark::State& state) {
  Alternating(state, [](studio::StudioModel& m, bool f) { m.SetInvert(f); });
}
void BM_Layout(benchmark::State& state) {
  Alternating(state,
              [](studio::StudioModel& m, bool f) { m.SetLayout(f ? output::Layout::kRows : output::Layout::kPages); });
}
void BM_Format(benchmark::State& state) {
  Alternating(state,
              [](studio::StudioModel& m, bool f) { m.SetFormat(f ? output::Format::kHeader : output::Format::kC); });
}
void BM_Size(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  Alternating(state, [width, height](studio::StudioModel& m, bool f) { m.SetSize(width, f ? height / 2 : height); });
}
void BM_Fit(benchmark::State& state) {
  Alternating(state, [](studio::StudioModel& m, bool f) { m.SetFit(f ? steps::Fit::kContain : steps::Fit::kStretch); });
}
void BM_Rotation(benchmark::State& state) {
  Alternating(state,
              [](studio::StudioModel& m, bool f) { m.SetRotation(f ? steps::Rotation::k90 : steps::Rotation::k0); });
}
void BM_HalfTurn(benchmark::State& state) {
  Alternating(state,
              [](studio::StudioModel& m, bool f) { m.SetRotation(f ? steps::Rotation::k180 : steps::Rotation::k0); });
}
void BM_Flip(benchmark::State& state) {
  Alternating(state,
              [](studio::StudioModel& m, bool f) { m.SetFlip(f ? steps::Flip::kHorizontal : steps::Flip::kNone); });
}

BENCHMARK(BM_Threshold)->Args({128, 64})->Args({1024, 1024})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dither)->Args({128, 64})->Args({1024, 1024})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Invert)->Args({128, 64})->Args({1024, 1024})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Layout)->Args({128, 64})->Args({1024, 1024})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Format)->Args({128, 64})->Args({1024, 1024})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Size)->Args({128, 64})->Args({1024, 1024})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fit)->Args({128, 64})->Args({1024, 1024})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rotation)->Args({128, 64})->Args({1024, 1024})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HalfTurn)->Args({128, 64})->Args({1024, 1024})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Flip)->Args({128, 64})->Args({1024, 1024})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
