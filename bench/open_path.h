// What Open runs, for the benchmarks: load, then the editions' conversion
// through the pipeline, and the preview shown in slot 2.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "conversion/conversion.h"
#include "output/edition_profile.h"
#include "picture/image_store.h"
#include "steps/monochrome.h"

namespace pagebits::bench {

inline bool OpenPath(conversion::Conversion& conversion, const std::string& path) {
  if (!conversion.Load(path).ok()) return false;
  auto bitmap = conversion.Render(conversion::EditionOptions(output::kProfile128x64, steps::kInitialThreshold));
  if (!bitmap) return false;
  const picture::Picture* shown = conversion.ShowBitmap(*bitmap);
  if (shown == nullptr) return false;
  benchmark::DoNotOptimize(shown->bits()[0]);
  return true;
}

}  // namespace pagebits::bench
