#include "studio/studio_arguments.h"

#include "conversion/option_table.h"
#include "studio/studio_settings.h"

#ifndef PAGEBITS_VERSION
#define PAGEBITS_VERSION "unknown"
#endif

namespace pagebits::studio {

namespace {

constexpr std::string_view kUsage =
    "Usage: pagebits-studio [PICTURE...]\n"
    "\n"
    "Opens a window for tuning how a picture becomes the bits of a small display:\n"
    "the picture beside what the display will show, every option of pagebits, and\n"
    "the code. The PICTUREs given are opened (several become frames, as pagebits\n"
    "makes them); it needs a graphical session.\n"
    "\n"
    "      --max-memory MIB  the memory one load may take (default 1024)\n"
    "  -h, --help            show this help and exit\n"
    "      --version         show the version and exit\n"
    "      --                every argument after it is a picture, also one starting with -\n";

}  // namespace

StudioArguments ParseStudioArguments(int argc, char** argv) {
  StudioArguments arguments;
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (options_end || argument == "-" || !argument.starts_with("-")) {
      arguments.pictures.emplace_back(argument);
    } else if (argument == "--") {
      options_end = true;
    } else if (argument == "-h" || argument == "--help") {
      arguments.action = StudioArguments::Action::kHelp;
      return arguments;
    } else if (argument == "--max-memory" || argument.starts_with("--max-memory=")) {
      std::string_view value;
      if (argument == "--max-memory") {
        if (i + 1 < argc) value = argv[++i];
      } else {
        value = argument.substr(std::string_view("--max-memory=").size());
      }
      arguments.memory_budget = ParseMemoryBudget(value);
      if (!arguments.memory_budget) {
        arguments.action = StudioArguments::Action::kUsageError;
        arguments.problem = "--" + conversion::ValueError(*conversion::FindOption(conversion::StandardOptionTable(),
                                                                                  conversion::OptionId::kMaxMemory));
        return arguments;
      }
    } else if (argument == "--version") {
      arguments.action = StudioArguments::Action::kVersion;
      return arguments;
    } else {
      std::string shown(argument);
      if (const auto eq = shown.find('='); eq != std::string::npos && shown.starts_with("--")) shown.resize(eq);
      arguments.action = StudioArguments::Action::kUsageError;
      arguments.problem = shown + ": unknown option (see --help)";
      return arguments;
    }
  }
  return arguments;
}

std::string_view StudioUsage() { return kUsage; }

std::string StudioVersion() { return PAGEBITS_VERSION; }
std::string StudioVersionLine() { return "pagebits-studio " + StudioVersion(); }

}  // namespace pagebits::studio
