// What an edition's Save writes for a bitmap: graphics.c, a PROGMEM array
// `logo` of page bytes, sixteen entries to a line, each line closed by a
// byte-count comment; checked against the file built straight from the bits.
#include "output/output_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "output/output_plan.h"
#include "tests/support/edition_reference.h"
#include "tests/support/temp_dir.h"

namespace pagebits::output {
namespace {

using testing::BitmapOf;
using testing::ExpectedArrayFile;
using testing::PageBytesOf;
using testing::ReadFileText;
using testing::TempDir;

picture::Bitmap EditionBitmap(const EditionProfile& profile, const std::function<bool(int, int)>& lit) {
  return BitmapOf(profile.DisplayWidth, profile.DisplayHeight, lit);
}

// Saves the pattern as the edition does and reads graphics.c back.
std::string SaveAndRead(const EditionProfile& profile, const std::function<bool(int, int)>& lit) {
  TempDir desktop;
  const std::string folder = desktop.path().string() + "/";
  EXPECT_TRUE(WriteEditionFiles(EditionBitmap(profile, lit), profile, folder).ok());
  return ReadFileText(folder + std::string(profile.ArrayFilePath));
}

struct EditionCase {
  const EditionProfile* profile;
  std::size_t file_size;
  const char* last_comment;
  int lines;
};

class EditionArrayTest : public ::testing::TestWithParam<EditionCase> {};

TEST_P(EditionArrayTest, AllBlackAndAllWholeFiles) {
  const auto& c = GetParam();
  for (bool white : {false, true}) {
    const std::string text = SaveAndRead(*c.profile, [&](int, int) { return white; });
    EXPECT_EQ(text.size(), c.file_size);
    EXPECT_EQ(text, ExpectedArrayFile(std::vector<int>(c.profile->PageByteCount, white ? 0xFF : 0x00)));
    EXPECT_EQ(text.find(white ? "0x00," : "0xFF,"), std::string::npos);
    EXPECT_NE(text.find(c.last_comment), std::string::npos);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 3), "\n};");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3 + c.lines);
  }
}

TEST_P(EditionArrayTest, EveryPixelLandsInItsBit) {
  const auto& c = GetParam();
  // A pattern whose bytes cover small values (leading zero) and letters (upper case).
  auto lit = [](int x, int y) { return ((x * 31 + y * 17 + x * y) % 7) < 3; };
  const std::string text = SaveAndRead(*c.profile, lit);
  EXPECT_EQ(text, ExpectedArrayFile(PageBytesOf(EditionBitmap(*c.profile, lit))));
  // The plan holds the same text before anything is written.
  EXPECT_EQ(PlanEditionFiles(EditionBitmap(*c.profile, lit), *c.profile, "").front().text, text);
}

INSTANTIATE_TEST_SUITE_P(Editions, EditionArrayTest,
                         ::testing::Values(EditionCase{&kProfile128x64, 7420, "0x0400 Bites\n};", 64},
                                           EditionCase{&kProfile84x48, 3692, "0x01F8 Bites\n};", 32}));

TEST(EditionArrayTest, OneWhitePixelAtColumnThreeRowTen) {
  const std::string text = SaveAndRead(kProfile128x64, [](int x, int y) { return x == 3 && y == 10; });
  std::vector<int> bytes(1024, 0);
  bytes[131] = 0x04;
  EXPECT_EQ(text, ExpectedArrayFile(bytes));
  const std::string ninth_line = "0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, "
                                 "0x00, 0x00, 0x00,    // 0x0090 Bites\n";
  EXPECT_NE(text.find(ninth_line), std::string::npos);
  EXPECT_EQ(ninth_line.size(), 115u);
}

TEST(EditionArrayTest, TopRowWhiteGivesOnesForTheFirstPage) {
  const std::string text = SaveAndRead(kProfile128x64, [](int, int y) { return y == 0; });
  std::vector<int> bytes(1024, 0);
  std::fill(bytes.begin(), bytes.begin() + 128, 0x01);
  EXPECT_EQ(text, ExpectedArrayFile(bytes));
}

TEST(EditionArrayTest, HexDigitsHaveALeadingZeroAndUpperCase) {
  // Column 0 gets 0x05 (rows 0 and 2), column 1 gets 0xAB (rows 0, 1, 3, 5, 7).
  const std::string text = SaveAndRead(kProfile84x48, [](int x, int y) {
    if (x == 0) return y == 0 || y == 2;
    if (x == 1) return y == 0 || y == 1 || y == 3 || y == 5 || y == 7;
    return false;
  });
  EXPECT_EQ(text.substr(58, 12), "0x05, 0xAB, ");
}

TEST(EditionArrayTest, SavingTwiceAndOverALongerFileGivesTheSameBytes) {
  TempDir dir;
  const picture::Bitmap bitmap = EditionBitmap(kProfile84x48, [](int x, int y) { return (x + y) % 3 == 0; });
  const std::string path = dir.Write("graphics.c", std::string(20000, '#'));
  const std::string folder = dir.path().string() + "/";
  ASSERT_TRUE(WriteEditionFiles(bitmap, kProfile84x48, folder).ok());
  const std::string first = ReadFileText(path);
  ASSERT_TRUE(WriteEditionFiles(bitmap, kProfile84x48, folder).ok());
  EXPECT_EQ(ReadFileText(path), first);
  EXPECT_EQ(first.size(), 3692u);
}

TEST(EditionArrayTest, FailuresAreReportedWithThePath) {
  TempDir dir;
  const std::string missing = dir.File("no/such/folder") + "/";
  for (const EditionProfile* profile : {&kProfile128x64, &kProfile84x48}) {
    SCOPED_TRACE(profile->DisplayWidth);
    const WriteResult result = WriteEditionFiles(EditionBitmap(*profile, [](int, int) { return true; }), *profile, missing);
    EXPECT_EQ(result.status, WriteResult::Status::kFailed);
    // The sketch folder that could not be made, or graphics.c itself.
    EXPECT_EQ(result.failed_path, missing + std::string(profile->WritesSketch ? profile->SketchFolderName
                                                                                : profile->ArrayFilePath));
    EXPECT_NE(result.error, 0);
  }
  if (std::filesystem::exists("/dev/full")) {
    const picture::Bitmap bitmap = EditionBitmap(kProfile84x48, [](int, int) { return true; });
    const WriteResult result = WriteTextFile(PlanEditionFiles(bitmap, kProfile84x48, "").front().text, "/dev/full");
    EXPECT_EQ(result.status, WriteResult::Status::kFailed);
    EXPECT_EQ(result.failed_path, "/dev/full");
    EXPECT_NE(result.error, 0);
  }
}

}  // namespace
}  // namespace pagebits::output
