// ThreadedRows hands the sink behind it the very calls it gets, in their
// order, from another thread; a sink that fails there is left without End,
// and an abandoned load does not wait for it.
#include "resample/threaded_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <string>
#include <vector>

namespace pagebits::resample {
namespace {

// Writes down every call and the bytes of every row it takes.
class RecordingSink final : public picture::RowSink {
 public:
  bool refuse = false;
  int throw_at = -1;  // RowDone of this row throws, as a sink out of memory does
  std::vector<std::string> calls;
  std::vector<std::vector<std::uint8_t>> rows;

  bool Begin(int width, int height, int depth, picture::RowOrder order) override {
    calls.push_back("Begin " + std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth) +
                    (order == picture::RowOrder::kBottomUp ? " up" : " down"));
    if (refuse) return Refuse(picture::LoadProblem::kTooLarge, "no room");
    row_.assign(static_cast<std::size_t>(width * depth / 8), 0);
    return true;
  }
  std::uint8_t* RowBuffer(int y) override {
    calls.push_back("Buffer " + std::to_string(y));
    std::fill(row_.begin(), row_.end(), std::uint8_t{0});
    return row_.data();
  }
  void RowDone(int y) override {
    if (y == throw_at) throw std::bad_alloc();
    calls.push_back("Done " + std::to_string(y));
    rows.push_back(row_);
  }
  void End() override { calls.push_back("End"); }

 private:
  std::vector<std::uint8_t> row_;
};

// Row y of a 5-pixel 24-bit picture: every byte tells its row and place.
void WriteRow(std::uint8_t* row, int y) {
  for (int i = 0; i < 15; ++i) row[i] = static_cast<std::uint8_t>(y * 16 + i + 1);
}

// The calls a sink gets when a decoder hands it `ys` (in that order) directly.
std::vector<std::string> DirectCalls(const std::vector<int>& ys, int height, picture::RowOrder order) {
  RecordingSink direct;
  direct.Begin(5, height, 24, order);
  for (int y : ys) {
    WriteRow(direct.RowBuffer(y), y);
    direct.RowDone(y);
  }
  direct.End();
  return direct.calls;
}

TEST(ThreadedRowsTest, TheSinkBehindGetsTheSameCallsAndRows) {
  struct Case {
    std::string name;
    int height;
    picture::RowOrder order;
    std::vector<int> ys;
    std::size_t ring_bytes;  // 15 bytes a row: 30 gives the smallest ring, two rows
  };
  std::vector<int> many;
  for (int y = 0; y < 1000; ++y) many.push_back(y);
  const Case cases[] = {
      {"one row", 1, picture::RowOrder::kTopDown, {0}, 30},
      {"rows left out", 9, picture::RowOrder::kTopDown, {0, 2, 3, 7}, 30},
      {"bottom up", 7, picture::RowOrder::kBottomUp, {6, 5, 4, 3, 2, 1, 0}, 45},
      {"many rows through two slots", 1000, picture::RowOrder::kTopDown, many, 30},
      {"many rows through a larger ring", 1000, picture::RowOrder::kTopDown, many, 15 * 64},
      {"no row at all", 3, picture::RowOrder::kTopDown, {}, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingSink behind;
    ThreadedRows rows(behind, c.ring_bytes);
    ASSERT_TRUE(rows.Begin(5, c.height, 24, c.order));
    for (int y : c.ys) {
      std::uint8_t* row = rows.RowBuffer(y);
      for (int i = 0; i < 15; ++i) ASSERT_EQ(row[i], 0) << "a row handed out is cleared";
      WriteRow(row, y);
      rows.RowDone(y);
    }
    rows.End();
    EXPECT_FALSE(rows.failed());
    EXPECT_EQ(behind.calls, DirectCalls(c.ys, c.height, c.order));
    ASSERT_EQ(behind.rows.size(), c.ys.size());
    for (std::size_t i = 0; i < c.ys.size(); ++i) {
      std::vector<std::uint8_t> expected(15);
      WriteRow(expected.data(), c.ys[i]);
      EXPECT_EQ(behind.rows[i], expected) << "row " << c.ys[i];
    }
  }
}

TEST(ThreadedRowsTest, ARefusalOfTheSinkBehindIsItsOwn) {
  RecordingSink behind;
  behind.refuse = true;
  ThreadedRows rows(behind);
  EXPECT_FALSE(rows.Begin(5, 3, 24, picture::RowOrder::kTopDown));
  EXPECT_EQ(rows.refusal().problem, picture::LoadProblem::kTooLarge);
  EXPECT_EQ(rows.refusal().detail, "no room");
}

TEST(ThreadedRowsTest, ASinkThatThrowsTakesNoMoreRowsAndNoEnd) {
  RecordingSink behind;
  behind.throw_at = 4;
  ThreadedRows rows(behind, 30);
  ASSERT_TRUE(rows.Begin(5, 100, 24, picture::RowOrder::kTopDown));
  for (int y = 0; y < 100; ++y) {
    WriteRow(rows.RowBuffer(y), y);
    rows.RowDone(y);
  }
  rows.End();
  EXPECT_TRUE(rows.failed());
  const std::vector<std::string> expected = {"Begin 5x100x24 down", "Buffer 0", "Done 0", "Buffer 1", "Done 1",
                                             "Buffer 2",            "Done 2",   "Buffer 3", "Done 3", "Buffer 4"};
  EXPECT_EQ(behind.calls, expected);
}

TEST(ThreadedRowsTest, ALoadLeftWithoutEndStopsTheThread) {
  RecordingSink behind;
  {
    ThreadedRows rows(behind, 30);
    ASSERT_TRUE(rows.Begin(5, 100, 24, picture::RowOrder::kTopDown));
    WriteRow(rows.RowBuffer(0), 0);
    rows.RowDone(0);
    // Gone without End, as when a decoder's library gives up: nothing waits for ever.
  }
  ASSERT_FALSE(behind.calls.empty());
  EXPECT_NE(behind.calls.back(), "End");
}

}  // namespace
}  // namespace pagebits::resample
