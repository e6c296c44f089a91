// The studio's options as the table's words: the choices its controls offer
// and the settings it keeps, also for a row added to a copy of the table.
#include "studio/studio_option_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "steps/orientation.h"
#include "studio/studio_settings.h"

namespace pagebits::studio {
namespace {

using Words = std::vector<std::string>;

const conversion::OptionRow& Row(conversion::OptionId id) {
  return *conversion::FindOption(conversion::StandardOptionTable(), id);
}

// A copy of the table with one more option the studio offers and keeps.
conversion::OptionTable WithGamma() {
  conversion::OptionTable table = conversion::StandardOptionTable();
  conversion::OptionRow gamma;
  gamma.group = "Picture";
  gamma.name = "gamma";
  gamma.words = {"linear", "srgb", "print"};
  gamma.default_value = "srgb";
  gamma.help = "the picture's tone curve";
  gamma.settings_key = "picture/gamma";
  gamma.programs = conversion::kPagebitsProgram | conversion::kStudioProgram;
  table.push_back(gamma);
  return table;
}

TEST(StudioOptionWordsTest, ControlsOfferTheTablesWords) {
  struct Case {
    conversion::OptionId id;
    std::string first;
    Words words;
  };
  const Case cases[] = {
      {conversion::OptionId::kFit, "", {"stretch", "contain", "cover", "centre"}},
      {conversion::OptionId::kRotate, std::string(steps::kAutoRotationWord), {"auto", "0", "90", "180", "270"}},
      {conversion::OptionId::kFlip, "", {"none", "horizontal", "vertical"}},
      {conversion::OptionId::kDither, "", {"none", "floyd-steinberg", "atkinson", "bayer"}},
      {conversion::OptionId::kFormat, "", {"c", "header", "xbm", "pbm", "bin"}},
      {conversion::OptionId::kSketch, "", {"none", "oled-i2c", "adafruit-ssd1306", "adafruit-pcd8544", "u8g2"}},
      {conversion::OptionId::kTarget, "nothing-of-it", {"avr", "plain"}},  // a first word it does not have is left out
  };
  for (const Case& c : cases) EXPECT_EQ(ChoiceWords(Row(c.id), c.first), c.words) << Row(c.id).name;

  const conversion::OptionTable table = WithGamma();
  EXPECT_EQ(ChoiceWords(table.back()), (Words{"linear", "srgb", "print"}));
  EXPECT_EQ(ChoiceWords(table.back(), "print"), (Words{"print", "linear", "srgb"}));
}

// Each control's word sets its option and reads back the same.
TEST(StudioOptionWordsTest, EveryChoiceSetsItsOptionAndReadsBack) {
  for (const conversion::OptionRow& row : conversion::StandardOptionTable()) {
    if (!row.offered_by(conversion::kStudioProgram) || row.words.empty()) continue;
    for (const std::string& word : ChoiceWords(row)) {
      StudioOptions options;
      ASSERT_TRUE(SetOptionWord(options, row, word)) << row.name << " " << word;
      EXPECT_EQ(OptionWordOf(options, row), word) << row.name;
    }
    StudioOptions options;
    EXPECT_FALSE(SetOptionWord(options, row, "no-such-word")) << row.name;
    EXPECT_EQ(options, StudioOptions{}) << row.name;
  }
  StudioOptions options;
  EXPECT_TRUE(SetOptionWord(options, Row(conversion::OptionId::kThreshold), "254"));
  EXPECT_FALSE(SetOptionWord(options, Row(conversion::OptionId::kThreshold), "255"));
  EXPECT_EQ(options.conversion.threshold, 254);
}

TEST(StudioOptionWordsTest, AnAddedRowIsKeptInTheSettings) {
  const conversion::OptionTable table = WithGamma();
  StudioOptions options;
  ASSERT_TRUE(SetOptionWord(options, table.back(), "print"));
  EXPECT_FALSE(SetOptionWord(options, table.back(), "gamma-2"));

  MemorySettings store;
  WriteOptions(options, store, table);
  EXPECT_EQ(store.values()["picture/gamma"], "print");
  EXPECT_EQ(store.values()["picture/threshold"], "127");
  EXPECT_EQ(ReadOptions(store, table), options);

  // A word it cannot have keeps the option at its default; the table without
  // the row neither reads nor writes it.
  store.values()["picture/gamma"] = "gamma-2";
  EXPECT_TRUE(ReadOptions(store, table).other_words.empty());
  store.values()["picture/gamma"] = "linear";
  EXPECT_TRUE(ReadOptions(store).other_words.empty());
  MemorySettings plain;
  WriteOptions(options, plain);
  EXPECT_EQ(plain.values().count("picture/gamma"), 0u);
}

}  // namespace
}  // namespace pagebits::studio
