/*
 * Holds the option table and the functions that read it to exact expectations: the words against
 * the parsers, the help text, the error messages, the number reader and the JSON. Most tests fetch
 * a standard row by id through Row() and compare whole strings, so a changed word, range, default
 * or layout in the table has to be changed here too. Tests that need rows of their own put them in
 * a local table and leave the standard one as it is.
 */
#include "conversion/option_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "conversion/conversion.h"
#include "output/encode.h"
#include "output/layout.h"
#include "output/panel_look.h"
#include "output/sketch_text.h"
#include "steps/background.h"
#include "steps/dither.h"
#include "steps/fit.h"
#include "steps/orientation.h"

namespace pagebits::conversion {
namespace {

// Callers keep the reference after the call, so the table the row lies in has to outlive it.
const OptionRow& Row(OptionId id) {
  const OptionRow* row = FindOption(StandardOptionTable(), id);
  EXPECT_NE(row, nullptr);
  return *row;
}

// Every word an enumeration row lists is one its parser takes, and every
// value of the enumeration is listed (flip's default, none, aside).
TEST(OptionTableTest, EveryListedWordIsOneTheParserTakes) {
  struct Case {
    // A plain function pointer, so the lambdas below can capture nothing; they bring parsers that
    // return an optional and a lookup that returns a pointer down to one yes or no.
    OptionId id;
    bool (*parses)(std::string_view);
    // Counted by hand, not taken from the table: a word missing from the row would pass the parser
    // check, and only this number shows it. A new value of an enumeration needs it raised.
    std::size_t values;
  };
  const Case cases[] = {
      {OptionId::kFit, [](std::string_view w) { return steps::ParseFit(w).has_value(); }, 4},
      {OptionId::kBackground, [](std::string_view w) { return steps::ParseBackground(w).has_value(); }, 3},
      {OptionId::kRotate, [](std::string_view w) { return steps::ParseRotationChoice(w).has_value(); }, 5},
      {OptionId::kFlip, [](std::string_view w) { return steps::ParseFlip(w).has_value(); }, 2},
      {OptionId::kDither, [](std::string_view w) { return steps::ParseDither(w).has_value(); }, 4},
      {OptionId::kLayout, [](std::string_view w) { return output::ParseLayout(w).has_value(); }, 4},
      {OptionId::kFormat, [](std::string_view w) { return output::ParseFormat(w).has_value(); }, 5},
      {OptionId::kTarget, [](std::string_view w) { return output::ParseTarget(w).has_value(); }, 2},
      {OptionId::kSketch, [](std::string_view w) { return output::ParseSketchLibrary(w).has_value(); }, 4},
      {OptionId::kLook, [](std::string_view w) { return output::ParsePanelLook(w).has_value(); }, 3},
      {OptionId::kEdition, [](std::string_view w) { return EditionOfWord(w) != nullptr; }, 2},
  };
  for (const Case& c : cases) {
    const OptionRow& row = Row(c.id);
    EXPECT_EQ(row.words.size(), c.values) << row.name;
    for (const std::string& word : row.words) EXPECT_TRUE(c.parses(word)) << row.name << " " << word;
    // Every default is a value of the option; no sketch has a word of its own.
    if (!row.default_value.empty() && c.id != OptionId::kSketch) {
      EXPECT_TRUE(c.parses(row.default_value)) << row.name;
    }
  }
  // An alias is taken but not listed.
  EXPECT_EQ(Row(OptionId::kFit).words, (std::vector<std::string>{"stretch", "contain", "cover", "centre"}));
}

TEST(OptionTableTest, NamesAndLettersAreUnique) {
  std::set<std::string> names;
  std::set<char> letters;
  for (const OptionRow& row : StandardOptionTable()) {
    // insert() gives false in second for a name already in the set, so the failure names the later
    // row of the pair.
    EXPECT_TRUE(names.insert(row.name).second) << row.name;
    // 0 stands for no letter, which several rows may share, so it stays out of the set.
    if (row.short_name != 0) {
      EXPECT_TRUE(letters.insert(row.short_name).second) << row.name;
    }
    EXPECT_FALSE(row.help.empty()) << row.name;
  }
}

TEST(OptionTableTest, RangesAndDefaultsComeFromOnePlace) {
  const OptionRow& threshold = Row(OptionId::kThreshold);
  EXPECT_EQ(threshold.range, (OptionRange{1, 254}));
  EXPECT_EQ(threshold.default_value, "127");
  // The default is text in the table and a number in ConversionOptions; this ties the two, so
  // changing one alone fails.
  EXPECT_EQ(threshold.default_value, std::to_string(ConversionOptions{}.threshold));
  EXPECT_EQ(FilledText(threshold, threshold.help), "grey levels above N (1..254, default 127) are lit");
  EXPECT_EQ(Row(OptionId::kSize).range, (OptionRange{1, 1024}));
  EXPECT_EQ(Row(OptionId::kMaxMemory).default_value, "1024");
}

// The last word is joined with "or" and the earlier ones with commas, so two words need no comma.
// Rows without words give their range; size and max-memory add their own form or unit.
TEST(OptionTableTest, ValueErrorsListTheWordsOrTheRange) {
  EXPECT_EQ(ValueError(Row(OptionId::kDither)), "dither must be none, floyd-steinberg, atkinson or bayer");
  EXPECT_EQ(ValueError(Row(OptionId::kTarget)), "target must be avr or plain");
  EXPECT_EQ(ValueError(Row(OptionId::kRotate)), "rotate must be 0, 90, 180, 270 or auto");
  EXPECT_EQ(ValueError(Row(OptionId::kThreshold)), "threshold must be a whole number from 1 to 254");
  EXPECT_EQ(ValueError(Row(OptionId::kSize)), "size must be WxH with each side from 1 to 1024");
  EXPECT_EQ(ValueError(Row(OptionId::kMaxMemory)), "max-memory must be a whole number of MiB from 1 to 1048576");
}

TEST(OptionTableTest, WholeNumbersKeepToTheRangeAndItsDigits) {
  const OptionRow& threshold = Row(OptionId::kThreshold);
  struct Case {
    const char* text;
    std::optional<std::int64_t> value;
  };
  // Both ends of 1..254 are taken and their neighbours 0 and 255 refused, not clamped. "0127" is
  // refused although its value, 127, is in the range; so are a sign, a leading space and a
  // trailing letter.
  const Case cases[] = {{"1", 1},          {"254", 254},        {"127", 127},        {"0", std::nullopt},
                        {"255", std::nullopt}, {"0127", std::nullopt}, {"", std::nullopt},   {"-1", std::nullopt},
                        {"12a", std::nullopt}, {" 12", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(WholeNumberInRange(threshold, c.text), c.value) << c.text;
  EXPECT_EQ(WholeNumberInRange(Row(OptionId::kMaxMemory), "1048576"), 1048576);
  EXPECT_EQ(WholeNumberInRange(Row(OptionId::kMaxMemory), "99999999"), std::nullopt);
  EXPECT_EQ(WholeNumberInRange(Row(OptionId::kInvert), "1"), std::nullopt);  // no range, no number
}

// A row added to a copy of the table shows in --help in its section, its
// head and help laid out as the others are.
TEST(OptionTableTest, ARowAddedToACopyShowsInTheHelp) {
  OptionTable table = StandardOptionTable();
  OptionRow gamma;
  // Has to match the standard table's heading: the row is appended at the end, and this text alone
  // brings it into the Picture section.
  gamma.group = "Picture";
  gamma.name = "gamma";
  gamma.short_name = 'g';
  gamma.value_name = "G";
  gamma.default_value = "22";
  gamma.range = OptionRange{10, 30};
  // The braces are filled from the row, here with 10, 30 and 22, and the line break starts a
  // second help line under the first.
  gamma.help = "the picture's gamma, {min}..{max} tenths\n(default {default})";
  gamma.programs = kPagebitsProgram | kStudioProgram;
  // The copy keeps gamma's value name and range, so the checks below also show that listed words
  // come before both, in the help and in the error.
  OptionRow curve = gamma;
  curve.name = "curve";
  curve.short_name = 0;
  curve.words = {"linear", "a-rather-long-word-for-one", "another-long-one", "srgb"};
  curve.help = "the tone curve, a help line that is too long to share the line";
  curve.programs = kStudioProgram;
  table.push_back(gamma);
  table.push_back(curve);

  const std::string help = OptionsHelp(table, kPagebitsProgram);
  // Help text starts after 32 characters: this head takes 15, so 17 spaces follow.
  EXPECT_NE(help.find("  -g, --gamma G                 the picture's gamma, 10..30 tenths\n"
                      "                                (default 22)\n"),
            std::string::npos)
      << help;
  // In the section it names, not after the last one.
  EXPECT_LT(help.find("--gamma"), help.find("\nOutput:\n"));
  EXPECT_EQ(help.find("--curve"), std::string::npos);  // not offered by pagebits

  const std::string studio = OptionsHelp(table, kStudioProgram);
  // Without a letter, six spaces keep the long names in line. This head is longer than 32
  // characters, so its help moves to the next line at the usual indent.
  EXPECT_NE(studio.find("      --curve linear|a-rather-long-word-for-one|another-long-one|srgb\n"
                        "                                the tone curve, a help line that is too long to share the line\n"),
            std::string::npos)
      << studio;
  // The line break and indent in the pattern match the head of a row, not a mention of --each
  // inside some help text.
  EXPECT_EQ(studio.find("\n      --each "), std::string::npos);
  EXPECT_EQ(ValueError(table.back()), "curve must be linear, a-rather-long-word-for-one, another-long-one or srgb");
}

TEST(OptionTableTest, TheHelpKeepsItsSectionsAndLayout) {
  const std::string help = OptionsHelp(StandardOptionTable(), kPagebitsProgram);
  // rfind() from position 0 can match only at the very start, so this checks what the help begins
  // with.
  EXPECT_EQ(help.rfind("Display:\n  -e, --edition 128x64|84x48    an edition's size and output (default 128x64):\n", 0),
            0u)
      << help;
  EXPECT_NE(help.find("\n\nPicture:\n"), std::string::npos);
  EXPECT_NE(help.find("\n\nOutput:\n"), std::string::npos);
  EXPECT_NE(help.find("  -t, --threshold N             grey levels above N (1..254, default 127) are lit\n"),
            std::string::npos);
  EXPECT_NE(help.find("      --sketch oled-i2c|adafruit-ssd1306|adafruit-pcd8544|u8g2\n"
                      "                                write the sketch folder demo_graphics/ for that\n"),
            std::string::npos);
  EXPECT_EQ(help.back(), '\n');
  // Three line breaks in a row would be two blank lines; sections are parted by exactly one.
  EXPECT_EQ(help.find("\n\n\n"), std::string::npos);
}

TEST(OptionTableTest, TheJsonHasEveryRowAndEscapesItsText) {
  // One row with its fields unset: the expected text shows that a missing default, range or
  // settings key becomes null, while no words give [] and no group gives "".
  OptionTable table(1);
  table[0].name = "say";
  table[0].short_name = 's';
  table[0].value_name = "TEXT";
  table[0].help = "a \"quoted\" back\\slash\nand a\ttab";
  table[0].programs = kStudioProgram;
  EXPECT_EQ(OptionTableJson(table),
            "[\n  {\"name\": \"say\", \"short\": \"s\", \"value_name\": \"TEXT\", \"values\": [], \"default\": null, "
            "\"range\": null, \"group\": \"\", \"help\": \"a \\\"quoted\\\" back\\\\slash and a\\u0009tab\", "
            "\"settings_key\": null, \"programs\": [\"pagebits-studio\"]}\n]\n");

  const std::string json = OptionTableJson(StandardOptionTable());
  for (const OptionRow& row : StandardOptionTable()) {
    // The brace ties the match to the start of a row's object, and the closing quote keeps a name
    // from matching a longer one that begins with it.
    EXPECT_NE(json.find("{\"name\": \"" + row.name + "\""), std::string::npos) << row.name;
  }
  // The default stays a string in the JSON, as in the table, while the ends of the range are
  // numbers.
  EXPECT_NE(json.find("\"name\": \"threshold\", \"short\": \"t\", \"value_name\": \"N\", \"values\": [], "
                      "\"default\": \"127\", \"range\": {\"min\": 1, \"max\": 254}"),
            std::string::npos);
  EXPECT_NE(json.find("\"values\": [\"none\", \"floyd-steinberg\", \"atkinson\", \"bayer\"]"), std::string::npos);
}

}  // namespace
}  // namespace pagebits::conversion
