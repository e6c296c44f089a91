// What the format units share: the frames already packed (PackPixels) in the
// output's layout, and the pieces of C text more than one of them writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "output/encode.h"

namespace pagebits::output {

struct PackedFrames {
  int width = 0;
  int height = 0;
  picture::PixelKind kind = picture::PixelKind::kMono;
  Layout layout = Layout::kPages;
  std::size_t frame_bytes = 0;                   // PackPixels' bytes of one frame
  std::vector<std::vector<std::uint8_t>> bytes;  // one entry per frame
  std::vector<int> delays;                       // one per frame, or empty when no frame has a delay

  std::size_t frame_count() const { return bytes.size(); }
};

// The units, one per format (format_c.cc, format_header.cc, ...).
std::string CText(const PackedFrames& frames, const EncodeOptions& options);
std::string HeaderText(const PackedFrames& frames, const EncodeOptions& options);
std::string XbmText(const PackedFrames& frames, const EncodeOptions& options);
std::string PbmBytes(const PackedFrames& frames);
std::string BinBytes(const PackedFrames& frames);

// "0xAB" (upper-case digits) or "0xab".
void AppendHexByte(std::string& text, std::uint8_t value, bool upper_case = true);

// The bytes as "0x.., 0x.., ..." with `per_line` entries a line, each line
// starting with `indent`; lines end in ",\n" and the last entry is followed by
// `after_last`.
void AppendByteLines(std::string& text, std::span<const std::uint8_t> bytes, std::string_view indent, int per_line,
                     bool upper_case, std::string_view after_last);

// " PROGMEM" for avr, nothing for plain.
std::string_view ProgmemSuffix(Target target);

// The type of NAME_DELAYS entries.
inline constexpr std::string_view kDelayType = "uint32_t";

// "{100, 40, 0}".
std::string DelayList(const std::vector<int>& delays);

}  // namespace pagebits::output
