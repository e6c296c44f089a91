// NAME.bin: the packed bytes of every frame, one frame after another.
#include "output/format_units.h"

namespace pagebits::output {

std::string BinBytes(const PackedFrames& frames) {
  std::string bytes;
  bytes.reserve(frames.frame_bytes * frames.frame_count());
  for (const auto& frame : frames.bytes) bytes.append(frame.begin(), frame.end());
  return bytes;
}

}  // namespace pagebits::output
