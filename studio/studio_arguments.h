// pagebits-studio's command line: pictures to open, the memory budget,
// --help and --version.
// Read before any window is made, so that they work without a display.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pagebits::studio {

struct StudioArguments {
  enum class Action { kRun, kHelp, kVersion, kUsageError };
  Action action = Action::kRun;
  std::vector<std::string> pictures;  // in the order given
  std::optional<std::uint64_t> memory_budget;  // --max-memory MIB, in bytes
  std::string problem;                // kUsageError: "--bogus: unknown option (see --help)"
};

// -h/--help and --version win over everything after them; --max-memory MIB
// (or --max-memory=MIB) takes a whole number of MiB; "--" makes every
// later argument a picture; any other argument starting with '-' (but "-"
// itself) is an unknown option.
StudioArguments ParseStudioArguments(int argc, char** argv);

// The text --help prints.
std::string_view StudioUsage();

// The version ("1.2.3") and the line --version prints ("pagebits-studio 1.2.3").
std::string StudioVersion();
std::string StudioVersionLine();

}  // namespace pagebits::studio
