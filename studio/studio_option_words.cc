#include "studio/studio_option_words.h"

#include <algorithm>
#include <charconv>

#include "output/encode.h"
#include "output/layout.h"
#include "output/sketch_text.h"
#include "steps/background.h"
#include "steps/dither.h"
#include "steps/fit.h"
#include "steps/orientation.h"

namespace pagebits::studio {

namespace {

std::optional<int> ParseInt(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// `word` parsed into `into`; whether it was one the option can have.
template <typename Parse, typename Value>
bool Parsed(Parse parse, std::string_view word, Value& into) {
  const auto value = parse(word);
  if (value) into = *value;
  return value.has_value();
}

bool InRange(const core::OptionRow& row, std::optional<int> value) {
  return value && row.range && *value >= row.range->min && *value <= row.range->max;
}

}  // namespace

std::optional<std::string> OptionWordOf(const StudioOptions& options, const core::OptionRow& row) {
  const core::PictureOptions& picture = options.conversion.picture;
  switch (row.id) {
    case core::OptionId::kSize:
      return std::to_string(picture.width) + "x" + std::to_string(picture.height);
    case core::OptionId::kFit:
      return std::string(core::FitName(picture.fit));
    case core::OptionId::kBackground:
      return std::string(core::BackgroundName(picture.background));
    case core::OptionId::kRotate:
      return std::string(core::RotationChoiceWord({picture.auto_orientation, picture.orientation.rotation}));
    case core::OptionId::kFlip:
      return std::string(core::FlipName(picture.orientation.flip));
    case core::OptionId::kThreshold:
      return std::to_string(options.conversion.threshold);
    case core::OptionId::kDither:
      return std::string(core::DitherName(options.conversion.dither));
    case core::OptionId::kInvert:
      return options.conversion.invert ? "true" : "false";
    case core::OptionId::kLayout:
      return std::string(core::LayoutName(options.encode.layout));
    case core::OptionId::kFormat:
      return std::string(core::FormatName(options.encode.format));
    case core::OptionId::kTarget:
      return std::string(core::TargetName(options.encode.target));
    case core::OptionId::kName:
      return options.encode.name;
    case core::OptionId::kSketch:
      return std::string(options.sketch ? core::SketchLibraryName(*options.sketch) : core::kNoSketchWord);
    case core::OptionId::kOther: {
      const auto found = options.other_words.find(row.name);
      if (found == options.other_words.end()) return std::nullopt;
      return found->second;
    }
    default:
      return std::nullopt;
  }
}

bool SetOptionWord(StudioOptions& options, const core::OptionRow& row, std::string_view word) {
  core::PictureOptions& picture = options.conversion.picture;
  switch (row.id) {
    case core::OptionId::kSize: {
      const auto cross = word.find('x');
      if (cross == std::string_view::npos) return false;
      const auto width = ParseInt(word.substr(0, cross));
      const auto height = ParseInt(word.substr(cross + 1));
      if (!InRange(row, width) || !InRange(row, height)) return false;
      picture.width = *width;
      picture.height = *height;
      return true;
    }
    case core::OptionId::kFit:
      return Parsed(core::ParseFit, word, picture.fit);
    case core::OptionId::kBackground:
      return Parsed(core::ParseBackground, word, picture.background);
    case core::OptionId::kRotate: {
      const auto choice = core::ParseRotationChoice(word);
      if (!choice) return false;
      picture.auto_orientation = choice->automatic;
      picture.orientation.rotation = choice->rotation;
      return true;
    }
    case core::OptionId::kFlip:
      return Parsed(core::ParseFlip, word, picture.orientation.flip);
    case core::OptionId::kThreshold: {
      const auto threshold = ParseInt(word);
      if (!InRange(row, threshold)) return false;
      options.conversion.threshold = *threshold;
      return true;
    }
    case core::OptionId::kDither:
      return Parsed(core::ParseDither, word, options.conversion.dither);
    case core::OptionId::kInvert:
      if (word != "true" && word != "false") return false;
      options.conversion.invert = word == "true";
      return true;
    case core::OptionId::kLayout:
      return Parsed(core::ParseLayout, word, options.encode.layout);
    case core::OptionId::kFormat:
      return Parsed(core::ParseFormat, word, options.encode.format);
    case core::OptionId::kTarget:
      return Parsed(core::ParseTarget, word, options.encode.target);
    case core::OptionId::kName:
      options.encode.name = word;
      return true;
    case core::OptionId::kSketch:
      if (word == core::kNoSketchWord) {
        options.sketch.reset();
        return true;
      }
      return Parsed(core::ParseSketchLibrary, word, options.sketch);
    case core::OptionId::kMaxMemory: {
      const auto mebibytes = ParseInt(word);
      if (!InRange(row, mebibytes)) return false;
      options.memory_budget = static_cast<std::uint64_t>(*mebibytes) << 20;
      return true;
    }
    case core::OptionId::kOther: {
      const bool listed = std::find(row.words.begin(), row.words.end(), word) != row.words.end();
      if (!listed && !(row.words.empty() && core::WholeNumberInRange(row, word))) return false;
      options.other_words[row.name] = std::string(word);
      return true;
    }
    default:
      return false;
  }
}

std::vector<std::string> ChoiceWords(const core::OptionRow& row, std::string_view first) {
  std::vector<std::string> words;
  auto add = [&](std::string_view word) {
    if (!word.empty() && std::find(words.begin(), words.end(), word) == words.end()) words.emplace_back(word);
  };
  auto listed = [&](std::string_view word) { return std::find(row.words.begin(), row.words.end(), word) != row.words.end(); };
  if (listed(first) || first == row.default_value) add(first);
  if (!listed(row.default_value)) add(row.default_value);
  for (const std::string& word : row.words) add(word);
  return words;
}

}  // namespace pagebits::studio
