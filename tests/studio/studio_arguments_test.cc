#include "studio/studio_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pagebits::studio {
namespace {

StudioArguments Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "pagebits-studio");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  return ParseStudioArguments(static_cast<int>(argv.size()), argv.data());
}

TEST(StudioArgumentsTest, PicturesOptionsAndTheEndOfOptions) {
  using Action = StudioArguments::Action;
  struct Case {
    std::vector<std::string> args;
    Action action;
    std::vector<std::string> pictures;
    const char* problem;
  };
  const Case cases[] = {
      {{}, Action::kRun, {}, ""},
      {{"a.png", "b c.jpg", "-"}, Action::kRun, {"a.png", "b c.jpg", "-"}, ""},
      {{"a.png", "--", "-x.png", "--help"}, Action::kRun, {"a.png", "-x.png", "--help"}, ""},
      {{"a.png", "--help", "--bogus"}, Action::kHelp, {"a.png"}, ""},
      {{"-h"}, Action::kHelp, {}, ""},
      {{"--version", "a.png"}, Action::kVersion, {}, ""},
      {{"--bogus=2", "--help"}, Action::kUsageError, {}, "--bogus: unknown option (see --help)"},
      {{"a.png", "-platform"}, Action::kUsageError, {"a.png"}, "-platform: unknown option (see --help)"},
  };
  for (const Case& c : cases) {
    const StudioArguments parsed = Parse(c.args);
    std::string shown;
    for (const std::string& arg : c.args) shown += arg + " ";
    EXPECT_EQ(parsed.action, c.action) << shown;
    EXPECT_EQ(parsed.pictures, c.pictures) << shown;
    EXPECT_EQ(parsed.problem, c.problem) << shown;
  }
  EXPECT_EQ(StudioUsage().rfind("Usage: pagebits-studio [PICTURE...]\n", 0), 0u);
  EXPECT_EQ(StudioVersionLine().rfind("pagebits-studio ", 0), 0u);
}

}  // namespace
}  // namespace pagebits::studio
