/*
 * Checks that ByteCursor reads little-endian numbers and spans from a byte buffer, and that a
 * read, seek or skip beyond the end fails and leaves the position as it was.
 */
#include "platform/byte_cursor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace pagebits::platform {
namespace {

TEST(ByteCursorTest, ReadsLittleEndianValuesAndStopsAtTheEnd) {
  const std::vector<std::uint8_t> bytes = {0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFF};
  ByteCursor cursor(bytes);
  std::uint8_t u8 = 0;
  std::uint16_t u16 = 0;
  std::uint32_t u32 = 0;
  ASSERT_TRUE(cursor.ReadU8(u8));
  ASSERT_TRUE(cursor.ReadU16LE(u16));
  ASSERT_TRUE(cursor.ReadU32LE(u32));
  EXPECT_EQ(u8, 0x01);
  EXPECT_EQ(u16, 0x1234);
  EXPECT_EQ(u32, 0x12345678u);
  EXPECT_EQ(cursor.remaining(), 1u);
  // Too few bytes: the read fails and the position stays.
  EXPECT_FALSE(cursor.ReadU16LE(u16));
  EXPECT_FALSE(cursor.ReadU32LE(u32));
  EXPECT_EQ(cursor.position(), 7u);
  std::int32_t s32 = 0;
  EXPECT_FALSE(cursor.ReadS32LE(s32));
  // The failed reads moved nothing, so the last byte is still there.
  ASSERT_TRUE(cursor.ReadU8(u8));
  EXPECT_EQ(u8, 0xFF);
  EXPECT_FALSE(cursor.ReadU8(u8));
}

TEST(ByteCursorTest, SeekSkipAndSpansRespectTheLength) {
  const std::vector<std::uint8_t> bytes(10, 7);
  ByteCursor cursor(bytes);
  // The end itself is a valid position; one past it is not.
  EXPECT_TRUE(cursor.Seek(10));
  EXPECT_FALSE(cursor.Seek(11));
  EXPECT_EQ(cursor.position(), 10u);
  EXPECT_TRUE(cursor.Seek(4));
  EXPECT_FALSE(cursor.Skip(7));
  EXPECT_TRUE(cursor.Skip(6));
  EXPECT_TRUE(cursor.Seek(2));
  std::span<const std::uint8_t> span;
  // From position 2 this count would wrap a plain sum to 1, so the check must not add first.
  EXPECT_FALSE(cursor.ReadSpan(std::numeric_limits<std::size_t>::max(), span));
  ASSERT_TRUE(cursor.ReadSpan(8, span));
  EXPECT_EQ(span.size(), 8u);
  std::uint8_t out[4];
  EXPECT_FALSE(cursor.ReadBytes(out, 1));
  ByteCursor empty;
  EXPECT_TRUE(empty.empty());
  EXPECT_FALSE(empty.Skip(1));
}

}  // namespace
}  // namespace pagebits::platform
