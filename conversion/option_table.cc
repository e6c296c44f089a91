#include "conversion/option_table.h"

#include <algorithm>
#include <array>
#include <span>

#include "conversion/conversion.h"
#include "output/encode.h"
#include "output/layout.h"
#include "output/panel_look.h"
#include "output/sketch_text.h"
#include "steps/background.h"
#include "steps/dither.h"
#include "steps/fit.h"
#include "steps/monochrome.h"
#include "steps/orientation.h"

namespace pagebits::conversion {

using output::EditionProfile;
using output::EncodeOptions;
using output::FormatName;
using output::FormatNames;
using output::LayoutName;
using output::LayoutNames;
using output::PanelLook;
using output::PanelLookWords;
using output::SketchLibraryNames;
using output::TargetName;
using output::TargetNames;
using output::kNoSketchWord;
using output::kProfile128x64;
using output::kProfile84x48;
using picture::kMaxDisplaySide;
using platform::OptionWord;
using platform::ValueOfWord;
using platform::WordOfValue;
using steps::Background;
using steps::BackgroundName;
using steps::BackgroundWords;
using steps::Dither;
using steps::DitherName;
using steps::DitherWords;
using steps::Fit;
using steps::FitName;
using steps::FitWords;
using steps::Flip;
using steps::FlipName;
using steps::FlipWords;
using steps::Rotation;
using steps::RotationName;
using steps::RotationWords;
using steps::kAutoRotationWord;
using steps::kInitialThreshold;
using steps::kMaxThreshold;
using steps::kMinThreshold;

namespace {

// The column where the help starts, and the width it keeps to.
constexpr std::size_t kHelpColumn = 32;
constexpr std::size_t kLineWidth = 80;

const std::array<OptionWord<const EditionProfile*>, 2> kEditionWords{
    {{"128x64", &kProfile128x64}, {"84x48", &kProfile84x48}}};

// The name of each value, in the order of the words (aliases left out).
template <typename Value>
std::vector<std::string> NamesOf(std::span<const OptionWord<Value>> words) {
  std::vector<std::string> names;
  for (const auto& [word, value] : words) {
    if (WordOfValue(words, value) == word) names.emplace_back(word);
  }
  return names;
}

std::vector<std::string> NamesOf(std::span<const std::string_view> names) {
  return {names.begin(), names.end()};
}

std::vector<std::string> Without(std::vector<std::string> words, std::string_view word) {
  words.erase(std::remove(words.begin(), words.end(), word), words.end());
  return words;
}

std::vector<std::string> With(std::vector<std::string> words, std::string_view word) {
  words.emplace_back(word);
  return words;
}

OptionTable MakeStandardTable() {
  const ConversionOptions conversion;
  const EncodeOptions encode;
  const std::string memory_mib = std::to_string(kDefaultMemoryBudget >> 20);
  constexpr unsigned kBoth = kPagebitsProgram | kStudioProgram;
  using enum OptionId;
  OptionTable table = {
      {kEdition, "Display", "edition", 'e', "", NamesOf<const EditionProfile*>(kEditionWords),
       std::string(kEditionWords[0].first), std::nullopt,
       "an edition's size and output (default {default}):\n"
       "128x64 writes the sketch folder demo_graphics/\n"
       "while the layout is pages and the format c (no\n"
       "--each), else the file alone; 84x48 graphics.c\n"
       "alone; --sketch writes its library's folder",
       "", "", kPagebitsProgram},
      {kSize, "Display", "size", 's', "WxH", {}, "", OptionRange{1, kMaxDisplaySide},
       "another display size, {min}..{max} each side, with\n"
       "the file alone as output (graphics.c for -f c)\n"
       "unless --sketch is given; -e or -s, not both",
       "must be WxH with each side from {min} to {max}", "picture/size", kBoth},
      {kFit, "Picture", "fit", 0, "", NamesOf<Fit>(FitWords()), std::string(FitName(conversion.picture.fit)),
       std::nullopt,
       "how the picture meets the display\n"
       "(default {default}; contain and cover keep its aspect)",
       "", "picture/fit", kBoth},
      {kBackground, "Picture", "background", 0, "", NamesOf<Background>(BackgroundWords()),
       std::string(BackgroundName(conversion.picture.background)), std::nullopt,
       "what transparent pixels and the area around\n"
       "the picture become (default {default})",
       "", "picture/background", kBoth},
      {kRotate, "Picture", "rotate", 0, "", With(NamesOf<Rotation>(RotationWords()), kAutoRotationWord),
       std::string(RotationName(conversion.picture.orientation.rotation)), std::nullopt,
       "turn clockwise; auto: as the file's\n"
       "EXIF or TIFF orientation says (default {default})",
       "", "picture/rotate", kBoth},
      // No flip is the default, which needs no word on the command line.
      {kFlip, "Picture", "flip", 0, "",
       Without(NamesOf<Flip>(FlipWords()), FlipName(conversion.picture.orientation.flip)),
       std::string(FlipName(conversion.picture.orientation.flip)), std::nullopt, "mirror the turned picture", "",
       "picture/flip", kBoth},
      {kThreshold, "Picture", "threshold", 't', "N", {}, std::to_string(kInitialThreshold),
       OptionRange{kMinThreshold, kMaxThreshold}, "grey levels above N ({min}..{max}, default {default}) are lit",
       "must be a whole number from {min} to {max}", "picture/threshold", kBoth},
      {kDither, "Picture", "dither", 'd', "", NamesOf<Dither>(DitherWords()),
       std::string(DitherName(conversion.dither)), std::nullopt, "(default {default})", "", "picture/dither", kBoth},
      {kInvert, "Picture", "invert", 0, "", {}, "", std::nullopt, "swap lit and unlit pixels", "", "picture/invert",
       kBoth},
      {kLayout, "Output", "layout", 'l', "", NamesOf(LayoutNames()), std::string(LayoutName(encode.layout)),
       std::nullopt,
       "the bits in each byte (default\n"
       "{default}; with --sketch the one its library draws)",
       "", "output/layout", kBoth},
      {kFormat, "Output", "format", 'f', "", NamesOf(FormatNames()), std::string(FormatName(encode.format)),
       std::nullopt,
       "(default {default}; xbm: one picture,\n"
       "rows-lsb)",
       "", "output/format", kBoth},
      {kTarget, "Output", "target", 0, "", NamesOf(TargetNames()), std::string(TargetName(encode.target)),
       std::nullopt,
       "avr: PROGMEM and <avr/pgmspace.h> (default);\n"
       "plain: any C compiler",
       "", "output/target", kBoth},
      {kName, "Output", "name", 0, "IDENT", {}, encode.name, std::nullopt,
       "the array's name (default {default}): a C identifier,\n"
       "not a keyword nor a name the Arduino core,\n"
       "avr-libc or the display libraries use (init, PI)",
       "", "output/name", kBoth},
      {kSketch, "Output", "sketch", 0, "", NamesOf(SketchLibraryNames()), std::string(kNoSketchWord), std::nullopt,
       "write the sketch folder demo_graphics/ for that\n"
       "library, for -e or -s (format c; not with --each\n"
       "or --stdout)",
       "", "output/sketch", kBoth},
      {kEach, "Output", "each", 0, "", {}, "", std::nullopt,
       "one output per picture instead of one array of\n"
       "frames, each named after its file (a name a\n"
       "library uses gets img_: clock.png, img_clock);\n"
       "not with --name",
       "", "", kPagebitsProgram},
      {kOutput, "Output", "output", 'o', "DIR", {}, ".", std::nullopt,
       "write below DIR (default: the current folder)", "", "", kPagebitsProgram},
      {kStdout, "Output", "stdout", 0, "", {}, "", std::nullopt,
       "write the one file to standard output (the\n"
       "128x64 edition's: graphics.c); not with -o",
       "", "", kPagebitsProgram},
      {kPreview, "Output", "preview", 0, "FILE.png", {}, "", std::nullopt,
       "also write the preview, decoded from the bytes written", "", "", kPagebitsProgram},
      {kAscii, "Output", "ascii", 0, "", {}, "", std::nullopt, "print the preview as text, two pixel rows a line", "",
       "", kPagebitsProgram},
      {kLook, "Output", "look", 0, "", NamesOf<PanelLook>(PanelLookWords()), "", std::nullopt,
       "the panel the preview shows (default: the sketch's;\n"
       "oled light on black, lcd dark on grey-green,\n"
       "epaper black on white)",
       "", "", kPagebitsProgram},
      {kQuiet, "Output", "quiet", 'q', "", {}, "", std::nullopt, "print no warnings and no 'wrote' lines", "", "",
       kPagebitsProgram},
      {kForce, "Output", "force", 0, "", {}, "", std::nullopt, "replace a demo_graphics.ino edited by hand", "", "",
       kPagebitsProgram},
      {kMaxMemory, "Output", "max-memory", 0, "MIB", {}, memory_mib, OptionRange{1, std::int64_t{1} << 20},
       "the memory one load may take (default {default})", "must be a whole number of MiB from {min} to {max}",
       "memory/max_mib", kBoth},
      {kOptionsJson, "Output", "options-json", 0, "", {}, "", std::nullopt, "print these options as JSON and exit",
       "", "", kPagebitsProgram},
      {kHelp, "Output", "help", 'h', "", {}, "", std::nullopt, "show this help and exit", "", "", kBoth},
      {kVersion, "Output", "version", 0, "", {}, "", std::nullopt, "show the version and exit", "", "", kBoth},
  };
  return table;
}

// "  -t, --threshold N", "      --invert".
std::string HeadOf(const OptionRow& row) {
  std::string head = row.short_name != 0 ? std::string("  -") + row.short_name + ", " : std::string(6, ' ');
  head += "--" + row.name;
  if (!row.words.empty()) {
    head += ' ';
    for (std::size_t i = 0; i < row.words.size(); ++i) head += (i > 0 ? "|" : "") + row.words[i];
  } else if (!row.value_name.empty()) {
    head += ' ' + row.value_name;
  }
  return head;
}

void AppendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (byte < 0x20) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  out += '"';
}

}  // namespace

