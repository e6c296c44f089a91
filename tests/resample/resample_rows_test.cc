#include "resample/resample_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "resample/bicubic_paths.h"
#include "resample/resample.h"
#include "tests/support/picture_fill.h"

namespace pagebits::resample {
namespace {

using testing::NoisePicture;

bool SamePixels(const picture::Picture& a, const picture::Picture& b) {
  if (a.width() != b.width() || a.height() != b.height() || a.bits_per_pixel() != b.bits_per_pixel()) return false;
  const std::size_t line = static_cast<std::size_t>(a.width()) * a.bytes_per_pixel();
  for (int y = 0; y < a.height(); ++y) {
    if (std::memcmp(a.Row(y), b.Row(y), line) != 0) return false;
  }
  return true;
}

// The rows of `source` into `sink` in `order`, leaving out the rows `skip` says.
template <typename Skip>
void SendRows(const picture::Picture& source, picture::RowSink& sink, picture::RowOrder order, Skip skip) {
  ASSERT_TRUE(sink.Begin(source.width(), source.height(), source.bits_per_pixel(), order));
  const std::size_t line = static_cast<std::size_t>(source.width()) * source.bytes_per_pixel();
  for (int i = 0; i < source.height(); ++i) {
    const int y = order == picture::RowOrder::kTopDown ? i : source.height() - 1 - i;
    if (skip(y)) continue;
    std::memcpy(sink.RowBuffer(y), source.Row(y), line);
    sink.RowDone(y);
  }
  sink.End();
}

std::unique_ptr<picture::Picture> Streamed(const picture::Picture& source, int width, int height,
                                           picture::RowOrder order) {
  ResampleRows sink(width, height, std::uint64_t{1} << 30);
  SendRows(source, sink, order, [](int) { return false; });
  return sink.TakeResult();
}

struct SizeCase {
  int sw, sh, dw, dh;
};

// Shrinks, enlargements, mixed, both bicubic pass orders, odd sizes, the
// editions' display sizes, and the same size (a copy).
const SizeCase kSizes[] = {
    {1, 1, 128, 64},   {7, 3, 128, 64},   {9, 5, 84, 48},    {257, 33, 128, 64}, {257, 33, 84, 48},
    {640, 480, 128, 64}, {480, 640, 84, 48}, {300, 20, 128, 64}, {20, 300, 128, 64}, {128, 64, 128, 64},
    {1000, 3, 7, 5},   {3, 1000, 9, 5},   {33, 257, 257, 33}, {64, 64, 200, 7},  {5, 400, 3, 400},
};

class ResampleRowsTest : public ::testing::TestWithParam<int> {};

// Every size, both depths, both row orders and every bicubic path: the bytes
// of the whole-picture resample.
TEST_P(ResampleRowsTest, GivesTheWholePictureResampleBytes) {
  const int depth = GetParam();
  std::vector<BicubicPath> paths = {BicubicPath::kPortable};
  if (BicubicPathAvailable(BicubicPath::kAvx2)) paths.push_back(BicubicPath::kAvx2);
  const BicubicPath before = ActiveBicubicPath();
  unsigned seed = 1;
  for (const SizeCase& size : kSizes) {
    auto source = NoisePicture(size.sw, size.sh, depth, seed++);
    for (BicubicPath path : paths) {
      ASSERT_TRUE(SetBicubicPath(path));
      auto whole = ResamplePicture(*source, size.dw, size.dh);
      ASSERT_NE(whole, nullptr);
      for (picture::RowOrder order : {picture::RowOrder::kTopDown, picture::RowOrder::kBottomUp}) {
        auto streamed = Streamed(*source, size.dw, size.dh, order);
        ASSERT_NE(streamed, nullptr);
        EXPECT_TRUE(SamePixels(*whole, *streamed))
            << size.sw << "x" << size.sh << " -> " << size.dw << "x" << size.dh << " path " << BicubicPathName(path)
            << (order == picture::RowOrder::kTopDown ? " top-down" : " bottom-up");
      }
    }
  }
  SetBicubicPath(before);
}

// Rows a decoder never handed over are black, as in a picture that was
// cleared before the decoding: a gap, and rows missing at the end.
TEST_P(ResampleRowsTest, RowsLeftOutAreBlack) {
  const int depth = GetParam();
  auto source = NoisePicture(101, 77, depth, 7);
  const auto missing = [](int y) { return (y >= 20 && y < 31) || y >= 70; };
  auto holed = picture::Picture::Create(101, 77, depth);
  const std::size_t line = static_cast<std::size_t>(101) * holed->bytes_per_pixel();
  for (int y = 0; y < 77; ++y) {
    if (!missing(y)) std::memcpy(holed->Row(y), source->Row(y), line);
  }
  auto whole = ResamplePicture(*holed, 30, 20);
  for (picture::RowOrder order : {picture::RowOrder::kTopDown, picture::RowOrder::kBottomUp}) {
    ResampleRows sink(30, 20, std::uint64_t{1} << 30);
    SendRows(*source, sink, order, missing);
    auto streamed = sink.TakeResult();
    ASSERT_NE(streamed, nullptr);
    EXPECT_TRUE(SamePixels(*whole, *streamed));
  }
}

std::string DepthName(const ::testing::TestParamInfo<int>& depth) { return std::to_string(depth.param) + "bit"; }

INSTANTIATE_TEST_SUITE_P(Depths, ResampleRowsTest, ::testing::Values(24, 32), DepthName);

// A grey picture of random bytes, one a pixel (rows from the top), and the
// 24-bit picture it stands for: each byte as blue, green and red.
struct GreyNoise {
  int width, height;
  std::vector<std::uint8_t> bytes;
  std::unique_ptr<picture::Picture> widened;
};

GreyNoise MakeGreyNoise(int width, int height, unsigned seed) {
  GreyNoise grey{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height), nullptr};
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  for (std::uint8_t& b : grey.bytes) b = static_cast<std::uint8_t>(byte(random));
  grey.widened = picture::Picture::Create(width, height, 24);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* pixel = grey.widened->Row(y) + 3 * x;
      pixel[0] = pixel[1] = pixel[2] = grey.bytes[static_cast<std::size_t>(y) * width + x];
    }
  }
  return grey;
}

