// The GIF decoder over giflib: every image of a file composited as a viewer
// shows it, one picture of the logical screen's size per image.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "picture/picture.h"

namespace pagebits::readers {

// One image of an animation: the whole screen as it looks once the image is
// drawn (32 bits, straight alpha), and how long it stays.
struct AnimationFrame {
  std::unique_ptr<picture::Picture> picture;
  int delay_ms = 0;
};

struct GifDecodeResult {
  enum class Status { kOk, kNotGif, kDamaged, kTooLarge, kOutOfMemory };
  Status status = Status::kNotGif;
  std::vector<AnimationFrame> frames;  // kOk: at least one
  std::vector<std::string> warnings;   // what a load survived (data ending early, ...)
  std::string reason;                  // for a failure: what giflib or the reader found
};

// True when `prefix` starts with "GIF87a" or "GIF89a".
bool LooksLikeGif(std::span<const std::uint8_t> prefix);

// Decodes every frame of the GIF held in `file`. The frames together may take
// at most `memory_budget_bytes`; a larger animation is kTooLarge before any
// frame is made.
GifDecodeResult DecodeGif(std::span<const std::uint8_t> file, std::uint64_t memory_budget_bytes);

}  // namespace pagebits::readers
