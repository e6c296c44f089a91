// The file-system layer over UTF-8 paths, on POSIX and (under Wine) on
// Windows: which file a path names whatever its spelling, and names with
// letters beyond ASCII going through to the system unchanged.
#include "imaging/file_system.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace pagebits::imaging {
namespace {

namespace fs = std::filesystem;
using pagebits::testing::TempDir;

// "папка" and "картинка.bmp" in UTF-8.
const std::string kFolder = "\xD0\xBF\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0";
const std::string kFile = "\xD0\xBA\xD0\xB0\xD1\x80\xD1\x82\xD0\xB8\xD0\xBD\xD0\xBA\xD0\xB0.bmp";

// The same name through the standard library's own UTF-8 route (char8_t), not the layer's.
fs::path Native(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

TEST(FileSystemTest, IdentityFollowsTheFileNotTheName) {
  TempDir dir;
  const std::string base = dir.path().string();
  dir.Write("a.bin", "first");
  dir.Write("b.bin", "second");
  fs::create_directory(dir.path() / "sub");
  std::error_code linked;
  fs::create_hard_link(dir.path() / "a.bin", dir.path() / "a-link.bin", linked);

  const auto a = IdentifyFile(base + "/a.bin");
  ASSERT_TRUE(a.has_value());
  const struct {
    std::string path;
    bool same_as_a;
  } kCases[] = {
      {base + "/a.bin", true},
      {base + "/sub/../a.bin", true},
      {base + "/./a.bin", true},
      {base + "/b.bin", false},
      {base + "/sub", false},
      {base, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    const auto other = IdentifyFile(c.path);
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(*other == *a, c.same_as_a);
  }
  if (!linked) {
    EXPECT_EQ(IdentifyFile(base + "/a-link.bin"), a);  // a second name of the same file
  }
  EXPECT_FALSE(IdentifyFile(base + "/absent.bin").has_value());
  EXPECT_FALSE(IdentifyFile(base + "/absent/a.bin").has_value());
}

TEST(FileSystemTest, NamesBeyondAsciiReachTheSystemAsTheyAre) {
  TempDir dir;
  const std::string folder = dir.path().string() + "/" + kFolder;
  ASSERT_EQ(MakeFolder(folder), 0);
  EXPECT_TRUE(fs::is_directory(Native(folder)));
  EXPECT_NE(MakeFolder(folder), 0);  // already there

  const std::string file = folder + "/" + kFile;
  std::FILE* out = OpenFileStream(file, "wb");
  ASSERT_NE(out, nullptr);
  std::fputs("7 bytes", out);
  std::fclose(out);
  EXPECT_EQ(fs::file_size(Native(file)), 7u);

  const PathStatus status = InspectPath(file);
  EXPECT_EQ(status.kind, PathKind::kRegularFile);
  EXPECT_EQ(status.size, 7u);
  EXPECT_EQ(InspectPath(folder).kind, PathKind::kFolder);
  EXPECT_EQ(InspectPath(folder + "/absent").kind, PathKind::kMissing);
  EXPECT_EQ(ReadAccessError(file), 0);
  EXPECT_TRUE(IdentifyFile(file).has_value());

  // Back and forth between UTF-8 and the standard library's paths.
  EXPECT_EQ(FileSystemPath(file), Native(file));
  EXPECT_EQ(Utf8FromPath(FileSystemPath(file)), file);
  EXPECT_EQ(Utf8FromPath(FileSystemPath(file).parent_path()), folder);
}

}  // namespace
}  // namespace pagebits::imaging