const OptionTable& StandardOptionTable() {
  static const OptionTable table = MakeStandardTable();
  return table;
}

const OptionRow* FindOption(const OptionTable& table, OptionId id) {
  const auto found = std::find_if(table.begin(), table.end(), [id](const OptionRow& row) { return row.id == id; });
  return found != table.end() ? &*found : nullptr;
}

const OptionRow* FindOption(const OptionTable& table, std::string_view name) {
  const auto found =
      std::find_if(table.begin(), table.end(), [name](const OptionRow& row) { return row.name == name; });
  return found != table.end() ? &*found : nullptr;
}

std::string FilledText(const OptionRow& row, std::string_view text) {
  std::string filled;
  while (!text.empty()) {
    const auto open = text.find('{');
    const auto close = text.find('}', open);
    if (open == std::string_view::npos || close == std::string_view::npos) break;
    filled += text.substr(0, open);
    const std::string_view key = text.substr(open + 1, close - open - 1);
    if (key == "default") {
      filled += row.default_value;
    } else if (key == "min" && row.range) {
      filled += std::to_string(row.range->min);
    } else if (key == "max" && row.range) {
      filled += std::to_string(row.range->max);
    } else {
      filled += text.substr(open, close - open + 1);
    }
    text.remove_prefix(close + 1);
  }
  filled += text;
  return filled;
}

