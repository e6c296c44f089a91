#include "studio/studio_settings.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "core/background.h"
#include "core/dither.h"
#include "core/fit.h"
#include "core/layout.h"
#include "core/orientation.h"

namespace pagebits::studio {

namespace {

std::optional<int> ParseInt(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string RotationWord(const core::PictureOptions& picture) {
  return picture.auto_orientation ? "auto" : std::string(core::RotationName(picture.orientation.rotation));
}

// Calls `apply` with the parsed value of `key` when there is one.
template <typename Parse, typename Apply>
void ReadInto(const SettingsStore& store, const std::string& key, Parse parse, Apply apply) {
  const auto text = store.Value(key);
  if (!text) return;
  if (const auto value = parse(*text)) apply(*value);
}

constexpr char kRecentKey[] = "recent/files";
constexpr char kMemoryKey[] = "memory/max_mib";

}  // namespace

std::optional<std::string> MemorySettings::Value(const std::string& key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::optional<DisplaySize> ParseDisplaySize(std::string_view text) {
  const auto x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const auto width = ParseInt(text.substr(0, x));
  const auto height = ParseInt(text.substr(x + 1));
  if (!width || !height) return std::nullopt;
  if (*width < 1 || *height < 1 || *width > core::kMaxDisplaySide || *height > core::kMaxDisplaySide) {
    return std::nullopt;
  }
  return DisplaySize{*width, *height};
}

void WriteOptions(const StudioOptions& options, SettingsStore& store) {
  const core::PictureOptions& picture = options.conversion.picture;
  store.SetValue("picture/size", std::to_string(picture.width) + "x" + std::to_string(picture.height));
  store.SetValue("picture/fit", std::string(core::FitName(picture.fit)));
  store.SetValue("picture/background", std::string(core::BackgroundName(picture.background)));
  store.SetValue("picture/rotate", RotationWord(picture));
  store.SetValue("picture/flip", std::string(core::FlipName(picture.orientation.flip)));
  store.SetValue("picture/dither", std::string(core::DitherName(options.conversion.dither)));
  store.SetValue("picture/threshold", std::to_string(options.conversion.threshold));
  store.SetValue("picture/invert", options.conversion.invert ? "true" : "false");
  store.SetValue("output/layout", std::string(core::LayoutName(options.encode.layout)));
  store.SetValue("output/format", std::string(core::FormatName(options.encode.format)));
  store.SetValue("output/target", std::string(core::TargetName(options.encode.target)));
  store.SetValue("output/name", options.encode.name);
  store.SetValue("output/sketch", options.sketch ? std::string(core::SketchLibraryName(*options.sketch)) : "none");
}

StudioOptions ReadOptions(const SettingsStore& store) {
  StudioOptions options;
  core::PictureOptions& picture = options.conversion.picture;
  ReadInto(store, "picture/size", ParseDisplaySize, [&](DisplaySize size) {
    picture.width = size.width;
    picture.height = size.height;
  });
  ReadInto(store, "picture/fit", core::ParseFit, [&](core::Fit fit) { picture.fit = fit; });
  ReadInto(store, "picture/background", core::ParseBackground, [&](core::Background b) { picture.background = b; });
  if (const auto rotate = store.Value("picture/rotate")) {
    if (*rotate == "auto") {
      picture.auto_orientation = true;
      picture.orientation.rotation = core::Rotation::k0;
    } else if (const auto rotation = core::ParseRotation(*rotate)) {
      picture.auto_orientation = false;
      picture.orientation.rotation = *rotation;
    }
  }
  ReadInto(store, "picture/flip", core::ParseFlip, [&](core::Flip flip) { picture.orientation.flip = flip; });
  ReadInto(store, "picture/dither", core::ParseDither, [&](core::Dither d) { options.conversion.dither = d; });
  ReadInto(store, "picture/threshold", ParseInt, [&](int t) {
    if (t >= 1 && t <= 254) options.conversion.threshold = t;
  });
  if (const auto invert = store.Value("picture/invert")) {
    if (*invert == "true" || *invert == "false") options.conversion.invert = *invert == "true";
  }
  ReadInto(store, "output/layout", core::ParseLayout, [&](core::Layout l) { options.encode.layout = l; });
  ReadInto(store, "output/format", core::ParseFormat, [&](core::Format f) { options.encode.format = f; });
  ReadInto(store, "output/target", core::ParseTarget, [&](core::Target t) { options.encode.target = t; });
  if (const auto name = store.Value("output/name")) options.encode.name = *name;
  if (const auto sketch = store.Value("output/sketch")) {
    if (*sketch == "none") options.sketch.reset();
    else if (const auto library = core::ParseSketchLibrary(*sketch)) options.sketch = *library;
  }
  ReadInto(store, kMemoryKey, ParseMemoryBudget, [&](std::uint64_t bytes) { options.memory_budget = bytes; });
  return options;
}

std::optional<std::uint64_t> ParseMemoryBudget(std::string_view mebibytes) {
  const auto value = ParseInt(mebibytes);
  if (!value || *value < 1 || *value > 1048576) return std::nullopt;
  return static_cast<std::uint64_t>(*value) << 20;
}

void WriteRecentFiles(const std::vector<std::string>& files, SettingsStore& store) {
  std::string joined;
  for (const std::string& file : files) {
    if (!joined.empty()) joined += '\n';
    joined += file;
  }
  store.SetValue(kRecentKey, joined);
}

std::vector<std::string> ReadRecentFiles(const SettingsStore& store) {
  std::vector<std::string> files;
  const auto joined = store.Value(kRecentKey);
  if (!joined) return files;
  std::string_view rest = *joined;
  while (!rest.empty() && files.size() < kMaxRecentFiles) {
    const auto end = rest.find('\n');
    const std::string_view file = rest.substr(0, end);
    if (!file.empty()) files.emplace_back(file);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return files;
}

std::vector<std::string> WithRecentFile(std::vector<std::string> files, const std::string& path) {
  files.erase(std::remove(files.begin(), files.end(), path), files.end());
  files.insert(files.begin(), path);
  if (files.size() > kMaxRecentFiles) files.resize(kMaxRecentFiles);
  return files;
}

}  // namespace pagebits::studio
