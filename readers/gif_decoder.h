// The GIF decoder over giflib: every image of a file composited as a viewer
// shows it, one picture of the logical screen's size per image.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "picture/load_status.h"
#include "picture/picture.h"

namespace pagebits::readers {

// One image of an animation: the whole screen as it looks once the image is
// drawn (32 bits, straight alpha), and how long it stays.
struct AnimationFrame {
  std::unique_ptr<picture::Picture> picture;
  int delay_ms = 0;
};

// The frames, and the load's status: a failure says why (damaged, too large
// or out of memory with what giflib or the reader found; a file that is no
// GIF is of an unknown format), a success what it survived (data ending
// early, ...).
struct GifDecodeResult {
  std::vector<AnimationFrame> frames;  // with an ok status at least one, else none
  picture::LoadStatus status;
};

// Decodes every frame of the GIF held in `file`. The frames together may take
// at most `memory_budget_bytes`; a larger animation is kTooLarge before any
// frame is made.
GifDecodeResult DecodeGif(std::span<const std::uint8_t> file, std::uint64_t memory_budget_bytes);

}  // namespace pagebits::readers
