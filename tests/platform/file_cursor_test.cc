#include "platform/file_cursor.h"
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace pagebits::platform {
namespace {

// Reads of 1..5 bytes through windows of 1..7 bytes over a 23-byte file
// (bytes 0, 1, ..., 22) that runs out part-way through a read: every read
// gives the file's next bytes, in order across refills of the window, and the
// read that would pass the end (or exceed the window) fails.
TEST(FileCursorTest, ReadsTheFileInOrderAcrossItsWindow) {
  std::vector<std::uint8_t> bytes(23);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
  for (std::size_t window = 1; window <= 7; ++window) {
    for (std::size_t step = 1; step <= 5; ++step) {
      SCOPED_TRACE("window " + std::to_string(window) + ", reads of " + std::to_string(step));
      std::FILE* file = OpenMemoryStream(bytes);
      ASSERT_NE(file, nullptr);
      FileCursor cursor(file, window);
      ASSERT_TRUE(cursor.Seek(2));
      std::size_t at = 2;
      std::span<const std::uint8_t> got;
      while (cursor.ReadSpan(step, got)) {
        ASSERT_EQ(got.size(), step);
        for (std::size_t k = 0; k < step; ++k) ASSERT_EQ(got[k], at + k);
        at += step;
      }
      // The failed read was one that passed the end or the window.
      EXPECT_TRUE(step > window || at + step > bytes.size()) << at;
      if (step <= window) {
        // What is left can still be read a byte at a time, then nothing.
        std::uint8_t byte = 0;
        while (cursor.ReadU8(byte)) EXPECT_EQ(byte, at++);
        EXPECT_EQ(at, bytes.size());
      }
      std::fclose(file);
    }
  }
}

// Two cursors over one file, each bounded to its part (bytes 3..11 and
// 12..22 of the 23-byte file), read in turns through small windows: each
// gives its own part's bytes in order, whatever the other did to the file's
// position, and stops at its part's end; a skip moves on within the part
// (past the window too) and fails, the place kept, when it would pass the end.
TEST(FileCursorTest, CursorsOverPartsOfOneFileKeepTheirOwnPlaces) {
  std::vector<std::uint8_t> bytes(23);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
  for (std::size_t window = 2; window <= 5; ++window) {
    SCOPED_TRACE("window " + std::to_string(window));
    std::FILE* file = OpenMemoryStream(bytes);
    ASSERT_NE(file, nullptr);
    FileCursor first(file, window, 12);
    FileCursor second(file, window, 23);
    ASSERT_TRUE(first.Seek(3));
    ASSERT_TRUE(second.Seek(12));
    EXPECT_FALSE(first.Seek(13));  // past its end
    std::vector<int> got_first, got_second;
    std::uint8_t byte = 0;
    bool more_first = true, more_second = true;
    while (more_first || more_second) {
      if (more_first && (more_first = first.ReadU8(byte))) got_first.push_back(byte);
      if (more_second && (more_second = second.ReadU8(byte))) got_second.push_back(byte);
    }
    EXPECT_EQ(got_first, (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(got_second, (std::vector<int>{12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}));

    FileCursor skipping(file, window, 20);
    ASSERT_TRUE(skipping.Seek(1));
    ASSERT_TRUE(skipping.ReadU8(byte));
    EXPECT_TRUE(skipping.Skip(1));  // within the window when it holds 2 or more
    ASSERT_TRUE(skipping.ReadU8(byte));
    EXPECT_EQ(byte, 3);
    EXPECT_TRUE(skipping.Skip(9));  // past any of these windows
    EXPECT_EQ(skipping.offset(), 13u);
    ASSERT_TRUE(skipping.ReadU8(byte));
    EXPECT_EQ(byte, 13);
    EXPECT_FALSE(skipping.Skip(7));  // to 21, past the end at 20
    EXPECT_EQ(skipping.offset(), 14u);
    EXPECT_TRUE(skipping.Skip(6));  // to the end itself
    EXPECT_FALSE(skipping.ReadU8(byte));
    std::fclose(file);
  }
}

}  // namespace
}  // namespace pagebits::platform
