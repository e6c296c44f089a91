#include "imaging/checked_size.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>

namespace pagebits::imaging {
namespace {

TEST(CheckedSizeTest, OverflowIsCaughtAtTheEdges) {
  constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
  EXPECT_EQ(CheckedAdd(kMax - 1, 1), kMax);
  EXPECT_FALSE(CheckedAdd(kMax, 1));
  EXPECT_EQ(CheckedMul(kMax, 1), kMax);
  EXPECT_EQ(CheckedMul(0, kMax), 0u);
  EXPECT_FALSE(CheckedMul(kMax / 2 + 1, 2));
  EXPECT_EQ(CheckedMul(32767, 32767, 4), std::size_t{32767} * 32767 * 4);
  EXPECT_FALSE(CheckedMul(kMax / 3, 2, 2));
}

}  // namespace
}  // namespace pagebits::imaging
