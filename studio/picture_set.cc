#include "studio/picture_set.h"

namespace pagebits::studio {

LoadedPictures LoadPictures(const std::vector<std::string>& paths, std::uint64_t memory_budget) {
  LoadedPictures loaded;
  loaded.paths = paths;
  for (const std::string& path : paths) {
    auto conversion = std::make_unique<core::Conversion>();
    conversion->set_keep_source(true);
    conversion->set_read_gif(true);
    conversion->set_memory_budget(memory_budget);
    loaded.statuses.push_back(conversion->Load(path));
    if (!loaded.statuses.back().ok()) break;
    loaded.conversions.push_back(std::move(conversion));
  }
  return loaded;
}

}  // namespace pagebits::studio
