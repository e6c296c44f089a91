// The picture the source pane draws: no larger than the pane needs, made
// from the rows of the picture as they come, from a picture in memory or
// straight from its file, so that no full-size copy is made for it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "picture/load_status.h"
#include "picture/picture.h"

namespace pagebits::studio {

// The longest side the source pane draws a picture at.
inline constexpr int kMaxShownSide = 1600;

// What the source pane says of a picture: its size and depth as its file gave it.
struct SourceSize {
  int width = 0;
  int height = 0;
  int depth = 0;  // 24, or 32 with alpha
};

// A picture reduced to fit kMaxShownSide x kMaxShownSide, its aspect kept.
struct ReducedPicture {
  std::unique_ptr<picture::Picture> picture;  // nullptr when reading it failed
  SourceSize source;                          // the picture it was reduced from
};

// `picture` reduced, or nullptr when it is no larger than kMaxShownSide on
// each side (it is shown itself) or memory ran out.
std::unique_ptr<picture::Picture> ReduceForShowing(const picture::Picture& picture);

// The picture of `path` reduced as its rows are read (at its own size when it
// is no larger): what the reading holds within `memory_budget`, the reduced
// picture on top of it. The status says why not.
picture::LoadStatus ReadReducedPicture(const std::string& path, std::uint64_t memory_budget, ReducedPicture& reduced);

}  // namespace pagebits::studio
