// NAME.pbm, binary PBM (P4) for each frame, one after another: "P4\nW H\n",
// then the frame packed in layout rows: rows from the top, (W + 7) / 8 bytes
// each, bit 7 the leftmost pixel. PBM's 1 is black, so a lit pixel (white in
// the preview) is a 0 bit; padding bits are 0.
#include "output/format_units.h"

namespace pagebits::output {

std::string PbmBytes(const PackedFrames& frames) {
  const std::string size = "P4\n" + std::to_string(frames.width) + " " + std::to_string(frames.height) + "\n";
  const std::size_t stride = (static_cast<std::size_t>(frames.width) + 7) / 8;
  const int tail_bits = frames.width % 8;
  const auto last_mask = static_cast<std::uint8_t>(tail_bits == 0 ? 0xFF : 0xFF << (8 - tail_bits));
  std::string bytes;
  for (const auto& rows : frames.bytes) {
    bytes += size;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const std::uint8_t valid = (i + 1) % stride == 0 ? last_mask : std::uint8_t{0xFF};
      bytes += static_cast<char>(~rows[i] & valid);
    }
  }
  return bytes;
}

}  // namespace pagebits::output
