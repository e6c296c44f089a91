/*
 * Checks that the size helpers give the exact sum or product, and no value once it passes the
 * largest the type can hold.
 */
#include "platform/checked_size.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>

namespace pagebits::platform {
namespace {

TEST(CheckedSizeTest, OverflowIsCaughtAtTheEdges) {
  constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
  EXPECT_EQ(CheckedAdd(kMax - 1, 1), kMax);
  EXPECT_FALSE(CheckedAdd(kMax, 1));
  EXPECT_EQ(CheckedMul(kMax, 1), kMax);
  EXPECT_EQ(CheckedMul(0, kMax), 0u);
  // This product is exactly one more than kMax and would wrap to 0.
  EXPECT_FALSE(CheckedMul(kMax / 2 + 1, 2));
  EXPECT_EQ(CheckedMul(32767, 32767, 4), std::size_t{32767} * 32767 * 4);
  // The first two factors still fit; only the third overflows.
  EXPECT_FALSE(CheckedMul(kMax / 3, 2, 2));
}

TEST(CheckedSizeTest, SixtyFourBitCountsAreKeptWhateverTheSizeOfSizeT) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  // A 5 GB file's bits: more than a 32-bit size_t holds, and not cut.
  EXPECT_EQ(CheckedMul64(5'000'000'000u, 8), std::uint64_t{40'000'000'000u});
  EXPECT_EQ(CheckedMul64(5'000'000'000u, 1032, 8), std::uint64_t{41'280'000'000'000u});
  EXPECT_EQ(CheckedMul64(kMax, 1), kMax);
  EXPECT_EQ(CheckedMul64(0, kMax, 7), 0u);
  EXPECT_FALSE(CheckedMul64(std::uint64_t{1} << 32, std::uint64_t{1} << 32));
  EXPECT_FALSE(CheckedMul64(kMax / 3, 2, 2));
  // kMax / 4 * 4 is kMax - 3, so it just fits.
  EXPECT_EQ(CheckedMul64(kMax / 4, 2, 2), kMax / 4 * 4);
}

}  // namespace
}  // namespace pagebits::platform
