// The file-system layer over UTF-8 paths, on POSIX and (under Wine) on
// Windows: which file a path names whatever its spelling, and names with
// letters beyond ASCII going through to the system unchanged.
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/support/temp_dir.h"

namespace pagebits::platform {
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

// Bytes that differ from page to page and within each page.
std::string PagesOfText(std::size_t length) {
  std::string text(length, '\0');
  for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>((i * 7 + i / 4096) & 255);
  return text;
}

TEST(FileSystemTest, SeekFileMovesWithSixtyFourBitOffsets) {
  TempDir dir;
  const std::string path = dir.Write("ten.bin", "0123456789");
  std::FILE* file = OpenFileStream(path, "rb");
  ASSERT_NE(file, nullptr);
  struct Case {
    std::int64_t offset;
    int whence;
    std::optional<std::uint64_t> at;  // the position after the move
    int next;                         // the byte read there, EOF past the end
  };
  const Case cases[] = {
      {4, SEEK_SET, 4, '4'},
      {2, SEEK_CUR, 7, '7'},  // from 5, after the byte read
      {-3, SEEK_END, 7, '7'},
      {0, SEEK_END, 10, EOF},
      {25, SEEK_SET, 25, EOF},  // past the end, as lseek allows
      {std::int64_t{5} << 30, SEEK_SET, std::uint64_t{5} << 30, EOF},  // beyond what 32 bits hold
      {-1, SEEK_SET, std::nullopt, EOF},
      {0, SEEK_SET, 0, '0'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.offset) + " from " + std::to_string(c.whence));
    const auto at = SeekFile(file, c.offset, c.whence);
    EXPECT_EQ(at, c.at);
    if (at) {
      EXPECT_EQ(std::fgetc(file), c.next);
    }
  }
  std::fclose(file);
  EXPECT_FALSE(SeekFile(nullptr, 0, SEEK_SET).has_value());
}

// A view holds the file's bytes, and the same bytes again after its pages
// were given back; it ignores the stream's position and leaves it alone.
TEST(FileSystemTest, FileViewHoldsTheFileBeforeAndAfterItsPagesGoBack) {
  TempDir dir;
  const std::string text = PagesOfText(3 * 4096 + 1001);
  const std::string path = dir.Write("pages.bin", text);
  std::FILE* file = OpenFileStream(path, "rb");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(std::fseek(file, 100, SEEK_SET), 0);
  for (std::uint64_t size : {std::uint64_t{1}, std::uint64_t{4097}, std::uint64_t{text.size()}}) {
    SCOPED_TRACE(size);
    const auto view = MapFileView(file, size);
    ASSERT_TRUE(view.has_value());
    ASSERT_EQ(view->size, size);
    const std::string expected = text.substr(0, static_cast<std::size_t>(size));
    auto held = [&] { return std::string(reinterpret_cast<const char*>(view->bytes), static_cast<std::size_t>(size)); };
    EXPECT_EQ(held(), expected);
    ReleaseFileViewPages(*view);
    EXPECT_EQ(held(), expected);
    ReleaseFileViewPages(*view);
    EXPECT_EQ(view->bytes[size - 1], static_cast<std::uint8_t>(text[static_cast<std::size_t>(size - 1)]));
    UnmapFileView(*view);
  }
  EXPECT_EQ(std::ftell(file), 100);
  EXPECT_FALSE(MapFileView(file, 0).has_value());
  EXPECT_FALSE(MapFileView(nullptr, 10).has_value());
  std::fclose(file);
}

}  // namespace
}  // namespace pagebits::platform
