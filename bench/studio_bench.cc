// Timings of the studio's view model with a 12-megapixel photo open (a
// 4000x3000 24-bit BMP file made here): how long one option change takes
// until the preview and the text are ready again.
//
//   pagebits_studio_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// Targets: a threshold, dither, invert, layout or format change within 5 ms;
// a size, fit or rotation change (the fitted grey picture made anew from the
// photo) within 100 ms.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "picture/image_store.h"
#include "studio/studio_model.h"
#include "tests/support/bmp_builder.h"

namespace {

using namespace pagebits;

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// Smooth shades with fine grain, as a photo has, so resampling and dithering see real work.
std::uint32_t PhotoColour(int x, int y) {
  std::uint32_t grain = static_cast<std::uint32_t>(y * kWidth + x) * 2654435761u;
  grain ^= grain >> 15;
  const double shade = 0.5 + 0.5 * std::sin(x * 0.003) * std::cos(y * 0.004);
  const int noise = static_cast<int>(grain >> 28) - 8;
  int level[3];
  for (int c = 0; c < 3; ++c) {
    const int value = static_cast<int>(shade * (200 + 20 * c)) + noise;
    level[c] = value < 0 ? 0 : (value > 255 ? 255 : value);
  }
  return picture::MakeColour(level[2], level[1], level[0]);
}

// One model with the photo open, shared by every benchmark of the run.
studio::StudioModel& LoadedModel() {
  static studio::StudioModel* model = [] {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("pagebits-studio-bench-" + std::to_string(getpid()) + ".bmp");
    const std::vector<std::uint8_t> file = testing::MakeBmp24(kWidth, kHeight, PhotoColour);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                 static_cast<std::streamsize>(file.size()));
    auto* m = new studio::StudioModel;
    m->Open({path.string()});
    std::filesystem::remove(path);
    return m;
  }();
  return *model;
}

// Runs `change` with two alternating values, so every iteration really changes the option.
template <typename Change>
void Alternating(benchmark::State& state, Change change) {
  studio::StudioModel& model = LoadedModel();
  model.SetOptions(studio::StudioOptions{});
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
  Alternating(state, [](studio::StudioModel& m, bool f) { m.SetSize(128, f ? 32 : 64); });
}
void BM_Fit(benchmark::State& state) {
  Alternating(state, [](studio::StudioModel& m, bool f) { m.SetFit(f ? steps::Fit::kContain : steps::Fit::kStretch); });
}
void BM_Rotation(benchmark::State& state) {
  Alternating(state,
              [](studio::StudioModel& m, bool f) { m.SetRotation(f ? steps::Rotation::k90 : steps::Rotation::k0); });
}

BENCHMARK(BM_Threshold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dither)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Invert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Layout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Format)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Size)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rotation)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