std::string ListedWords(const std::vector<std::string>& words) {
  std::string listed;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) listed += i + 1 == words.size() ? " or " : ", ";
    listed += words[i];
  }
  return listed;
}

std::string OptionsHelp(const OptionTable& table, Program program) {
  std::vector<std::string> groups;
  for (const OptionRow& row : table) {
    if (row.offered_by(program) && std::find(groups.begin(), groups.end(), row.group) == groups.end()) {
      groups.push_back(row.group);
    }
  }
  std::string help;
  for (const std::string& group : groups) {
    if (!help.empty()) help += '\n';
    help += group + ":\n";
    for (const OptionRow& row : table) {
      if (!row.offered_by(program) || row.group != group) continue;
      std::string head = HeadOf(row);
      const std::string text = FilledText(row, row.help);
      std::string_view rest = text;
      const std::string_view first = rest.substr(0, rest.find('\n'));
      if (head.size() + 2 <= kHelpColumn) {
        head.resize(kHelpColumn, ' ');
      } else if (head.size() + 2 + first.size() <= kLineWidth) {
        head += "  ";
      } else {
        help += head + '\n';
        head = std::string(kHelpColumn, ' ');
      }
      for (bool first_line = true; first_line || !rest.empty(); first_line = false) {
        const auto end = rest.find('\n');
        help += (first_line ? head : std::string(kHelpColumn, ' '));
        help += rest.substr(0, end);
        help += '\n';
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
      }
    }
  }
  return help;
}

