// Timings of the studio's view model with a 12-megapixel photo loaded (a
// 4000x3000 24-bit picture made here): how long one option change takes until
// the preview and the text are ready again.
//
//   pagebits_studio_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// Targets: a threshold, dither, invert, layout or format change within 5 ms;
// a size, fit or rotation change (the fitted grey picture made anew from the
// photo) within 100 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

#include "core/conversion.h"
#include "imaging/picture.h"
#include "studio/studio_model.h"

namespace {

using namespace pagebits;

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// Smooth shades with fine grain, as a photo has, so resampling and dithering see real work.
std::unique_ptr<imaging::Picture> Photo() {
  auto picture = imaging::Picture::Create(kWidth, kHeight, 24);
  std::uint32_t grain = 12345;
  for (int y = 0; y < kHeight; ++y) {
    std::uint8_t* row = picture->Row(y);
    for (int x = 0; x < kWidth; ++x) {
      grain = grain * 1664525u + 1013904223u;
      const double shade = 0.5 + 0.5 * std::sin(x * 0.003) * std::cos(y * 0.004);
      const int noise = static_cast<int>(grain >> 28) - 8;
      for (int c = 0; c < 3; ++c) {
        const int level = static_cast<int>(shade * (200 + 20 * c)) + noise;
        row[3 * x + c] = static_cast<std::uint8_t>(level < 0 ? 0 : (level > 255 ? 255 : level));
      }
    }
  }
  return picture;
}

// One model with the photo loaded, shared by every benchmark of the run.
studio::StudioModel& LoadedModel() {
  static studio::StudioModel* model = [] {
    auto* m = new studio::StudioModel;
    studio::LoadedPictures loaded;
    loaded.paths = {"photo"};
    auto conversion = std::make_unique<core::Conversion>();
    conversion->set_keep_source(true);
    conversion->LoadPicture(Photo());
    loaded.conversions.push_back(std::move(conversion));
    loaded.statuses.emplace_back();
    m->FinishOpen(m->BeginOpen(), std::move(loaded));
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
    m.SetDither(f ? core::Dither::kFloydSteinberg : core::Dither::kAtkinson);
  });
}
void BM_Invert(benchmark::State& state) {
  Alternating(state, [](studio::StudioModel& m, bool f) { m.SetInvert(f); });
}
void BM_Layout(benchmark::State& state) {
  Alternating(state, [](studio::StudioModel& m, bool f) { m.SetLayout(f ? core::Layout::kRows : core::Layout::kPages); });
}
void BM_Format(benchmark::State& state) {
  Alternating(state, [](studio::StudioModel& m, bool f) { m.SetFormat(f ? core::Format::kHeader : core::Format::kC); });
}
void BM_Size(benchmark::State& state) {
  Alternating(state, [](studio::StudioModel& m, bool f) { m.SetSize(128, f ? 32 : 64); });
}
void BM_Fit(benchmark::State& state) {
  Alternating(state, [](studio::StudioModel& m, bool f) { m.SetFit(f ? core::Fit::kContain : core::Fit::kStretch); });
}
void BM_Rotation(benchmark::State& state) {
  Alternating(state, [](studio::StudioModel& m, bool f) {
    m.SetRotation(f ? core::Rotation::k90 : core::Rotation::k0);
  });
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
