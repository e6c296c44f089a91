#include "core/array_source_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/preview_fill.h"
#include "tests/support/temp_dir.h"

namespace pagebits::core {
namespace {

using imaging::ImageStore;
using testing::ReadFileText;
using testing::SetPreview;
using testing::TempDir;

// The file as the format describes it, built with printf from a list of bytes.
std::string ExpectedFile(const std::vector<int>& bytes) {
  std::string text = "#include <avr/pgmspace.h>\n\nconst uint8_t logo[] PROGMEM={\n";
  char buffer[32];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(buffer, sizeof buffer, "0x%02X, ", bytes[i]);
    text += buffer;
    if ((i + 1) % 16 == 0 || i + 1 == bytes.size()) {
      std::snprintf(buffer, sizeof buffer, "   // 0x%04X Bites\n", static_cast<unsigned>(i + 1));
      text += buffer;
    }
  }
  return text + "};";
}

// Page bytes of a pattern, computed straight from the pattern.
std::vector<int> PageBytes(const EditionProfile& profile, const std::function<bool(int, int)>& lit) {
  std::vector<int> bytes;
  for (int page = 0; page < profile.DisplayHeight / 8; ++page) {
    for (int x = 0; x < profile.DisplayWidth; ++x) {
      int value = 0;
      for (int k = 0; k < 8; ++k) value |= lit(x, page * 8 + k) ? 1 << k : 0;
      bytes.push_back(value);
    }
  }
  return bytes;
}

std::string WriteAndRead(const EditionProfile& profile, const std::function<bool(int, int)>& lit, int depth = 24) {
  TempDir dir;
  ImageStore store;
  SetPreview(store, profile, lit, depth);
  const std::string path = dir.File("graphics.c");
  EXPECT_TRUE(WriteArraySource(store, profile, path).ok());
  return ReadFileText(path);
}

struct EditionCase {
  const EditionProfile* profile;
  std::size_t file_size;
  const char* last_comment;
  int lines;
};

class ArraySourceEditionTest : public ::testing::TestWithParam<EditionCase> {};

TEST_P(ArraySourceEditionTest, AllBlackAndAllWholeFiles) {
  const auto& c = GetParam();
  for (bool white : {false, true}) {
    const std::string text = WriteAndRead(*c.profile, [&](int, int) { return white; });
    EXPECT_EQ(text.size(), c.file_size);
    EXPECT_EQ(text, ExpectedFile(std::vector<int>(c.profile->PageByteCount, white ? 0xFF : 0x00)));
    EXPECT_EQ(text.find(white ? "0x00," : "0xFF,"), std::string::npos);
    EXPECT_NE(text.find(c.last_comment), std::string::npos);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 3), "\n};");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3 + c.lines);
  }
}

TEST_P(ArraySourceEditionTest, EveryPixelLandsInItsBit) {
  const auto& c = GetParam();
  // A pattern whose bytes cover small values (leading zero) and letters (upper case).
  auto lit = [](int x, int y) { return ((x * 31 + y * 17 + x * y) % 7) < 3; };
  const std::string text = WriteAndRead(*c.profile, lit);
  EXPECT_EQ(text, ExpectedFile(PageBytes(*c.profile, lit)));
  EXPECT_EQ(WriteAndRead(*c.profile, lit, 32), text) << "the alpha byte plays no part";
}

INSTANTIATE_TEST_SUITE_P(Editions, ArraySourceEditionTest,
                         ::testing::Values(EditionCase{&kProfile128x64, 7420, "0x0400 Bites\n};", 64},
                                           EditionCase{&kProfile84x48, 3692, "0x01F8 Bites\n};", 32}));

TEST(ArraySourceTest, OneWhitePixelAtColumnThreeRowTen) {
  const std::string text = WriteAndRead(kProfile128x64, [](int x, int y) { return x == 3 && y == 10; });
  std::vector<int> bytes(1024, 0);
  bytes[131] = 0x04;
  EXPECT_EQ(text, ExpectedFile(bytes));
  const std::string ninth_line = "0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, "
                                 "0x00, 0x00, 0x00,    // 0x0090 Bites\n";
  EXPECT_NE(text.find(ninth_line), std::string::npos);
  EXPECT_EQ(ninth_line.size(), 115u);
}

TEST(ArraySourceTest, TopRowWhiteGivesOnesForTheFirstPage) {
  const std::string text = WriteAndRead(kProfile128x64, [](int, int y) { return y == 0; });
  std::vector<int> bytes(1024, 0);
  std::fill(bytes.begin(), bytes.begin() + 128, 0x01);
  EXPECT_EQ(text, ExpectedFile(bytes));
}

TEST(ArraySourceTest, HexDigitsHaveALeadingZeroAndUpperCase) {
  // Column 0 gets 0x05 (rows 0 and 2), column 1 gets 0xAB (rows 0, 1, 3, 5, 7).
  const std::string text = WriteAndRead(kProfile84x48, [](int x, int y) {
    if (x == 0) return y == 0 || y == 2;
    if (x == 1) return y == 0 || y == 1 || y == 3 || y == 5 || y == 7;
    return false;
  });
  EXPECT_EQ(text.substr(58, 12), "0x05, 0xAB, ");
}

TEST(ArraySourceTest, SavingTwiceAndOverALongerFileGivesTheSameBytes) {
  TempDir dir;
  ImageStore store;
  SetPreview(store, kProfile84x48, [](int x, int y) { return (x + y) % 3 == 0; });
  const std::string path = dir.Write("graphics.c", std::string(20000, '#'));
  ASSERT_TRUE(WriteArraySource(store, kProfile84x48, path).ok());
  const std::string first = ReadFileText(path);
  ASSERT_TRUE(WriteArraySource(store, kProfile84x48, path).ok());
  EXPECT_EQ(ReadFileText(path), first);
  EXPECT_EQ(first.size(), 3692u);
}

TEST(ArraySourceTest, NoPreviewWritesNothing) {
  TempDir dir;
  ImageStore store;
  const std::string path = dir.File("graphics.c");
  EXPECT_EQ(WriteArraySource(store, kProfile128x64, path).status, WriteResult::Status::kNoPicture);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(ArraySourceTest, FailuresAreReportedWithThePath) {
  TempDir dir;
  ImageStore store;
  SetPreview(store, kProfile128x64, [](int, int) { return true; });
  std::vector<std::string> paths = {dir.File("no/such/folder/graphics.c")};
  if (std::filesystem::exists("/dev/full")) paths.push_back("/dev/full");
  for (const std::string& path : paths) {
    const WriteResult result = WriteArraySource(store, kProfile128x64, path);
    EXPECT_EQ(result.status, WriteResult::Status::kFailed) << path;
    EXPECT_EQ(result.failed_path, path);
    EXPECT_NE(result.error, 0);
  }
}

}  // namespace
}  // namespace pagebits::core
