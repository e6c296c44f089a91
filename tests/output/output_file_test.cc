/*
 * Drives a buffered file writer through Create, Write and Close and compares the bytes on disk
 * with what was written. The normal path runs in a temporary directory, where a file counts as
 * finished once Close has returned true. The failure path needs a path that cannot be opened, or a
 * device that refuses data, because a buffered Write can succeed long before the system sees the
 * bytes.
 */
#include "output/output_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/file_system.h"
#include "tests/support/temp_dir.h"

namespace pagebits::output {
namespace {

using testing::ReadFileText;
using testing::TempDir;

TEST(OutputFileTest, ReplacesALongerFileCompletely) {
  TempDir dir;
  // The old content is far longer than the new: without truncation, 9997 of the 10000 x's would
  // remain behind "abc".
  const std::string path = dir.Write("out.c", std::string(10000, 'x'));
  OutputFile out;
  ASSERT_TRUE(out.Create(path));
  EXPECT_TRUE(out.Write("abc"));
  EXPECT_TRUE(out.Close());
  EXPECT_EQ(ReadFileText(path), "abc");
}

TEST(OutputFileTest, TextsOfEverySizeArriveInOrder) {
  // Pieces that fit the buffer, fill it exactly, overflow it and exceed it.
  TempDir dir;
  const std::string path = dir.File("big.txt");
  std::string expected;
  OutputFile out;
  ASSERT_TRUE(out.Create(path));
  int n = 0;
  for (std::size_t size : {1u, 4095u, 1u, 4096u, 7u, 9000u, 4094u, 3u, 0u, 115u}) {
    // Each piece has its own letter, 'a' to 'j' over the ten sizes, so a lost or swapped piece
    // changes the result. The piece of size 0 adds nothing but must still be accepted.
    std::string piece(size, static_cast<char>('a' + n++ % 26));
    expected += piece;
    ASSERT_TRUE(out.Write(piece));
  }
  ASSERT_TRUE(out.Close());
  EXPECT_EQ(ReadFileText(path), expected);
}

TEST(OutputFileTest, BackslashesBecomeSlashes) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "sub");
  const std::string windows_style = dir.path().string() + "\\sub\\file.c";
#ifdef _WIN32
  EXPECT_EQ(platform::NativePath(windows_style), windows_style);  // the system's own separator
#else
  EXPECT_EQ(platform::NativePath(windows_style), dir.path().string() + "/sub/file.c");
#endif
  OutputFile out;
  ASSERT_TRUE(out.Create(windows_style));
  out.Write("x");
  ASSERT_TRUE(out.Close());
  // Reading through the slash path proves the file landed inside sub. Where a backslash is an
  // ordinary name character, an unconverted path would have made an oddly named file beside it.
  EXPECT_EQ(ReadFileText(dir.File("sub/file.c")), "x");
}

TEST(OutputFileTest, CreateFailsInAMissingFolderAndOnAFolder) {
  TempDir dir;
  for (const std::string& path : {dir.File("missing/file.c"), dir.path().string()}) {
    OutputFile out;
    EXPECT_FALSE(out.Create(path)) << path;
    EXPECT_FALSE(out.Write("text"));
    EXPECT_FALSE(out.Close());
    EXPECT_NE(out.error(), 0);
  }
}

TEST(OutputFileTest, AFullDiskIsNoSuccess) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  // A small text sits in the buffer until Close, which must report the failure.
  OutputFile small;
  // Opening this device succeeds; it is the writing of data that fails with ENOSPC.
  ASSERT_TRUE(small.Create("/dev/full"));
  EXPECT_TRUE(small.Write("short"));
  EXPECT_FALSE(small.Close());
  EXPECT_EQ(small.error(), ENOSPC);
  // A large text fails at once, and later writes do nothing.
  OutputFile large;
  ASSERT_TRUE(large.Create("/dev/full"));
  EXPECT_FALSE(large.Write(std::string(5000, 'z')));
  EXPECT_FALSE(large.Write("more"));
  EXPECT_FALSE(large.Close());
}

}  // namespace
}  // namespace pagebits::output
