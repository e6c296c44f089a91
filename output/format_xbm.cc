// NAME.xbm, an X bitmap as X11 writes one: NAME_width and NAME_height
// defines, then `static unsigned char NAME_bits[] = {` with twelve lower-case
// "0x.." entries a line, indented three spaces, closed by "};". Rows from the
// top, bit 0 the leftmost pixel, a set bit a lit pixel.
#include "output/format_units.h"

namespace pagebits::output {

std::string XbmText(const PackedFrames& frames, const EncodeOptions& options) {
  const std::string& name = options.name;
  std::string text = "#define " + name + "_width " + std::to_string(frames.width) + "\n";
  text += "#define " + name + "_height " + std::to_string(frames.height) + "\n";
  text += "static unsigned char " + name + "_bits[] = {\n";
  AppendByteLines(text, frames.bytes.front(), "   ", 12, false, "};\n");
  return text;
}

}  // namespace pagebits::output
