// Every option of the programs, each written once: its names, its values,
// its default and range, its help, where the studio keeps it and which
// programs offer it. The command line's parser, its --help, its value
// errors, the studio's controls and settings and the JSON export are all
// made from one table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "output/edition_profile.h"

namespace pagebits::conversion {

// What an option sets; the programs apply a value by this.
enum class OptionId {
  kEdition, kSize, kFit, kBackground, kRotate, kFlip, kThreshold, kDither, kInvert,
  kLayout, kFormat, kTarget, kName, kSketch, kEach, kOutput, kStdout, kPreview, kAscii,
  kLook, kQuiet, kForce, kMaxMemory, kOptionsJson, kHelp, kVersion,
  kOther,  // a row no program applies (one a test adds)
};

// The programs that offer an option, as bits: pagebits on its command line,
// the studio as one of its window's controls (or on its command line).
enum Program : unsigned {
  kPagebitsProgram = 1u << 0,
  kStudioProgram = 1u << 1,
};

struct OptionRange {
  std::int64_t min;
  std::int64_t max;
  bool operator==(const OptionRange&) const = default;
};

struct OptionRow {
  OptionId id = OptionId::kOther;
  std::string group;       // the --help section: "Display", "Picture", "Output"
  std::string name;        // the long name, without "--"
  char short_name = 0;     // 0: none
  std::string value_name;  // what --help shows as the value when there are no words ("N", "WxH")
  std::vector<std::string> words;  // an enumeration's words, in the order they are listed
  // The value when the option is not given; empty when no one word says it.
  // It may be a word the command line does not take (sketch's none).
  std::string default_value;
  std::optional<OptionRange> range;
  // The help, lines joined by '\n'; {default}, {min} and {max} stand for those.
  std::string help;
  // The value error after the option's name, "must be ..." with the same
  // stand-ins; empty: "must be " and the words listed.
  std::string must_be;
  std::string settings_key;  // where the studio keeps the value; empty: not kept
  unsigned programs = kPagebitsProgram;

  // Whether the option takes a value (a switch does not).
  bool takes_value() const { return !value_name.empty() || !words.empty(); }
  bool offered_by(Program program) const { return (programs & program) != 0; }
};

using OptionTable = std::vector<OptionRow>;

// The options of pagebits and pagebits-studio, in --help's order.
const OptionTable& StandardOptionTable();

// The row of `id` (the first one), or nullptr.
const OptionRow* FindOption(const OptionTable& table, OptionId id);
// The row whose long name is `name`, or nullptr.
const OptionRow* FindOption(const OptionTable& table, std::string_view name);

// `text` with the row's {default}, {min} and {max} filled in.
std::string FilledText(const OptionRow& row, std::string_view text);
// "a", "a or b", "a, b or c".
std::string ListedWords(const std::vector<std::string>& words);

// The option lines of --help for `program`: each section's title, then one
// entry per row ("  -t, --threshold N" and the help from column 32, or on the
// lines below when the head leaves no room), sections apart by a blank line.
std::string OptionsHelp(const OptionTable& table, Program program);

// "threshold must be a whole number from 1 to 254": what a wrong value gets.
std::string ValueError(const OptionRow& row);

// A whole number in the row's range, of no more digits than its maximum has.
std::optional<std::int64_t> WholeNumberInRange(const OptionRow& row, std::string_view text);

// The edition a word of --edition names ("128x64", "84x48"), or nullptr.
const output::EditionProfile* EditionOfWord(std::string_view word);

// The table as a JSON array, one object per row: name, short, value_name,
// values, default, range, group, help (one line), settings_key, programs.
std::string OptionTableJson(const OptionTable& table);

}  // namespace pagebits::conversion
