#include "imaging/file_cursor.h"
#include "imaging/file_system.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace pagebits::imaging {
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

}  // namespace
}  // namespace pagebits::imaging
