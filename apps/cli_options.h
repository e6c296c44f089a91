// The pagebits command line, parsed into one record. Every refusal is one
// line on standard error and the usage exit code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "conversion/conversion.h"
#include "conversion/option_table.h"
#include "output/c_identifier.h"
#include "output/edition_profile.h"
#include "output/encode.h"
#include "output/layout.h"
#include "output/panel_look.h"
#include "output/sketch_text.h"

namespace pagebits::apps {

enum ExitCode : int {
  kExitOk = 0,
  kExitUnreadablePicture = 1,
  kExitUsage = 2,
  kExitOutputFailed = 3,
};

struct CliOptions {
  // An edition's size and output; null when -s chose another size.
  const output::EditionProfile* profile = &output::kProfile128x64;
  conversion::ConversionOptions conversion =
      conversion::EditionOptions(output::kProfile128x64, steps::kInitialThreshold);
  output::EncodeOptions encode;
  bool layout_chosen = false;
  bool name_chosen = false;
  bool format_chosen = false;
  std::optional<output::SketchLibrary> sketch;
  bool each = false;
  std::string output_dir = ".";
  bool output_dir_given = false;
  bool to_stdout = false;
  std::string preview_png;
  bool ascii = false;
  std::optional<output::PanelLook> look;  // --look; else the sketch's panel, else oled
  bool quiet = false;
  bool force = false;  // replace a sketch edited by hand
  std::uint64_t max_memory = std::uint64_t{1024} << 20;
  std::vector<std::string> pictures;
};

// "pagebits: <what>: <why>" on standard error; gives `code`.
int Fail(int code, const std::string& what, const std::string& why);

// The options, or nullopt with the exit code in `exit_code` (kExitOk after
// --help and --version, which print and end the run).
std::optional<CliOptions> ParseCommandLine(int argc, char** argv, int& exit_code);

// What --help prints: the options of `table` that pagebits offers, between
// the program's introduction and its examples.
std::string UsageText(const conversion::OptionTable& table);

}  // namespace pagebits::apps
