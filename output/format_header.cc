// NAME.h: everything a program needs to draw the picture, in one header.
//   // NAME: 128 x 64 pixels, layout pages, made by pagebits.
//   #ifndef PAGEBITS_NAME_H ... #define NAME_WIDTH 128, NAME_HEIGHT 64
//   (NAME_FRAME_COUNT with several frames), a comment saying where each pixel's
//   bit is, `static const uint8_t NAME[1024] PROGMEM = {` sixteen entries a
//   line, and NAME_DELAYS when a frame has a delay.
#include "output/format_units.h"

namespace pagebits::output {

namespace {

std::string_view LayoutComment(Layout layout) {
  switch (layout) {
    case Layout::kPages:
      return "byte i is column i % WIDTH of the 8-row page i / WIDTH, bit 0 its top pixel";
    case Layout::kPagesMsb:
      return "byte i is column i % WIDTH of the 8-row page i / WIDTH, bit 7 its top pixel";
    case Layout::kRows:
      return "rows from the top, (WIDTH + 7) / 8 bytes each, bit 7 the leftmost pixel";
    case Layout::kRowsLsb:
      break;
  }
  return "rows from the top, (WIDTH + 7) / 8 bytes each, bit 0 the leftmost pixel";
}

}  // namespace

std::string HeaderText(const PackedFrames& frames, const EncodeOptions& options) {
  const std::string& name = options.name;
  const std::string guard = "PAGEBITS_" + name + "_H";
  const std::string width = std::to_string(frames.width);
  const std::string height = std::to_string(frames.height);
  const std::string count = std::to_string(frames.frame_count());
  const std::string bytes = std::to_string(frames.frame_bytes);
  const bool several = frames.frame_count() > 1;

  std::string text = "// " + name + ": " + width + " x " + height + " pixels";
  if (several) text += ", " + count + " frames";
  text += ", layout " + std::string(LayoutName(frames.layout)) + ", made by pagebits.\n";
  text += "#ifndef " + guard + "\n#define " + guard + "\n\n#include <stdint.h>\n";
  if (options.target == Target::kAvr) text += "#include <avr/pgmspace.h>\n";
  text += "\n#define " + name + "_WIDTH " + width + "\n#define " + name + "_HEIGHT " + height + "\n";
  if (several) text += "#define " + name + "_FRAME_COUNT " + count + "\n";
  text += "\n// Layout " + std::string(LayoutName(frames.layout)) + ": " + std::string(LayoutComment(frames.layout)) +
          ". A set bit is a lit pixel.\n";

  const std::string progmem(ProgmemSuffix(options.target));
  if (!several) {
    text += "static const uint8_t " + name + "[" + bytes + "]" + progmem + " = {\n";
    AppendByteLines(text, frames.bytes.front(), "  ", 16, true, ",\n");
  } else {
    text += "static const uint8_t " + name + "[" + count + "][" + bytes + "]" + progmem + " = {\n";
    for (const auto& frame : frames.bytes) {
      text += "  {\n";
      AppendByteLines(text, frame, "    ", 16, true, ",\n");
      text += "  },\n";
    }
  }
  text += "};\n";
  if (!frames.delays.empty()) {
    text += "static const " + std::string(kDelayType) + " " + name + "_DELAYS[" + count + "]" + progmem + " = " +
            DelayList(frames.delays) + ";\n";
  }
  return text + "\n#endif  // " + guard + "\n";
}

}  // namespace pagebits::output
