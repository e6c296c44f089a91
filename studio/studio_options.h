// Everything the studio lets one choose, as one record, and the display
// sizes it offers ready-made.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "conversion/conversion.h"
#include "output/encode.h"
#include "output/sketch_text.h"

namespace pagebits::studio {

struct DisplaySize {
  int width;
  int height;
};

// The display sizes of the common small modules, largest first.
inline constexpr std::array<DisplaySize, 7> kDisplayPresets{
    {{128, 64}, {128, 32}, {96, 16}, {64, 48}, {84, 48}, {72, 40}, {64, 32}}};

struct StudioOptions {
  conversion::ConversionOptions conversion = Defaults();
  output::EncodeOptions encode;
  // A sketch folder instead of the format's file; its array is always format c
  // in the layout the library's draw call reads.
  std::optional<output::SketchLibrary> sketch;
  // The memory one picture may take, its whole picture and the copies of its
  // steps; a picture that needs more is streamed from its file.
  std::uint64_t memory_budget = conversion::kDefaultMemoryBudget;
  // The words of the table's options that the studio has no field of its own
  // for, by option name, so that they are kept as they were.
  std::map<std::string, std::string> other_words;
  bool operator==(const StudioOptions& other) const {
    return conversion == other.conversion && encode.format == other.encode.format &&
           encode.layout == other.encode.layout && encode.target == other.encode.target &&
           encode.name == other.encode.name && sketch == other.sketch && memory_budget == other.memory_budget &&
           other_words == other.other_words;
  }

 private:
  // As pagebits' defaults, but a picture is first turned as its file says.
  static conversion::ConversionOptions Defaults() {
    conversion::ConversionOptions options;
    options.picture.auto_orientation = true;
    return options;
  }
};

// What the encoder is given: the chosen format and layout, or with a sketch
// format c in the sketch's layout; xbm and pbm in their own layouts.
output::EncodeOptions EffectiveEncodeOptions(const StudioOptions& options);

}  // namespace pagebits::studio
