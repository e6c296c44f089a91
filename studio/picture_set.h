// Loading the pictures of one Open: every file through its own conversion,
// which keeps the loaded pictures so that any option can follow. Runs on any
// thread; the result is handed whole to the studio model.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/conversion.h"
#include "imaging/load_status.h"

namespace pagebits::studio {

struct LoadedPictures {
  std::vector<std::string> paths;
  // One loaded conversion per path while every file loaded; after a failure
  // those before it.
  std::vector<std::unique_ptr<core::Conversion>> conversions;
  // One status per file tried, in order; loading stops at the first failure.
  std::vector<imaging::LoadStatus> statuses;

  bool ok() const { return !paths.empty() && conversions.size() == paths.size(); }
};

// Loads `paths` in order (GIF files with all their frames), stopping at the
// first that cannot be read.
LoadedPictures LoadPictures(const std::vector<std::string>& paths,
                            std::uint64_t memory_budget = core::kDefaultMemoryBudget);

}  // namespace pagebits::studio