// The grey rows into `sink` (depth 8) in `order`, leaving out the rows `skip` says.
template <typename Skip>
void SendGreyRows(const GreyNoise& grey, picture::RowSink& sink, picture::RowOrder order, Skip skip) {
  ASSERT_TRUE(sink.TakesGreyRows());
  ASSERT_TRUE(sink.Begin(grey.width, grey.height, 8, order));
  const auto line = static_cast<std::size_t>(grey.width);
  for (int i = 0; i < grey.height; ++i) {
    const int y = order == picture::RowOrder::kTopDown ? i : grey.height - 1 - i;
    if (skip(y)) continue;
    std::memcpy(sink.RowBuffer(y), grey.bytes.data() + line * static_cast<std::size_t>(y), line);
    sink.RowDone(y);
  }
  sink.End();
}

// Grey rows, one byte a pixel, give the 24-bit picture that the whole-picture
// resample makes of the picture they stand for: every size (the copy at the
// same size among them), both row orders.
TEST(ResampleRowsGreyTest, GivesTheResampleOfThePictureTheyStandFor) {
  unsigned seed = 100;
  for (const SizeCase& size : kSizes) {
    const GreyNoise grey = MakeGreyNoise(size.sw, size.sh, seed++);
    auto whole = ResamplePicture(*grey.widened, size.dw, size.dh);
    ASSERT_NE(whole, nullptr);
    for (picture::RowOrder order : {picture::RowOrder::kTopDown, picture::RowOrder::kBottomUp}) {
      SCOPED_TRACE(std::to_string(size.sw) + "x" + std::to_string(size.sh) + " -> " + std::to_string(size.dw) + "x" +
                   std::to_string(size.dh) + (order == picture::RowOrder::kTopDown ? " top-down" : " bottom-up"));
      ResampleRows sink(size.dw, size.dh, std::uint64_t{1} << 30);
      SendGreyRows(grey, sink, order, [](int) { return false; });
      auto streamed = sink.TakeResult();
      ASSERT_NE(streamed, nullptr);
      EXPECT_EQ(streamed->bits_per_pixel(), 24);
      EXPECT_TRUE(SamePixels(*whole, *streamed));
    }
  }
}

