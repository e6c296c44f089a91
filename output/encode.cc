#include "output/encode.h"

#include <algorithm>
#include <array>
#include <utility>

#include "output/c_identifier.h"
#include "output/format_units.h"

namespace pagebits::output {

namespace {

constexpr std::array<std::string_view, 5> kFormatNames = {"c", "header", "xbm", "pbm", "bin"};
constexpr std::array<std::string_view, 2> kTargetNames = {"avr", "plain"};

template <typename Enum, std::size_t N>
std::optional<Enum> FindName(const std::array<std::string_view, N>& names, std::string_view text) {
  const auto found = std::find(names.begin(), names.end(), text);
  if (found == names.end()) return std::nullopt;
  return static_cast<Enum>(found - names.begin());
}

PackedFrames Pack(std::span<const picture::Frame> frames, Layout layout) {
  PackedFrames packed;
  packed.width = frames.front().bitmap.width();
  packed.height = frames.front().bitmap.height();
  packed.kind = frames.front().bitmap.kind();
  packed.layout = layout;
  const bool any_delay =
      std::any_of(frames.begin(), frames.end(), [](const picture::Frame& f) { return f.delay_ms != 0; });
  for (const picture::Frame& frame : frames) {
    packed.bytes.push_back(PackPixels(frame.bitmap, layout));
    if (any_delay) packed.delays.push_back(frame.delay_ms);
  }
  packed.frame_bytes = packed.bytes.front().size();
  return packed;
}

// "c, header, pbm": the formats that hold `kind`, or nothing.
}  // namespace

std::optional<Format> ParseFormat(std::string_view text) { return FindName<Format>(kFormatNames, text); }
std::string_view FormatName(Format format) { return kFormatNames[static_cast<std::size_t>(format)]; }
std::optional<Target> ParseTarget(std::string_view text) { return FindName<Target>(kTargetNames, text); }
std::string_view TargetName(Target target) { return kTargetNames[static_cast<std::size_t>(target)]; }
std::span<const std::string_view> FormatNames() { return kFormatNames; }
std::span<const std::string_view> TargetNames() { return kTargetNames; }

bool FormatHolds(Format, picture::PixelKind kind) {
  switch (kind) {
    case picture::PixelKind::kMono:
      return true;
  }
  return false;
}

std::vector<Format> FormatsHolding(picture::PixelKind kind) {
  std::vector<Format> formats;
  for (std::size_t i = 0; i < kFormatNames.size(); ++i) {
    if (FormatHolds(static_cast<Format>(i), kind)) formats.push_back(static_cast<Format>(i));
  }
  return formats;
}

std::optional<EncodeMismatch> FindEncodeMismatch(const EncodeOptions& options, picture::PixelKind kind,
                                                 std::size_t frame_count, bool layout_chosen) {
  EncodeMismatch mismatch;
  mismatch.format = options.format;
  mismatch.frame_count = frame_count;
  mismatch.pixels = kind;
  const auto found = [&](EncodeMismatch::Kind what) {
    mismatch.kind = what;
    return std::optional<EncodeMismatch>(mismatch);
  };
  if (auto problem = NameProblem(options.name)) {
    mismatch.name_problem = std::move(*problem);
    return found(EncodeMismatch::Kind::kBadName);
  }
  if (frame_count == 0) return found(EncodeMismatch::Kind::kNoPicture);
  if (!FormatHolds(options.format, kind)) return found(EncodeMismatch::Kind::kPixelsNotHeld);
  if (options.format == Format::kXbm) {
    if (frame_count > 1) return found(EncodeMismatch::Kind::kXbmFrames);
    if (layout_chosen && options.layout != Layout::kRowsLsb) return found(EncodeMismatch::Kind::kXbmLayout);
  }
  if (options.format == Format::kPbm && layout_chosen && options.layout != Layout::kRows) {
    return found(EncodeMismatch::Kind::kPbmLayout);
  }
  return std::nullopt;
}

Layout EffectiveLayout(const EncodeOptions& options) {
  if (options.format == Format::kXbm) return Layout::kRowsLsb;
  if (options.format == Format::kPbm) return Layout::kRows;
  return options.layout;
}

std::string EncodeFrames(std::span<const picture::Frame> frames, const EncodeOptions& options) {
  if (frames.empty() || !FormatHolds(options.format, frames.front().bitmap.kind())) return {};
  const PackedFrames packed = Pack(frames, EffectiveLayout(options));
  switch (options.format) {
    case Format::kC:
      return CText(packed, options);
    case Format::kHeader:
      return HeaderText(packed, options);
    case Format::kXbm:
      return XbmText(packed, options);
    case Format::kPbm:
      return PbmBytes(packed);
    case Format::kBin:
      break;
  }
  return BinBytes(packed);
}

std::string OutputFileName(const EncodeOptions& options) {
  switch (options.format) {
    case Format::kC:
      return "graphics.c";
    case Format::kHeader:
      return options.name + ".h";
    case Format::kXbm:
      return options.name + ".xbm";
    case Format::kPbm:
      return options.name + ".pbm";
    case Format::kBin:
      break;
  }
  return options.name + ".bin";
}

}  // namespace pagebits::output
