/*
 * Turns option values into words and back, with the row's id choosing the field in both
 * directions. OptionWordOf reads a field out as text; SetOptionWord parses a word and stores it
 * only once it has passed, so a refused word leaves the options alone. Options without a field of
 * their own go through the other_words map, keyed by the row's name. ChoiceWords works from the
 * row alone and touches no options.
 */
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

// The whole text must be the number: "12a" stops the parse before the end and gives nothing, as do
// empty text, a leading space or plus sign, and a value too large for int.
std::optional<int> ParseInt(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// `word` parsed into `into`; whether it was one the option can have.
template <typename Parse, typename Value>
bool Parsed(Parse parse, std::string_view word, Value& into) {
  // `into` is written only on success, so a failed parse keeps the old value.
  const auto value = parse(word);
  if (value) into = *value;
  return value.has_value();
}

// True also means that `value` holds a number, so callers may dereference it afterwards. A row
// without a range refuses every number.
bool InRange(const conversion::OptionRow& row, std::optional<int> value) {
  return value && row.range && *value >= row.range->min && *value <= row.range->max;
}

}  // namespace

// Fields are read as they stand, with no range check: a size outside the row's range still gives a
// word, but one that SetOptionWord refuses.
std::optional<std::string> OptionWordOf(const StudioOptions& options, const conversion::OptionRow& row) {
  const conversion::PictureOptions& picture = options.conversion.picture;
  switch (row.id) {
    case conversion::OptionId::kSize:
      return std::to_string(picture.width) + "x" + std::to_string(picture.height);
    case conversion::OptionId::kFit:
      return std::string(steps::FitName(picture.fit));
    case conversion::OptionId::kBackground:
      return std::string(steps::BackgroundName(picture.background));
    case conversion::OptionId::kRotate:
      return std::string(steps::RotationChoiceWord({picture.auto_orientation, picture.orientation.rotation}));
    case conversion::OptionId::kFlip:
      return std::string(steps::FlipName(picture.orientation.flip));
    case conversion::OptionId::kThreshold:
      return std::to_string(options.conversion.threshold);
    case conversion::OptionId::kDither:
      return std::string(steps::DitherName(options.conversion.dither));
    case conversion::OptionId::kInvert:
      return options.conversion.invert ? "true" : "false";
    case conversion::OptionId::kLayout:
      return std::string(output::LayoutName(options.encode.layout));
    case conversion::OptionId::kFormat:
      return std::string(output::FormatName(options.encode.format));
    case conversion::OptionId::kTarget:
      return std::string(output::TargetName(options.encode.target));
    case conversion::OptionId::kName:
      return options.encode.name;
    case conversion::OptionId::kSketch:
      return std::string(options.sketch ? output::SketchLibraryName(*options.sketch) : output::kNoSketchWord);
    case conversion::OptionId::kOther: {
      // Looked up without inserting, so asking for a word that was never set leaves the map as it
      // was.
      const auto found = options.other_words.find(row.name);
      if (found == options.other_words.end()) return std::nullopt;
      return found->second;
    }
    default:
      return std::nullopt;
  }
}

bool SetOptionWord(StudioOptions& options, const conversion::OptionRow& row, std::string_view word) {
  conversion::PictureOptions& picture = options.conversion.picture;
  switch (row.id) {
    case conversion::OptionId::kSize: {
      // Splits at the first x: "128x64" gives 128 and 64, while "128x64x2" fails because "64x2" is
      // not a whole number.
      const auto cross = word.find('x');
      if (cross == std::string_view::npos) return false;
      const auto width = ParseInt(word.substr(0, cross));
      const auto height = ParseInt(word.substr(cross + 1));
      // Both sides are checked before either is stored, or a bad height would leave a new width
      // behind.
      if (!InRange(row, width) || !InRange(row, height)) return false;
      picture.width = *width;
      picture.height = *height;
      return true;
    }
    case conversion::OptionId::kFit:
      return Parsed(steps::ParseFit, word, picture.fit);
    case conversion::OptionId::kBackground:
      return Parsed(steps::ParseBackground, word, picture.background);
    // One word sets two fields, the automatic flag and the rotation, so they must change together.
    case conversion::OptionId::kRotate: {
      const auto choice = steps::ParseRotationChoice(word);
      if (!choice) return false;
      picture.auto_orientation = choice->automatic;
      picture.orientation.rotation = choice->rotation;
      return true;
    }
    case conversion::OptionId::kFlip:
      return Parsed(steps::ParseFlip, word, picture.orientation.flip);
    case conversion::OptionId::kThreshold: {
      const auto threshold = ParseInt(word);
      if (!InRange(row, threshold)) return false;
      options.conversion.threshold = *threshold;
      return true;
    }
    case conversion::OptionId::kDither:
      return Parsed(steps::ParseDither, word, options.conversion.dither);
    case conversion::OptionId::kInvert:
      if (word != "true" && word != "false") return false;
      options.conversion.invert = word == "true";
      return true;
    case conversion::OptionId::kLayout:
      return Parsed(output::ParseLayout, word, options.encode.layout);
    case conversion::OptionId::kFormat:
      return Parsed(output::ParseFormat, word, options.encode.format);
    case conversion::OptionId::kTarget:
      return Parsed(output::ParseTarget, word, options.encode.target);
    case conversion::OptionId::kName:
      // Any word is taken here, even an empty one; whether the files can use the name is reported
      // by the model's output problem.
      options.encode.name = word;
      return true;
    case conversion::OptionId::kSketch:
      // The word for no sketch empties the optional; any other word has to name a library.
      if (word == output::kNoSketchWord) {
        options.sketch.reset();
        return true;
      }
      return Parsed(output::ParseSketchLibrary, word, options.sketch);
    case conversion::OptionId::kMaxMemory: {
      const auto mebibytes = ParseInt(word);
      if (!InRange(row, mebibytes)) return false;
      // Mebibytes to bytes: 64 becomes 67108864. The cast comes before the shift because 2048 or
      // more would overflow an int.
      options.memory_budget = static_cast<std::uint64_t>(*mebibytes) << 20;
      return true;
    }
    case conversion::OptionId::kOther: {
      const bool listed = std::find(row.words.begin(), row.words.end(), word) != row.words.end();
      // A number counts only when the row lists no words; a row with a list takes nothing outside
      // it.
      if (!listed && !(row.words.empty() && conversion::WholeNumberInRange(row, word))) return false;
      options.other_words[row.name] = std::string(word);
      return true;
    }
    default:
      return false;
  }
}

// With listed words a and b, default none and `first` b, the result is b, none, a. A `first` that
// is neither listed nor the default is dropped.
std::vector<std::string> ChoiceWords(const conversion::OptionRow& row, std::string_view first) {
  std::vector<std::string> words;
  // Skips empty words and repeats, so a word moved to the front does not show again at its listed
  // place.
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
