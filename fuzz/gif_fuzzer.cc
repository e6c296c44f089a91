// Feeds any bytes to the GIF decoder, checks what a result promises (frames
// exactly when it succeeds, each one a 32-bit picture of the screen's size)
// and reads every byte of each frame so that a wild write or a byte left
// undefined shows. giflib is not instrumented, so extra counters mark the
// outcome, how many frames came through and whether a warning did.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/fuzz_support.h"
#include "readers/gif_decoder.h"

namespace {

using pagebits::picture::LoadProblem;
using pagebits::picture::LoadStatus;
using pagebits::readers::GifDecodeResult;

// Enough for a few frames of the largest screen a small input may declare.
constexpr std::uint64_t kBudget = std::uint64_t{32} << 20;
// Larger frames are made but not read back: a small input fills little of them.
constexpr std::size_t kReadBackLimit = std::size_t{1} << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const GifDecodeResult result = pagebits::readers::DecodeGif(std::span<const std::uint8_t>(data, size), kBudget);
  const LoadStatus& status = result.status;
  const bool ok = status.ok();
  if (ok == result.frames.empty()) __builtin_trap();
  // Every failure of a GIF says why; only a file that is no GIF may not.
  if (!ok && status.problem != LoadProblem::kUnknownFormat && status.detail.empty()) __builtin_trap();
  pagebits::fuzz::Mark(1, static_cast<std::uint32_t>(status.problem));
  pagebits::fuzz::Mark(2, pagebits::fuzz::CapValue(static_cast<std::uint32_t>(result.frames.size()), 32));
  pagebits::fuzz::Mark(3, pagebits::fuzz::CapValue(static_cast<std::uint32_t>(status.warnings.size()), 8));
  const pagebits::picture::Picture* first = ok ? result.frames.front().picture.get() : nullptr;
  for (const pagebits::readers::AnimationFrame& frame : result.frames) {
    const pagebits::picture::Picture* picture = frame.picture.get();
    if (picture == nullptr || picture->bits_per_pixel() != 32 || picture->width() != first->width() ||
        picture->height() != first->height() || frame.delay_ms < 0)
      __builtin_trap();
    if (picture->byte_size() <= kReadBackLimit) pagebits::fuzz::TouchPicture(*picture);
  }
  return 0;
}
