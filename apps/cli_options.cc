#include "apps/cli_options.h"

#include <getopt.h>

#include <cstdio>
#include <string_view>
#include <utility>

#include "conversion/option_table.h"

#ifndef PAGEBITS_VERSION
#define PAGEBITS_VERSION "unknown"
#endif

namespace pagebits::apps {

namespace {

constexpr std::string_view kUsageHead =
    "Usage: pagebits [OPTIONS] PICTURE...\n"
    "\n"
    "Turns a picture (BMP, GIF, ICO, JPEG, PNG, TGA, TIFF) into the bits of a small\n"
    "monochrome display and writes them as C source or another format. With no\n"
    "option it writes what the 128x64 edition's Save writes.\n"
    "\n";

constexpr std::string_view kUsageTail =
    "\n"
    "Examples:\n"
    "  pagebits -t 100 -o firmware/ logo.png\n"
    "  pagebits -s 128x32 --fit contain -d atkinson -l rows -f header --name splash photo.jpg\n"
    "\n"
    "Exit status: 0 success, 1 a picture could not be read, 2 wrong usage,\n"
    "3 the output could not be written.\n";

// getopt_long's view of the table: a long option for every row pagebits
// offers, and the short letters. A row with no short letter is returned as
// kFirstLongOnly plus its index in the table.
constexpr int kFirstLongOnly = 256;

struct GetoptTable {
  std::vector<option> long_options;
  std::vector<const conversion::OptionRow*> rows;  // one for each long option
  std::string short_options;
};

GetoptTable GetoptOf(const conversion::OptionTable& table) {
  GetoptTable getopt;
  getopt.short_options = ":";
  for (std::size_t i = 0; i < table.size(); ++i) {
    const conversion::OptionRow& row = table[i];
    if (!row.offered_by(conversion::kPagebitsProgram)) continue;
    const int argument = row.takes_value() ? required_argument : no_argument;
    const int code = row.short_name != 0 ? row.short_name : kFirstLongOnly + static_cast<int>(i);
    getopt.long_options.push_back({row.name.c_str(), argument, nullptr, code});
    getopt.rows.push_back(&row);
    if (row.short_name != 0) {
      getopt.short_options += row.short_name;
      if (row.takes_value()) getopt.short_options += ':';
    }
  }
  getopt.long_options.push_back({nullptr, 0, nullptr, 0});
  return getopt;
}

// The row getopt_long's `code` stands for, or nullptr.
const conversion::OptionRow* RowOfCode(const conversion::OptionTable& table, int code) {
  if (code >= kFirstLongOnly) {
    const auto index = static_cast<std::size_t>(code - kFirstLongOnly);
    return index < table.size() ? &table[index] : nullptr;
  }
  for (const conversion::OptionRow& row : table) {
    if (row.short_name != 0 && row.short_name == code) return &row;
  }
  return nullptr;
}

std::optional<std::pair<int, int>> ParseSize(const conversion::OptionRow& row, std::string_view text) {
  const auto cross = text.find_first_of("xX");
  if (cross == std::string_view::npos) return std::nullopt;
  auto width = conversion::WholeNumberInRange(row, text.substr(0, cross));
  auto height = conversion::WholeNumberInRange(row, text.substr(cross + 1));
  if (!width || !height) return std::nullopt;
  return std::pair{static_cast<int>(*width), static_cast<int>(*height)};
}

// The option getopt_long stopped at with an error, as typed, and its row when
// it is a known one. `code` is what getopt_long leaves in optopt: the code of
// a known option (a short letter also for its long name), 0 for an unknown
// long option; `last` is the last argument it read.
struct Stopped {
  std::string shown;
  const conversion::OptionRow* row = nullptr;
};

Stopped StoppedAt(const conversion::OptionTable& table, std::string_view last, int code) {
  const std::string typed_long = last.starts_with("--") ? std::string(last.substr(0, last.find('='))) : "";
  if (code == 0) return {typed_long.empty() ? std::string(last) : typed_long};
  const conversion::OptionRow* row = RowOfCode(table, code);
  if (code >= kFirstLongOnly) return {row != nullptr ? "--" + row->name : std::string(last), row};
  // A short letter: the long name typed for it, or the letter (also when the
  // last argument is an earlier long option and the letter one of a group).
  if (row != nullptr && typed_long == "--" + row->name) return {typed_long, row};
  return {std::string("-") + static_cast<char>(code), row};
}

// The name the user typed for an option: "--fit", "-t".
std::string OptionName(int code, const option* long_option) {
  if (long_option != nullptr) return std::string("--") + long_option->name;
  return std::string("-") + static_cast<char>(code);
}

}  // namespace

int Fail(int code, const std::string& what, const std::string& why) {
  std::fprintf(stderr, "pagebits: %s: %s\n", what.c_str(), why.c_str());
  return code;
}

std::string UsageText(const conversion::OptionTable& table) {
  return std::string(kUsageHead) + conversion::OptionsHelp(table, conversion::kPagebitsProgram) +
         std::string(kUsageTail);
}

std::optional<CliOptions> ParseCommandLine(int argc, char** argv, int& exit_code) {
  const conversion::OptionTable& table = conversion::StandardOptionTable();
  const GetoptTable getopt = GetoptOf(table);
  CliOptions options;
  bool size_given = false;
  bool edition_given = false;
  steps::RotationChoice rotation;
  steps::Flip flip = steps::Flip::kNone;

  opterr = 0;
  optind = 0;  // a fresh scan, also when called more than once in a process
  for (;;) {
    int index = -1;
    const int code = getopt_long(argc, argv, getopt.short_options.c_str(), getopt.long_options.data(), &index);
    if (code == -1) break;
    const option* long_option = index >= 0 ? &getopt.long_options[static_cast<std::size_t>(index)] : nullptr;
    const std::string value = optarg != nullptr ? optarg : "";
    auto usage = [&](const std::string& what, const std::string& why) {
      exit_code = Fail(kExitUsage, what, why);
      return std::nullopt;
    };
    if (code == '?' || code == ':') {
      const Stopped stopped = StoppedAt(table, argv[optind - 1], optopt);
      if (code == ':') return usage(stopped.shown, "needs a value (see --help)");
      if (stopped.row != nullptr && !stopped.row->takes_value()) {
        return usage(stopped.shown, "takes no value (see --help)");
      }
      return usage(stopped.shown, "unknown option (see --help)");
    }
    const conversion::OptionRow* row = RowOfCode(table, code);
    if (row == nullptr) return usage(argv[optind - 1], "unknown option (see --help)");
    auto bad_value = [&] {
      return usage(OptionName(code, long_option), conversion::ValueError(*row) + ", not '" + value + "'");
    };
    // An enumeration's value, or a usage error.
    auto word = [&](auto parse, auto& into) {
      const auto parsed = parse(value);
      if (parsed) into = *parsed;
      return parsed.has_value();
    };
    switch (row->id) {
      case conversion::OptionId::kHelp: {
        const std::string text = UsageText(table);
        std::fwrite(text.data(), 1, text.size(), stdout);
        exit_code = kExitOk;
        return std::nullopt;
      }
      case conversion::OptionId::kOptionsJson: {
        const std::string json = conversion::OptionTableJson(table);
        std::fwrite(json.data(), 1, json.size(), stdout);
        exit_code = kExitOk;
        return std::nullopt;
      }
      case conversion::OptionId::kVersion:
        std::printf("pagebits %s\n", PAGEBITS_VERSION);
        exit_code = kExitOk;
        return std::nullopt;
      case conversion::OptionId::kEdition: {
        const output::EditionProfile* profile = conversion::EditionOfWord(value);
        if (profile == nullptr) return bad_value();
        options.profile = profile;
        edition_given = true;
        break;
      }
      case conversion::OptionId::kSize: {
        auto size = ParseSize(*row, value);
        if (!size) return bad_value();
        options.conversion.picture.width = size->first;
        options.conversion.picture.height = size->second;
        size_given = true;
        break;
      }
      case conversion::OptionId::kFit:
        if (!word(steps::ParseFit, options.conversion.picture.fit)) return bad_value();
        break;
      case conversion::OptionId::kBackground:
        if (!word(steps::ParseBackground, options.conversion.picture.background)) return bad_value();
        break;
      case conversion::OptionId::kRotate:
        if (!word(steps::ParseRotationChoice, rotation)) return bad_value();
        break;
      case conversion::OptionId::kFlip:
        if (!word(steps::ParseFlip, flip)) return bad_value();
        break;
      case conversion::OptionId::kThreshold: {
        auto threshold = conversion::WholeNumberInRange(*row, value);
        if (!threshold) return bad_value();
        options.conversion.threshold = static_cast<int>(*threshold);
        break;
      }
      case conversion::OptionId::kDither:
        if (!word(steps::ParseDither, options.conversion.dither)) return bad_value();
        break;
      case conversion::OptionId::kInvert:
        options.conversion.invert = true;
        break;
      case conversion::OptionId::kLayout:
        if (!word(output::ParseLayout, options.encode.layout)) return bad_value();
        options.layout_chosen = true;
        break;
      case conversion::OptionId::kFormat:
        if (!word(output::ParseFormat, options.encode.format)) return bad_value();
        options.format_chosen = true;
        break;
      case conversion::OptionId::kTarget:
        if (!word(output::ParseTarget, options.encode.target)) return bad_value();
        break;
      case conversion::OptionId::kName:
        if (auto problem = output::NameProblem(value)) return usage("--name", *problem + ": give another name");
        options.encode.name = value;
        options.name_chosen = true;
        break;
      case conversion::OptionId::kSketch:
        if (!word(output::ParseSketchLibrary, options.sketch)) return bad_value();
        break;
      case conversion::OptionId::kEach:
        options.each = true;
        break;
      case conversion::OptionId::kOutput:
        if (value.empty()) return usage("-o", "the output folder name is empty");
        options.output_dir = value;
        options.output_dir_given = true;
        break;
      case conversion::OptionId::kStdout:
        options.to_stdout = true;
        break;
      case conversion::OptionId::kPreview:
        if (value.empty()) return usage("--preview", "the preview file name is empty");
        options.preview_png = value;
        break;
      case conversion::OptionId::kAscii:
        options.ascii = true;
        break;
      case conversion::OptionId::kLook:
        if (!word(output::ParsePanelLook, options.look)) return bad_value();
        break;
      case conversion::OptionId::kQuiet:
        options.quiet = true;
        break;
      case conversion::OptionId::kForce:
        options.force = true;
        break;
      case conversion::OptionId::kMaxMemory: {
        auto mebibytes = conversion::WholeNumberInRange(*row, value);
        if (!mebibytes) return bad_value();
        options.max_memory = static_cast<std::uint64_t>(*mebibytes) << 20;
        break;
      }
      case conversion::OptionId::kOther:
        return usage(argv[optind - 1], "unknown option (see --help)");
    }
  }
  for (int i = optind; i < argc; ++i) options.pictures.emplace_back(argv[i]);

  auto usage = [&](const std::string& what, const std::string& why) {
    exit_code = Fail(kExitUsage, what, why);
    return std::nullopt;
  };
  if (edition_given && size_given) return usage("-s", "cannot be combined with -e (-e already sets the size)");
  if (size_given) {
    options.profile = nullptr;
  } else {
    options.conversion.picture.width = options.profile->DisplayWidth;
    options.conversion.picture.height = options.profile->DisplayHeight;
  }
  options.conversion.picture.orientation = {rotation.rotation, flip};
  options.conversion.picture.auto_orientation = rotation.automatic;

  if (options.to_stdout && options.output_dir_given) return usage("--stdout", "cannot be combined with -o");
  if (options.pictures.empty()) return usage("usage", "no picture given (see --help)");
  return options;
}

}  // namespace pagebits::apps
