/*
 * Checks how the studio's command line becomes an action, a list of pictures, a problem text and
 * an optional memory budget. The tests pass plain word lists through Parse, which adds the program
 * name and builds the argument array.
 */
#include "studio/studio_arguments.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pagebits::studio {
namespace {

// The name goes in before any pointer is taken, since inserting can move the strings. They die
// when Parse returns, so the result must not point into them.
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
  // The first help, version or unknown option decides the action, and pictures read before it are
  // kept. A lone "-" is a picture, as is everything after "--". An unknown option is reported
  // without its "=2".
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
  // Without --max-memory the budget stays unset.
  EXPECT_FALSE(Parse({"a.png"}).memory_budget);
}

TEST(StudioArgumentsTest, MaxMemoryTakesWholeMebibytes) {
  using Action = StudioArguments::Action;
  const StudioArguments spaced = Parse({"--max-memory", "64", "a.png"});
  EXPECT_EQ(spaced.action, Action::kRun);
  // MiB become bytes by a shift of 20, so 64 gives 67108864; the upper limit of 1048576 MiB is
  // 2^40 bytes and needs 64 bits.
  EXPECT_EQ(spaced.memory_budget, std::uint64_t{64} << 20);
  EXPECT_EQ(spaced.pictures, std::vector<std::string>{"a.png"});
  EXPECT_EQ(Parse({"a.png", "--max-memory=1"}).memory_budget, std::uint64_t{1} << 20);
  const char* kProblem = "--max-memory must be a whole number of MiB from 1 to 1048576";
  // A missing, zero, non-numeric, empty or negative value gets the same message; "-5" is read as
  // the value, not as an unknown option.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--max-memory"}, {"--max-memory", "0"}, {"--max-memory=x"}, {"--max-memory="}, {"--max-memory", "-5"}}) {
    const StudioArguments parsed = Parse(args);
    EXPECT_EQ(parsed.action, Action::kUsageError) << args.back();
    EXPECT_EQ(parsed.problem, kProblem) << args.back();
  }
}

TEST(StudioArgumentsTest, UsageAndVersion) {
  // Searching backwards from position 0 can only match at the start, so this is a prefix test.
  EXPECT_EQ(StudioUsage().rfind("Usage: pagebits-studio [PICTURE...]\n", 0), 0u);
  EXPECT_EQ(StudioVersionLine().rfind("pagebits-studio ", 0), 0u);
}

}  // namespace
}  // namespace pagebits::studio