std::string ValueError(const OptionRow& row) {
  const std::string must_be = row.must_be.empty() ? "must be " + ListedWords(row.words) : row.must_be;
  return row.name + " " + FilledText(row, must_be);
}

std::optional<std::int64_t> WholeNumberInRange(const OptionRow& row, std::string_view text) {
  if (!row.range) return std::nullopt;
  const std::size_t digits = std::to_string(row.range->max).size();
  if (text.empty() || text.size() > digits) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < row.range->min || value > row.range->max) return std::nullopt;
  return value;
}

const EditionProfile* EditionOfWord(std::string_view word) {
  return ValueOfWord<const EditionProfile*>(kEditionWords, word).value_or(nullptr);
}

std::string OptionTableJson(const OptionTable& table) {
  std::string json = "[\n";
  for (std::size_t i = 0; i < table.size(); ++i) {
    const OptionRow& row = table[i];
    json += "  {\"name\": ";
    AppendJsonString(json, row.name);
    json += ", \"short\": ";
    if (row.short_name != 0) AppendJsonString(json, std::string(1, row.short_name));
    else json += "null";
    json += ", \"value_name\": ";
    AppendJsonString(json, row.value_name);
    json += ", \"values\": [";
    for (std::size_t w = 0; w < row.words.size(); ++w) {
      if (w > 0) json += ", ";
      AppendJsonString(json, row.words[w]);
    }
    json += "], \"default\": ";
    if (!row.default_value.empty()) AppendJsonString(json, row.default_value);
    else json += "null";
    json += ", \"range\": ";
    json += row.range ? "{\"min\": " + std::to_string(row.range->min) + ", \"max\": " + std::to_string(row.range->max) + "}"
                      : std::string("null");
    json += ", \"group\": ";
    AppendJsonString(json, row.group);
    json += ", \"help\": ";
    std::string help = FilledText(row, row.help);
    std::replace(help.begin(), help.end(), '\n', ' ');
    AppendJsonString(json, help);
    json += ", \"settings_key\": ";
    if (!row.settings_key.empty()) AppendJsonString(json, row.settings_key);
    else json += "null";
    json += ", \"programs\": [";
    bool any = false;
    for (const auto& [program, name] : {std::pair{kPagebitsProgram, "pagebits"}, std::pair{kStudioProgram, "pagebits-studio"}}) {
      if (!row.offered_by(program)) continue;
      json += any ? ", \"" : "\"";
      json += name;
      json += '"';
      any = true;
    }
    json += i + 1 < table.size() ? "]},\n" : "]}\n";
  }
  json += "]\n";
  return json;
}

}  // namespace pagebits::conversion
