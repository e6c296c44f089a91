// Puts a black-and-white preview of a given pattern into slot 2.
#pragma once

#include <functional>

#include "core/edition_profile.h"
#include "tests/support/picture_fill.h"

namespace pagebits::testing {

inline void SetPreview(imaging::ImageStore& store, const core::EditionProfile& profile,
                       const std::function<bool(int, int)>& lit, int depth = 24) {
  store.StorePicture(imaging::kPreviewSlot,
                     MakePicture(profile.DisplayWidth, profile.DisplayHeight, depth,
                                 [&](int x, int y) {
                                   const int v = lit(x, y) ? 255 : 0;
                                   return Bgra{v, v, v, (x * 7) & 255};
                                 }),
                     depth);
}

}  // namespace pagebits::testing