// Grey rows left out are black too, shrunk and copied.
TEST(ResampleRowsGreyTest, RowsLeftOutAreBlack) {
  const GreyNoise grey = MakeGreyNoise(101, 77, 9);
  const auto missing = [](int y) { return y < 3 || (y >= 20 && y < 31) || y >= 70; };
  auto holed = picture::Picture::Create(101, 77, 24);
  for (int y = 0; y < 77; ++y) {
    if (!missing(y)) std::memcpy(holed->Row(y), grey.widened->Row(y), 3 * 101);
  }
  struct Target {
    int w, h;
  };
  for (const Target target : {Target{30, 20}, Target{101, 77}}) {
    auto whole = ResamplePicture(*holed, target.w, target.h);
    for (picture::RowOrder order : {picture::RowOrder::kTopDown, picture::RowOrder::kBottomUp}) {
      ResampleRows sink(target.w, target.h, std::uint64_t{1} << 30);
      SendGreyRows(grey, sink, order, missing);
      auto streamed = sink.TakeResult();
      ASSERT_NE(streamed, nullptr);
      EXPECT_TRUE(SamePixels(*whole, *streamed)) << target.w << "x" << target.h;
    }
  }
}

// What the sink holds is held against its budget. 24 bits, 4000 x 100 to
// 128 x 64: two rows of sums (2 x 4000 x 3 x 6 bytes: 32-bit weighted and
// 16-bit plain sums) and the 128 x 64 result (24576 bytes) take 168576 bytes.
TEST(ResampleRowsBudgetTest, RefusesAPictureThatNeedsMoreThanTheBudget) {
  struct Case {
    int depth, sw, sh;
    std::uint64_t budget;
    bool fits;
  };
  const Case cases[] = {
      {24, 4000, 100, 168576, true},
      {24, 4000, 100, 168575, false},
      // Grey rows: one byte of sums a pixel instead of three (2 x 4000 x 6
      // bytes) and the same 24-bit result.
      {8, 4000, 100, 72576, true},
      {8, 4000, 100, 72575, false},
      // Grey rows copied at the same size: only the 24-bit result (384 x 64).
      {8, 128, 64, 24576, true},
      {8, 128, 64, 24575, false},
      // 32 bits, 8000 x 1000 filtered along the rows first: 128 x 1000 kept
      // (512000 bytes) and the result (32768).
      {32, 8000, 1000, 544768, true},
      {32, 8000, 1000, 544767, false},
      // 32 bits, 1000 x 8000 filtered down the columns first: the column
      // pass's widest entry (4 * 125 + 1 = 501 rows of 4000 bytes: 2004000),
      // a row of sums in doubles (32000), the 1000 x 64 picture between
      // (256000) and the result.
      {32, 1000, 8000, 2324768, true},
      {32, 1000, 8000, 2324767, false},
  };
  for (const Case& c : cases) {
    ResampleRows sink(128, 64, c.budget);
    EXPECT_EQ(sink.Begin(c.sw, c.sh, c.depth, picture::RowOrder::kTopDown), c.fits) << c.depth << " " << c.budget;
    if (!c.fits) {
      EXPECT_EQ(sink.refusal().problem, picture::LoadProblem::kTooLarge);
      EXPECT_NE(sink.refusal().detail.find("MiB"), std::string::npos) << sink.refusal().detail;
    }
  }
}

}  // namespace
}  // namespace pagebits::resample
