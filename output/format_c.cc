// graphics.c. One frame with target avr is the editions' text: the pgmspace
// include, `const uint8_t NAME[] PROGMEM={`, sixteen "0xAB, " entries a line,
// each line closed by "   // 0x0010 Bites" (the running count, at least four
// upper-case hex digits), and "};" with no line end. Target plain swaps the
// include for <stdint.h> and drops PROGMEM; several frames give NAME[N][BYTES]
// with one braced block of such lines per frame, NAME_FRAME_COUNT and, when
// any frame has one, NAME_DELAYS. Those new shapes end with a line end.
#include <cstdio>

#include "output/format_units.h"

namespace pagebits::output {

namespace {

constexpr int kEntriesPerLine = 16;

// Frozen: "Bites" is what every graphics.c the editions wrote says, and the
// files must match them byte for byte; do not correct the spelling.
void AppendCountComment(std::string& text, std::size_t count) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "   // 0x%04zX Bites\n", count);
  text += buffer;
}

// The editions' lines for one frame's bytes.
void AppendEditionLines(std::string& text, std::span<const std::uint8_t> bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    AppendHexByte(text, bytes[i]);
    text += ", ";
    if ((i + 1) % kEntriesPerLine == 0 || i + 1 == bytes.size()) AppendCountComment(text, i + 1);
  }
}

}  // namespace

std::string CText(const PackedFrames& frames, const EncodeOptions& options) {
  std::string text = options.target == Target::kAvr ? "#include <avr/pgmspace.h>\n\n" : "#include <stdint.h>\n\n";
  const std::string_view progmem = ProgmemSuffix(options.target);
  if (frames.frame_count() == 1) {
    text += "const uint8_t " + options.name + "[]" + std::string(progmem) + "={\n";
    AppendEditionLines(text, frames.bytes.front());
    text += "};";
    if (options.target != Target::kAvr) text += '\n';
    return text;
  }
  const std::string count = std::to_string(frames.frame_count());
  text += "#define " + options.name + "_FRAME_COUNT " + count + "\n\n";
  text += "const uint8_t " + options.name + "[" + count + "][" + std::to_string(frames.frame_bytes) + "]" +
          std::string(progmem) + "={\n";
  for (std::size_t f = 0; f < frames.frame_count(); ++f) {
    text += "{\n";
    AppendEditionLines(text, frames.bytes[f]);
    text += f + 1 == frames.frame_count() ? "}\n" : "},\n";
  }
  text += "};\n";
  if (!frames.delays.empty()) {
    text += "const " + std::string(kDelayType) + " " + options.name + "_DELAYS[" + count + "]" + std::string(progmem) +
            "=" + DelayList(frames.delays) + ";\n";
  }
  return text;
}

}  // namespace pagebits::output
