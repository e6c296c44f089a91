// A sketch pagebits wrote is told from one the user changed by its checksum
// line; the edition's fixed sketch by its text.
#include "output/sketch_marker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "output/sketch_folder_writer.h"
#include "output/sketch_text.h"
#include "tests/support/temp_dir.h"

namespace pagebits::output {
namespace {

using testing::TempDir;

TEST(SketchMarkerTest, TheChecksumIsFnv1aOfTheTextAbove) {
  // The published FNV-1a 32-bit values.
  EXPECT_EQ(Fnv1a32(""), 0x811c9dc5u);
  EXPECT_EQ(Fnv1a32("a"), 0xe40c292cu);
  EXPECT_EQ(Fnv1a32("foobar"), 0xbf9cf968u);
  // The checksum covers the text with its line end: the digits are the hash of "a\n", not of "a",
  // as the direct call below confirms.
  EXPECT_EQ(WithChecksumLine("a\n"), "a\n// pagebits: checksum " "2524c6d2" "\n");
  EXPECT_EQ(Fnv1a32("a\n"), 0x2524c6d2u);
}

TEST(SketchMarkerTest, OnlyAnUntouchedSketchIsPagebits) {
  SketchInfo info;
  info.width = 128;
  info.height = 32;
  const std::string sketch = SketchSource(SketchLibrary::kAdafruitSsd1306, info);
  EXPECT_TRUE(IsPagebitsSketch(sketch));
  // The edition's fixed sketch carries no checksum line and is recognised by its exact text, which
  // is why one added line end is enough to disown it below.
  EXPECT_TRUE(IsPagebitsSketch(SketchText()));
  struct Case {
    const char* what;
    std::string text;
  };
  std::string one_byte = sketch;
  // Flips the lowest bit of one byte above the marker, so the stored checksum no longer fits the
  // text.
  one_byte[10] ^= 1;
  const Case edited[] = {
      {"one byte changed", one_byte},
      {"a line added above the marker", "// mine\n" + sketch},
      {"a line added below the marker", sketch + "void extra() {}\n"},
      {"the marker's line end gone", sketch.substr(0, sketch.size() - 1)},
      {"the marker gone", sketch.substr(0, sketch.rfind("// pagebits"))},
      {"the edition's sketch with a line end", std::string(SketchText()) + "\n"},
      {"the edition's sketch with a marker", WithChecksumLine(std::string(SketchText()) + "\n").substr(1)},
      {"empty", ""},
      {"a marker alone of another text", "// pagebits: checksum 811c9dc4\n"},
  };
  for (const Case& c : edited) EXPECT_FALSE(IsPagebitsSketch(c.text)) << c.what;
  // With no text above the marker the checksum is that of the empty string, 811c9dc5. The case
  // above differs from it in the last digit alone and is refused.
  EXPECT_TRUE(IsPagebitsSketch("// pagebits: checksum 811c9dc5\n"));  // of nothing
}

TEST(SketchMarkerTest, AFileIsTheUsersUnlessPagebitsWroteItAsItIs) {
  TempDir dir;
  SketchInfo info;
  info.name = "sprite";
  const std::string sketch = SketchSource(SketchLibrary::kU8g2, info);
  // A path with no file holds nothing of the user's that could be lost, so the answer is false.
  EXPECT_FALSE(IsUsersSketch(dir.File("missing.ino")));
  EXPECT_FALSE(IsUsersSketch(dir.path().string()));  // a folder: the writer reports it
  EXPECT_FALSE(IsUsersSketch(dir.Write("ours.ino", sketch)));
  EXPECT_FALSE(IsUsersSketch(dir.Write("edition.ino", std::string(SketchText()))));
  EXPECT_TRUE(IsUsersSketch(dir.Write("edited.ino", sketch + "// my note\n")));
  // An existing but empty file has neither marker nor fixed text, so it counts as the user's.
  EXPECT_TRUE(IsUsersSketch(dir.Write("empty.ino", std::string())));
  // This file is 2 MiB (2 << 20 bytes) of text without a marker, so size does not stop a file from
  // counting as the user's.
  EXPECT_TRUE(IsUsersSketch(dir.Write("huge.ino", std::string(2 << 20, 'x'))));
}

}  // namespace
}  // namespace pagebits::output
