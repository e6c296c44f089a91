/*
 * Checks the two resampling filters and the store call that chooses between them, from weight
 * tables up to whole pictures. Hand-worked numbers pin down small cases. For larger ones, slow
 * direct sums written here act as the reference, and the filters have to give the same bytes, not
 * merely close ones. The bicubic filter has several code paths and one active path shared by the
 * whole process, so a test that switches it does so through a scope object that puts the previous
 * one back. Noise pictures come from fixed seeds, which keeps a failing case repeatable.
 */
#include "resample/resample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "output/edition_profile.h"
#include "resample/bicubic_paths.h"
#include "tests/support/picture_fill.h"

namespace pagebits::resample {
namespace {

using testing::Bgra;
using testing::MakePicture;
using testing::PixelAt;

// Builds the label that names a case in a failure message, source size first and destination size
// second.
std::string SizeName(int sw, int sh, int dw, int dh) {
  return std::to_string(sw) + "x" + std::to_string(sh) + "->" + std::to_string(dw) + "x" + std::to_string(dh);
}

using testing::NoisePicture;

// The colour bytes of each pixel (alpha too for 32 bits), without row padding.
std::vector<std::uint8_t> PixelBytes(const picture::Picture& picture) {
  // Rows are taken in memory order, which is enough to compare two pictures of the same layout.
  // The bytes after the last pixel of a row are left out because they carry no picture data, and a
  // difference there would fail the comparison for no reason.
  std::vector<std::uint8_t> bytes;
  const std::size_t line = static_cast<std::size_t>(picture.width()) * picture.bytes_per_pixel();
  for (int r = 0; r < picture.height(); ++r) {
    bytes.insert(bytes.end(), picture.MemoryRow(r), picture.MemoryRow(r) + line);
  }
  return bytes;
}

// Alpha is 255 so that the same level serves both depths: an opaque picture stays opaque through a
// filter whose weights add up to 1.
Bgra Grey(int level) { return {level, level, level, 255}; }

// ---------------------------------------------------------------------------
// Bicubic weights

TEST(MitchellKernelTest, ValuesAtTheKnots) {
  // These are the knots of the Mitchell cubic with both parameters at 1/3: (6 - 2/3) / 6 = 8/9 in
  // the centre and (1/3) / 6 = 1/18 at distance 1.
  EXPECT_DOUBLE_EQ(MitchellKernel(0.0), 8.0 / 9.0);
  // The cubic's terms cancel at 1, which costs a few bits.
  EXPECT_NEAR(MitchellKernel(1.0), 1.0 / 18.0, 1e-14);
  EXPECT_NEAR(MitchellKernel(-1.0), 1.0 / 18.0, 1e-14);
  // Exact zero is demanded at distance 2 and beyond. Table entries may reach out to that distance,
  // and a tiny leftover there would add a stray term to the sums.
  EXPECT_EQ(MitchellKernel(2.0), 0.0);
  EXPECT_EQ(MitchellKernel(-2.5), 0.0);
  // Continuous at 1 and symmetric.
  EXPECT_NEAR(MitchellKernel(1.0 - 1e-9), MitchellKernel(1.0), 1e-8);
  // Compared exactly, not within a tolerance: mirrored distances have to give the same bits,
  // otherwise a picture and its mirror image could round to different bytes.
  for (double x : {0.25, 0.5, 0.75, 1.25, 1.5, 1.999}) EXPECT_EQ(MitchellKernel(x), MitchellKernel(-x)) << x;
}

// One entry of a table built for `count` destination pixels out of `n` source pixels. `weights`
// belongs to the source pixels `first` to `last`, both included, so it holds last - first + 1
// values, zeros at the ends among them.
struct WeightsCase {
  const char* name;
  int count, n, index;
  int first, last;
  std::vector<double> weights;
};

// Follows "2 to 4, 0": the centre of destination pixel 0 lies at 0.5 * 2 / 4 - 0.5 = -0.25 in
// source pixels, so the two sources are 0.25 and 1.25 away. The kernel gives 0.782118 and
// -0.023438 there, and dividing by their sum 0.758681 gives 1.030892 and -0.030892. When shrinking
// 4 to 2 the distances are first divided by the scale 2, which widens the filter to four sources:
// 0.25, 0.25, 0.75 and 1.25.
TEST(WeightsTableTest, WorkedEntries) {
  const WeightsCase cases[] = {
      // Scale 1: the inner pixels blur slightly, the edges are renormalised.
      {"scale 1 inner", 5, 5, 2, 0, 4, {0, 1.0 / 18, 8.0 / 9, 1.0 / 18, 0}},
      {"scale 1 first", 5, 5, 0, 0, 2, {16.0 / 17, 1.0 / 17, 0}},
      {"scale 1 last", 5, 5, 4, 2, 4, {0, 1.0 / 17, 16.0 / 17}},
      {"2 to 4, 0", 4, 2, 0, 0, 1, {1.030892, -0.030892}},
      {"2 to 4, 1", 4, 2, 1, 0, 1, {0.753344, 0.246656}},
      {"2 to 4, 2", 4, 2, 2, 0, 1, {0.246656, 0.753344}},
      {"2 to 4, 3", 4, 2, 3, 0, 1, {-0.030892, 1.030892}},
      {"4 to 2, 0", 2, 4, 0, 0, 3, {0.435266, 0.435266, 0.142512, -0.013043}},
      {"4 to 2, 1", 2, 4, 1, 0, 3, {-0.013043, 0.142512, 0.435266, 0.435266}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The destination length comes first and the source length second; swapping them would turn an
    // enlargement into a reduction.
    const WeightsTable table = BuildWeightsTable(c.count, c.n);
    ASSERT_EQ(table.size(), static_cast<std::size_t>(c.count));
    const WeightsEntry& entry = table[static_cast<std::size_t>(c.index)];
    EXPECT_EQ(entry.first, c.first);
    EXPECT_EQ(entry.last, c.last);
    ASSERT_EQ(entry.weights.size(), c.weights.size());
    // The tolerance suits the six decimals to which the uneven weights are written down above.
    for (std::size_t k = 0; k < c.weights.size(); ++k) EXPECT_NEAR(entry.weights[k], c.weights[k], 5e-7) << k;
  }
}

// The filter passes index source lines straight from `first` and `last`, so an entry that left the
// range 0 to n - 1 would read outside the picture. The lengths are combined in both directions,
// from 1 to 4000 up to 4000 to 1.
TEST(WeightsTableTest, EntriesStayInsideTheLineAndWithinTheTapLimit) {
  const int lengths[] = {1, 2, 3, 5, 7, 33, 64, 128, 257, 1000, 4000};
  for (int n : lengths) {
    for (int count : lengths) {
      const WeightsTable table = BuildWeightsTable(count, n);
      // The kernel reaches 2 source pixels each way when enlarging, and 2 scaled by n / count when
      // shrinking. For 4000 to 64 that is 125 each way, so at most 2 * 125 + 1 = 251 weights.
      const double support = count < n ? 2.0 * n / count : 2.0;
      const std::size_t max_taps = 2 * static_cast<std::size_t>(std::ceil(support)) + 1;
      for (int i = 0; i < count; ++i) {
        const WeightsEntry& e = table[static_cast<std::size_t>(i)];
        ASSERT_GE(e.first, 0) << SizeName(n, 1, count, 1) << " " << i;
        ASSERT_LE(e.last, n - 1) << SizeName(n, 1, count, 1) << " " << i;
        ASSERT_LE(e.first, e.last);
        ASSERT_EQ(e.weights.size(), static_cast<std::size_t>(e.last - e.first + 1));
        ASSERT_LE(e.weights.size(), max_taps);
        double sum = 0;
        for (double w : e.weights) sum += w;
        // The weights have to add up to 1 even at the edges, where part of the kernel falls
        // outside the line; without that, borders would come out darker or lighter than the
        // inside.
        ASSERT_NEAR(sum, 1.0, 1e-12);
      }
    }
  }
}

// Filtering along the rows first leaves a picture of dw x sh between the passes, filtering down
// the columns first one of sw x dh. For 640x480 to 128x64 that is 128 * 480 = 61440 against 640 *
// 64 = 40960 pixels, so the columns go first. The choice shows in the result, since the picture
// between is rounded to bytes.
TEST(BicubicRowsFirstTest, SmallerIntermediateDecidesAndATieGoesToTheRows) {
  struct Case {
    int sw, sh, dw, dh;
    bool rows_first;
  } cases[] = {
      {200, 100, 128, 64, true},  // a tie: 100 x 128 == 200 x 64
      {640, 480, 128, 64, false}, {100, 200, 128, 64, false}, {128, 100, 128, 64, false},
      {4000, 3000, 128, 64, false}, {8000, 1000, 128, 64, true}, {3, 1, 3, 2, true},
      {2, 1, 4, 1, false},        {32767, 32767, 32767, 1, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BicubicRowsFirst(c.sw, c.sh, c.dw, c.dh), c.rows_first) << SizeName(c.sw, c.sh, c.dw, c.dh);
  }
}

// ---------------------------------------------------------------------------
// Bicubic pixels, to the bit

struct BicubicPixelsCase {
  const char* name;
  int sw, sh;
  std::vector<Bgra> source;  // top-left first, row by row
  int dw, dh;
  std::vector<Bgra> expected;
};

TEST(BicubicResampleTest, WorkedExamples) {
  const Bgra red{0, 0, 255, 255};
  const Bgra clear{0, 0, 0, 0};
  // The expected levels follow from the weights above. At scale 1 the middle is 255 * 8/9 = 226.7,
  // so 227, and the edge 255 * 1/17 = 15. For 2 to 4 the inner levels are 255 * 0.246656 = 62.9
  // and 255 * 0.753344 = 192.1, while the outer ones, -7.9 and 262.9, are clamped to 0 and 255. In
  // the alpha case red and alpha fade by the same weights, each as a channel of its own.
  const BicubicPixelsCase cases[] = {
      {"scale-1 row, 3x1 to 3x2", 3, 1, {Grey(0), Grey(255), Grey(0)}, 3, 2,
       {Grey(15), Grey(227), Grey(15), Grey(15), Grey(227), Grey(15)}},
      {"scale-1 column, 1x3 to 2x3", 1, 3, {Grey(0), Grey(255), Grey(0)}, 2, 3,
       {Grey(15), Grey(15), Grey(227), Grey(227), Grey(15), Grey(15)}},
      {"enlarge row 2 to 4", 2, 1, {Grey(0), Grey(255)}, 4, 1, {Grey(0), Grey(63), Grey(192), Grey(255)}},
      {"reduce row 4 to 2", 4, 1, {Grey(0), Grey(0), Grey(255), Grey(255)}, 2, 1, {Grey(33), Grey(222)}},
      // A column: the top is the last row in memory, and the filter runs up the memory rows.
      {"enlarge column 2 to 4", 1, 2, {Grey(255), Grey(0)}, 1, 4, {Grey(255), Grey(192), Grey(63), Grey(0)}},
      {"reduce column 4 to 2", 1, 4, {Grey(255), Grey(255), Grey(0), Grey(0)}, 1, 2, {Grey(222), Grey(33)}},
      {"alpha like a colour", 2, 1, {red, clear}, 4, 1, {red, {0, 0, 192, 192}, {0, 0, 63, 63}, clear}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto source = MakePicture(c.sw, c.sh, 32, [&](int x, int y) { return c.source[static_cast<std::size_t>(y * c.sw + x)]; });
    auto destination = picture::Picture::Create(c.dw, c.dh, 32);
    ASSERT_TRUE(BicubicResample(*source, *destination));
    for (int y = 0; y < c.dh; ++y) {
      for (int x = 0; x < c.dw; ++x) {
        const Bgra want = c.expected[static_cast<std::size_t>(y * c.dw + x)];
        const Bgra got = PixelAt(*destination, x, y);
        EXPECT_EQ(got.b, want.b) << x << "," << y;
        EXPECT_EQ(got.g, want.g) << x << "," << y;
        EXPECT_EQ(got.r, want.r) << x << "," << y;
        EXPECT_EQ(got.a, want.a) << x << "," << y;
      }
    }
  }
}

// With a single source pixel each table entry has just one weight, and renormalising makes it 1
// whatever the distance. The colour therefore has to come through unchanged in all four channels
// at any enlargement.
TEST(BicubicResampleTest, SinglePixelFillsAnySize) {
  const Bgra colour{17, 99, 201, 77};
  auto source = MakePicture(1, 1, 32, [&](int, int) { return colour; });
  const std::pair<int, int> sizes[] = {{1, 1}, {128, 64}, {84, 48}, {3, 1000}, {1, 7}};
  for (auto [w, h] : sizes) {
    auto destination = picture::Picture::Create(w, h, 32);
    ASSERT_TRUE(BicubicResample(*source, *destination));
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const Bgra got = PixelAt(*destination, x, y);
        ASSERT_TRUE(got.b == colour.b && got.g == colour.g && got.r == colour.r && got.a == colour.a)
            << SizeName(1, 1, w, h) << " at " << x << "," << y;
      }
    }
  }
}

// The single passes change one dimension only: the column pass needs equal widths and the row pass
// equal heights. The 2 x 3 destination breaks both conditions for a 4 x 4 source, and a mismatch
// is answered with false.
TEST(BicubicResampleTest, RefusesPicturesOfDifferentDepths) {
  auto source = picture::Picture::Create(4, 4, 32);
  auto destination = picture::Picture::Create(2, 2, 24);
  EXPECT_FALSE(BicubicResample(*source, *destination));
  auto same_height = picture::Picture::Create(2, 3, 32);
  EXPECT_FALSE(BicubicVerticalPass(*source, *same_height));    // widths differ
  EXPECT_FALSE(BicubicHorizontalPass(*source, *same_height));  // heights differ
}

// The sums below round every product and every addition on its own, as the
// filter does, whatever the target CPU offers.
#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

// The straightforward form of both passes: one line at a time, one sum per
// destination byte, the source line read in order of its index.
void ReferenceColumns(const picture::Picture& source, picture::Picture& destination) {
  const WeightsTable table = BuildWeightsTable(destination.height(), source.height());
  const int bytes = source.bytes_per_pixel();
  // Counts bytes rather than pixels: a column sum never mixes channels, so each byte column can be
  // filtered on its own.
  for (int x = 0; x < source.width() * bytes; ++x) {
    for (int i = 0; i < destination.height(); ++i) {
      const WeightsEntry& e = table[static_cast<std::size_t>(i)];
      double acc = 0;
      for (int k = e.first; k <= e.last; ++k) {
        // Terms are added from `first` to `last` in double precision. Floating-point addition
        // depends on its order, so reordering this loop could change a byte that lies on a
        // rounding boundary.
        acc = e.weights[static_cast<std::size_t>(k - e.first)] * source.MemoryRow(k)[x] + acc;
      }
      // Adding 0.5 and cutting off the fraction rounds halves up for sums that are not negative. A
      // negative sum is cut towards zero instead, which does no harm as the clamp takes it to 0:
      // -7.9 becomes -7 and then 0. Clamping has to come before the cast to a byte, which would
      // wrap 263 to 7.
      destination.MemoryRow(i)[x] = static_cast<std::uint8_t>(std::clamp(static_cast<int>(acc + 0.5), 0, 255));
    }
  }
}

void ReferenceRows(const picture::Picture& source, picture::Picture& destination) {
  // The same sum turned by a quarter: the table now describes the widths, and neighbouring terms
  // of one channel lie `bytes` apart in the row.
  const WeightsTable table = BuildWeightsTable(destination.width(), source.width());
  const int bytes = source.bytes_per_pixel();
  for (int r = 0; r < source.height(); ++r) {
    for (int i = 0; i < destination.width(); ++i) {
      const WeightsEntry& e = table[static_cast<std::size_t>(i)];
      for (int c = 0; c < bytes; ++c) {
        double acc = 0;
        for (int k = e.first; k <= e.last; ++k) {
          acc = e.weights[static_cast<std::size_t>(k - e.first)] * source.MemoryRow(r)[k * bytes + c] + acc;
        }
        destination.MemoryRow(r)[i * bytes + c] =
            static_cast<std::uint8_t>(std::clamp(static_cast<int>(acc + 0.5), 0, 255));
      }
    }
  }
}

// Sizes of source and destination with the bits per pixel. The area tests further down use it as
// well.
struct PassCase {
  int sw, sh, dw, dh, depth;
};

// The column test keeps the source width and ignores `dw`, the row test keeps the source height
// and ignores `dh`, and the whole-resample test uses all four sizes. A new entry therefore adds a
// case to each of the three.
const PassCase kPassCases[] = {
    {1, 1, 1, 5, 32},     {1, 1, 5, 1, 32},      {7, 3, 7, 8, 32},      {7, 3, 3, 7, 32},
    {9, 5, 9, 2, 32},     {9, 5, 9, 5, 32},      {257, 33, 257, 64, 32}, {257, 33, 128, 64, 32},
    {4000, 3, 4000, 64, 32}, {4000, 3, 128, 64, 32}, {5, 300, 5, 64, 32}, {33, 257, 33, 7, 32},
    {3, 4000, 3, 64, 32}, {3, 4000, 128, 64, 32},  {640, 480, 128, 64, 32}, {200, 100, 128, 64, 32},
    // Strong enlargements of wide pictures, which the column pass cuts into strips.
    {2000, 1, 2000, 200, 32}, {3001, 2, 3001, 300, 32},
    // Thousands of rows whose sums run on from one group of source rows to
    // the next, so that the strips get narrow and the last one short.
    {100, 9, 100, 12000, 32},
    // A photo's height to the display: nearly 200 terms a sum, kept across
    // many groups; and rows of 3 pixels, shorter than one vector of the row pass.
    {40, 3000, 40, 64, 32}, {40, 3000, 128, 64, 32}, {3, 13, 3, 17, 32}, {13, 17, 3, 5, 32},
    // Three bytes a pixel with padded rows take the same filter.
    {9, 5, 9, 11, 24},    {257, 33, 85, 48, 24},  {5, 3000, 7, 64, 24},
};

// Each test below runs once on every path of the passes this CPU has; every
// path must give the bytes of the straightforward sums above.
std::vector<BicubicPath> PathsOfThisCpu() {
  // The portable path comes first in the list, so a loop that takes the first result as its
  // reference compares the others with the portable bytes.
  std::vector<BicubicPath> paths;
  for (BicubicPath path : {BicubicPath::kPortable, BicubicPath::kAvx2}) {
    if (BicubicPathAvailable(path)) paths.push_back(path);
  }
  return paths;
}

}  // namespace

// Stands between two unnamed namespaces on purpose. GoogleTest finds PrintTo by argument-dependent
// lookup in the namespace of the type, and that lookup does not see into an unnamed namespace
// nested in it; inside one, the name would be missing from the messages.
void PrintTo(BicubicPath path, std::ostream* out) { *out << BicubicPathName(path); }

namespace {

// Takes `path` for the scope, then goes back to the path before it.
class UsePath {
 public:
  // The old path is read in the initialiser, before the body sets the new one; the other way round
  // there would be nothing to go back to. The expectation reports a path that this CPU refuses.
  explicit UsePath(BicubicPath path) : before_(ActiveBicubicPath()) { EXPECT_TRUE(SetBicubicPath(path)); }
  ~UsePath() { SetBicubicPath(before_); }
  // A copy would restore the path a second time, possibly after another scope had already set its
  // own.
  UsePath(const UsePath&) = delete;
  UsePath& operator=(const UsePath&) = delete;

 private:
  BicubicPath before_;
};

// Runs a test body with the path given as its parameter active, and restores the previous path
// afterwards, so the tests do not depend on the order in which they run.
class BicubicPathTest : public ::testing::TestWithParam<BicubicPath> {
 protected:
  void SetUp() override {
    // Skipping returns from SetUp at once and the test body does not run. TearDown still does, and
    // resetting the empty optional is then a no-op.
    if (!BicubicPathAvailable(GetParam())) GTEST_SKIP() << "this CPU has no " << BicubicPathName(GetParam());
    use_.emplace(GetParam());
  }
  void TearDown() override { use_.reset(); }

 private:
  // Optional because the path is set only once SetUp knows that the CPU has it; a plain member
  // would set it while the fixture is being constructed, before the test can be skipped.
  std::optional<UsePath> use_;
};

// Both results start from the same noise picture and differ only in who computes them. The table
// entries are reached through narrow, wide, flat and tall sizes, and the comparison allows no
// difference in any byte.
TEST_P(BicubicPathTest, ColumnPassMatchesTheSumDownEachColumn) {
  unsigned seed = 1;
  for (const auto& c : kPassCases) {
    SCOPED_TRACE(SizeName(c.sw, c.sh, c.sw, c.dh) + " depth " + std::to_string(c.depth));
    auto source = NoisePicture(c.sw, c.sh, c.depth, seed++);
    auto fast = picture::Picture::Create(c.sw, c.dh, c.depth);
    auto slow = picture::Picture::Create(c.sw, c.dh, c.depth);
    ASSERT_TRUE(BicubicVerticalPass(*source, *fast));
    ReferenceColumns(*source, *slow);
    ASSERT_EQ(PixelBytes(*fast), PixelBytes(*slow));
  }
}

// Uses other seeds than the column test, so the same sizes are tried with different noise.
TEST_P(BicubicPathTest, RowPassMatchesTheSumAlongEachRow) {
  unsigned seed = 100;
  for (const auto& c : kPassCases) {
    SCOPED_TRACE(SizeName(c.sw, c.sh, c.dw, c.sh) + " depth " + std::to_string(c.depth));
    auto source = NoisePicture(c.sw, c.sh, c.depth, seed++);
    auto fast = picture::Picture::Create(c.dw, c.sh, c.depth);
    auto slow = picture::Picture::Create(c.dw, c.sh, c.depth);
    ASSERT_TRUE(BicubicHorizontalPass(*source, *fast));
    ReferenceRows(*source, *slow);
    ASSERT_EQ(PixelBytes(*fast), PixelBytes(*slow));
  }
}

TEST_P(BicubicPathTest, WholeResampleIsBothPassesInTheSmallerOrder) {
  unsigned seed = 200;
  for (const auto& c : kPassCases) {
    SCOPED_TRACE(SizeName(c.sw, c.sh, c.dw, c.dh) + " depth " + std::to_string(c.depth));
    auto source = NoisePicture(c.sw, c.sh, c.depth, seed++);
    auto fast = picture::Picture::Create(c.dw, c.dh, c.depth);
    ASSERT_TRUE(BicubicResample(*source, *fast));
    auto slow = picture::Picture::Create(c.dw, c.dh, c.depth);
    // The order is worked out here from the sizes instead of asking BicubicRowsFirst, so that a
    // change of that rule fails the test. The products are widened first to rule out an int
    // overflow.
    if (static_cast<long long>(c.sh) * c.dw <= static_cast<long long>(c.sw) * c.dh) {
      // The picture between the passes holds rounded and clamped bytes, just like a finished one.
      // Carrying the unrounded sums over to the second pass would give other results.
      auto between = picture::Picture::Create(c.dw, c.sh, c.depth);
      ReferenceRows(*source, *between);
      ReferenceColumns(*between, *slow);
    } else {
      auto between = picture::Picture::Create(c.sw, c.dh, c.depth);
      ReferenceColumns(*source, *between);
      ReferenceRows(*between, *slow);
    }
    ASSERT_EQ(PixelBytes(*fast), PixelBytes(*slow));
  }
}

// Sums that land exactly on a half, or far outside 0..255, round and clamp
// alike on every path: a hard black and white pattern enlarged overshoots
// both ways, and a picture of one level gives sums of exactly that level.
TEST_P(BicubicPathTest, RoundingAndClampingAtTheExtremes) {
  const struct {
    const char* name;
    std::function<Bgra(int, int)> colour;
  } patterns[] = {
      {"checkerboard", [](int x, int y) { return Grey((x + y) % 2 == 0 ? 0 : 255); }},
      {"stripes", [](int x, int) { return Bgra{x % 3 == 0 ? 255 : 0, x % 2 == 0 ? 255 : 0, 128, x % 5 == 0 ? 0 : 255}; }},
      {"flat", [](int, int) { return Bgra{1, 128, 254, 127}; }},
  };
  // The sizes cover both orders for the 37 x 23 source: 67x45 goes rows first (23 * 67 = 1541
  // against 37 * 45 = 1665), 128x64 columns first (2944 against 2368), and 7x300 rows first again
  // while it shrinks one axis and stretches the other.
  const std::pair<int, int> sizes[] = {{67, 45}, {128, 64}, {7, 300}};
  for (const auto& pattern : patterns) {
    auto source = MakePicture(37, 23, 32, pattern.colour);
    for (auto [w, h] : sizes) {
      SCOPED_TRACE(std::string(pattern.name) + " " + SizeName(37, 23, w, h));
      auto fast = picture::Picture::Create(w, h, 32);
      ASSERT_TRUE(BicubicResample(*source, *fast));
      auto slow = picture::Picture::Create(w, h, 32);
      if (BicubicRowsFirst(37, 23, w, h)) {
        auto between = picture::Picture::Create(w, 23, 32);
        ReferenceRows(*source, *between);
        ReferenceColumns(*between, *slow);
      } else {
        auto between = picture::Picture::Create(37, h, 32);
        ReferenceColumns(*source, *between);
        ReferenceRows(*between, *slow);
      }
      ASSERT_EQ(PixelBytes(*fast), PixelBytes(*slow));
    }
  }
}

// At scale 1 an inner byte becomes (a + 16 b + c) / 18 of itself and its
// neighbours a and c, which lies exactly on a half whenever a + 16 b + c is
// 9 more than a multiple of 18: there the last bit of the sum decides the
// byte, so a path that rounded differently (a fused multiply-add, terms in
// another order) would show here. Each pixel of the rows below (and each
// byte column of the columns) is the middle of such a triple.
TEST_P(BicubicPathTest, SumsOnTheRoundingBoundaryRoundAsTheSingleSums) {
  // The engine is called directly and not through a distribution, because the standard fixes the
  // numbers of mt19937 but not how a distribution maps them; the triples are thus the same with
  // any library.
  std::mt19937 random(77);
  auto triple = [&](std::uint8_t* a, std::uint8_t* b, std::uint8_t* c) {
    const int first = static_cast<int>(random() % 256);
    const int middle = static_cast<int>(random() % 256);
    // Solves a + 16 b + c = 9 (mod 18) for c. The remainder of a negative number is negative in
    // C++, hence the second + 18 and % 18. With a = 10 and b = 20, 9 - 10 - 320 = -321 leaves -15,
    // which becomes c = 3; then 10 + 320 + 3 = 333 and 333 / 18 = 18.5, exactly on a half.
    int last = ((9 - first - 16 * middle) % 18 + 18) % 18;
    // Adding multiples of 18 keeps the remainder and spreads c over the byte range. The bound
    // keeps it at 255 or below: from 3 there are (255 - 3) / 18 + 1 = 15 choices, the largest
    // being 3 + 14 * 18 = 255.
    last += 18 * static_cast<int>(random() % static_cast<unsigned>((255 - last) / 18 + 1));
    *a = static_cast<std::uint8_t>(first);
    *b = static_cast<std::uint8_t>(middle);
    *c = static_cast<std::uint8_t>(last);
  };

  // Rows: pixels a, b, c, a, b, c, ... byte by byte; the pass keeps the width.
  auto rows = picture::Picture::Create(3 * 700, 40, 32);
  for (int r = 0; r < rows->height(); ++r) {
    std::uint8_t* row = rows->MemoryRow(r);
    for (int x = 0; x < rows->width(); x += 3) {
      // Each of the four channels gets a triple of its own, spaced 4 bytes apart as the pixels
      // are. The width is a multiple of 3, so x + 2 stays inside the row.
      for (int byte = 0; byte < 4; ++byte) triple(row + 4 * x + byte, row + 4 * (x + 1) + byte, row + 4 * (x + 2) + byte);
    }
  }
  auto fast_rows = picture::Picture::Create(rows->width(), rows->height(), 32);
  auto slow_rows = picture::Picture::Create(rows->width(), rows->height(), 32);
  ASSERT_TRUE(BicubicHorizontalPass(*rows, *fast_rows));
  ReferenceRows(*rows, *slow_rows);
  EXPECT_EQ(PixelBytes(*fast_rows), PixelBytes(*slow_rows));

  // Columns: three rows, each byte column a triple; the pass keeps the height.
  auto columns = picture::Picture::Create(20000, 3, 32);
  // Runs over bytes, so the 20000 pixels give 80000 independent triples, with the middle row
  // holding the b of each.
  for (int x = 0; x < 4 * columns->width(); ++x) {
    triple(columns->MemoryRow(0) + x, columns->MemoryRow(1) + x, columns->MemoryRow(2) + x);
  }
  auto fast_columns = picture::Picture::Create(columns->width(), 3, 32);
  auto slow_columns = picture::Picture::Create(columns->width(), 3, 32);
  ASSERT_TRUE(BicubicVerticalPass(*columns, *fast_columns));
  ReferenceColumns(*columns, *slow_columns);
  EXPECT_EQ(PixelBytes(*fast_columns), PixelBytes(*slow_columns));
}

// Both paths are listed whatever the CPU, and SetUp skips the one it lacks, so the skipped tests
// stay visible in the report. The path names become part of the test names and so have to be
// distinct and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Paths, BicubicPathTest, ::testing::Values(BicubicPath::kPortable, BicubicPath::kAvx2),
                         [](const ::testing::TestParamInfo<BicubicPath>& param) {
                           return std::string(BicubicPathName(param.param));
                         });

TEST(BicubicPathChoiceTest, TheFastestPathOfTheCpuIsTakenAndOnlyPathsItHasCanBeSet) {
  EXPECT_TRUE(BicubicPathAvailable(BicubicPath::kPortable));
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
  // Asks the CPU through the compiler's own builtins, which gives an answer independent of the
  // detection under test. On other targets the AVX2 path is expected to be absent.
  __builtin_cpu_init();
  const bool avx2 = __builtin_cpu_supports("avx2") != 0;
#else
  const bool avx2 = false;
#endif
  EXPECT_EQ(BicubicPathAvailable(BicubicPath::kAvx2), avx2);
  // Holds only if nothing that ran earlier in the process left another path active, which is why
  // the tests above restore it.
  EXPECT_EQ(ActiveBicubicPath(), avx2 ? BicubicPath::kAvx2 : BicubicPath::kPortable);
  {
    UsePath portable(BicubicPath::kPortable);
    EXPECT_EQ(ActiveBicubicPath(), BicubicPath::kPortable);
    // On a CPU without AVX2 the call has to return false and leave the portable path active; a
    // refused request must not change the choice.
    EXPECT_EQ(SetBicubicPath(BicubicPath::kAvx2), avx2);
    EXPECT_EQ(ActiveBicubicPath(), avx2 ? BicubicPath::kAvx2 : BicubicPath::kPortable);
  }
  EXPECT_EQ(ActiveBicubicPath(), avx2 ? BicubicPath::kAvx2 : BicubicPath::kPortable);
}

// The case the filter is fast for, on every path: a photo to the display.
TEST(BicubicPathChoiceTest, AllPathsAgreeOnAPhotoSizedPicture) {
  auto source = NoisePicture(4000, 3000, 32, 4242);
  std::vector<std::uint8_t> first;
  for (BicubicPath path : PathsOfThisCpu()) {
    SCOPED_TRACE(BicubicPathName(path));
    UsePath use(path);
    auto destination = picture::Picture::Create(128, 64, 32);
    ASSERT_TRUE(BicubicResample(*source, *destination));
    // The first path only stores its bytes and the later ones are compared with them. On a CPU
    // with a single path the test still checks that the resample succeeds.
    if (first.empty()) {
      first = PixelBytes(*destination);
    } else {
      ASSERT_EQ(PixelBytes(*destination), first);
    }
  }
}

// ---------------------------------------------------------------------------
// Area resample

std::vector<int> RowLevels(const picture::Picture& picture, int y, int channel) {
  // Channels are numbered in the order of the bytes: 0 blue, 1 green, 2 red, 3 alpha. Levels are
  // widened to int so that they compare directly with the lists of expected numbers.
  std::vector<int> levels;
  for (int x = 0; x < picture.width(); ++x) {
    const Bgra p = PixelAt(picture, x, y);
    levels.push_back(channel == 0 ? p.b : channel == 1 ? p.g : channel == 2 ? p.r : p.a);
  }
  return levels;
}

// Creates the destination in the depth of the source, which AreaResample requires, and turns a
// refusal into a null pointer for the caller to assert on.
std::unique_ptr<picture::Picture> AreaOf(const picture::Picture& source, int width, int height) {
  auto destination = picture::Picture::Create(width, height, source.bits_per_pixel());
  if (!AreaResample(source, *destination)) return nullptr;
  return destination;
}

// An average of equal values is that value, so any deviation points to weights that do not add up
// to the divisor or to a rounding error. The sizes shrink, enlarge, copy, and mix a reduction on
// one axis with an enlargement on the other.
TEST(AreaResampleTest, UniformPictureStaysUniformEverywhere) {
  // A colour without zero bytes also shows that no pixel is left unwritten.
  const Bgra colour{10, 200, 77, 255};
  const PassCase cases[] = {
      {4000, 3, 128, 64, 24}, {257, 33, 128, 64, 24}, {7, 3, 128, 64, 24}, {1, 1, 84, 48, 24},
      {640, 480, 84, 48, 24}, {128, 64, 128, 64, 24}, {3, 700, 128, 64, 24}, {1, 20000, 1, 1, 24},
      {9, 5, 4, 11, 24},      {5, 9, 11, 4, 32},      {300, 1, 7, 3, 32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(SizeName(c.sw, c.sh, c.dw, c.dh) + " depth " + std::to_string(c.depth));
    auto source = MakePicture(c.sw, c.sh, c.depth, [&](int, int) { return colour; });
    auto destination = AreaOf(*source, c.dw, c.dh);
    ASSERT_TRUE(destination);
    for (int y = 0; y < c.dh; ++y) {
      for (int x = 0; x < c.dw; ++x) {
        // Alpha is compared for the 24-bit cases too, so the colour needs alpha 255, the value
        // read back for pixels that store none.
        const Bgra p = PixelAt(*destination, x, y);
        ASSERT_TRUE(p.b == colour.b && p.g == colour.g && p.r == colour.r && p.a == colour.a) << x << "," << y;
      }
    }
  }
}

TEST(AreaResampleTest, WhiteStaysWhiteOverManyRows) {
  // Hundreds of full rows fall into one destination row: the sums must not wrap.
  const std::pair<int, int> sizes[] = {{1, 20000}, {5, 5000}, {2, 1200}};
  // A 16-bit sum is full after 257 white rows, as 257 * 255 = 65535. The heights here are 1200
  // rows or more, all falling into one destination row, so a sum that was not emptied in time
  // would wrap and darken the result.
  for (auto [w, h] : sizes) {
    auto source = MakePicture(w, h, 24, [](int, int) { return Grey(255); });
    auto destination = AreaOf(*source, 1, 1);
    ASSERT_TRUE(destination);
    EXPECT_EQ(PixelAt(*destination, 0, 0).r, 255) << w << "x" << h;
  }
}

TEST(AreaResampleTest, ReductionAveragesTheCoveredArea) {
  // 4 x 2 to 2 x 1: each destination pixel is the mean of a 2 x 2 block,
  // rounded half up (blue 25.25, green 0.5, red 254.75 on the left).
  const Bgra left[4] = {{10, 0, 255, 0}, {20, 0, 255, 0}, {30, 1, 255, 0}, {41, 1, 254, 0}};
  auto source = MakePicture(4, 2, 24, [&](int x, int y) {
    if (x < 2) return left[y * 2 + x];
    return Bgra{100, 3 * x + y, 6, 0};
  });
  auto destination = AreaOf(*source, 2, 1);
  ASSERT_TRUE(destination);
  const Bgra a = PixelAt(*destination, 0, 0);
  EXPECT_EQ(a.b, 25);
  EXPECT_EQ(a.g, 1);
  EXPECT_EQ(a.r, 255);
  // The right block holds 3 * x + y in green, which differs in each of its four pixels, so a pixel
  // left out or counted twice would move the mean.
  const Bgra b = PixelAt(*destination, 1, 0);  // green 6, 9, 7, 10: mean 8
  EXPECT_EQ(b.b, 100);
  EXPECT_EQ(b.g, 8);
  EXPECT_EQ(b.r, 6);
}

// One line of grey levels and the line of `count` levels it has to become. Rows and columns share
// the list, so both axes are held to the same numbers.
struct LineCase {
  const char* name;
  std::vector<int> source;
  int count;
  std::vector<int> expected;
};

// In "3 to 2" each destination pixel covers 1.5 source pixels: (0 + 255 / 2) / 1.5 = 85 and (255 /
// 2 + 90) / 1.5 = 145. In "bilinear enlargement 2 to 4" the sampling points lie at -0.25, 0.25,
// 0.75 and 1.25; the outer two are held at the ends, giving 0 and 200, and the inner two give 50
// and 150.
const LineCase kLineCases[] = {
    {"3 to 2: a third of the middle pixel each side", {0, 255, 90}, 2, {85, 145}},
    {"black and white halves, exact", {0, 0, 0, 0, 255, 255, 255, 255}, 4, {0, 0, 255, 255}},
    {"black and white halves, 6 to 4", {0, 0, 0, 255, 255, 255}, 4, {0, 0, 255, 255}},
    {"split inside a destination pixel, 5 to 2", {0, 0, 255, 255, 255}, 2, {51, 255}},
    {"split inside a destination pixel, 7 to 3", {0, 0, 0, 255, 255, 255, 255}, 3, {0, 182, 255}},
    {"everything to one pixel", {0, 10, 20, 30, 40, 50, 60, 70, 80}, 1, {40}},
    {"same length is a copy", {3, 1, 4, 1, 5}, 5, {3, 1, 4, 1, 5}},
    {"bilinear enlargement 2 to 4", {0, 200}, 4, {0, 50, 150, 200}},
    {"bilinear enlargement 3 to 7", {0, 210, 70}, 7, {0, 30, 120, 210, 150, 90, 70}},
    {"single pixel enlarged", {123}, 5, {123, 123, 123, 123, 123}},
};

TEST(AreaResampleTest, AlongRows) {
  for (const auto& c : kLineCases) {
    SCOPED_TRACE(c.name);
    const int n = static_cast<int>(c.source.size());
    auto source = MakePicture(n, 1, 24, [&](int x, int) { return Grey(c.source[static_cast<std::size_t>(x)]); });
    auto destination = AreaOf(*source, c.count, 1);
    ASSERT_TRUE(destination);
    EXPECT_EQ(RowLevels(*destination, 0, 1), c.expected);
  }
}

TEST(AreaResampleTest, AlongColumns) {
  for (const auto& c : kLineCases) {
    SCOPED_TRACE(c.name);
    const int n = static_cast<int>(c.source.size());
    // The source is two pixels wide and the second column is read back, so a pass that handled
    // only the first pixel of a row would be noticed.
    auto source = MakePicture(2, n, 24, [&](int, int y) { return Grey(c.source[static_cast<std::size_t>(y)]); });
    auto destination = AreaOf(*source, 2, c.count);
    ASSERT_TRUE(destination);
    std::vector<int> column;
    for (int y = 0; y < c.count; ++y) column.push_back(PixelAt(*destination, 1, y).g);
    EXPECT_EQ(column, c.expected);
  }
}

// The weights of one axis as the definition gives them, over a common
// denominator: the overlap of source pixel i with destination pixel j, in
// units of 1 / count of a source pixel, when shrinking; the two neighbours of
// the sampling point, in units of 1 / (2 * count), when growing.
std::vector<std::vector<long long>> AxisWeights(int count, int n, long long& denominator) {
  // Shrinking 3 to 2 gives destination pixel 0 the weights 2, 1, 0 over 3, so levels 0, 255, 90
  // make 255 / 3 = 85. Growing 2 to 4 gives pixel 1 the weights 6 and 2 over 8, so levels 0 and
  // 200 make 50. Integers keep the reference exact, and each row of weights adds up to the
  // denominator.
  std::vector<std::vector<long long>> weights(static_cast<std::size_t>(count),
                                              std::vector<long long>(static_cast<std::size_t>(n), 0));
  if (count <= n) {
    denominator = n;
    for (int j = 0; j < count; ++j) {
      for (int i = 0; i < n; ++i) {
        // On a scale where a source pixel is `count` units long and a destination pixel `n`, both
        // start on whole numbers, so the overlap needs no fractions. At equal lengths just the
        // diagonal is left, with the full weight, which makes the result a copy.
        const long long lo = std::max<long long>(1LL * i * count, 1LL * j * n);
        const long long hi = std::min<long long>(1LL * (i + 1) * count, 1LL * (j + 1) * n);
        if (hi > lo) weights[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] = hi - lo;
      }
    }
    return weights;
  }
  denominator = 2LL * count;
  for (int j = 0; j < count; ++j) {
    // The centre of destination pixel j in source pixels, (j + 0.5) * n / count - 0.5, multiplied
    // by 2 * count to stay whole. It is negative near the start and beyond the last pixel near the
    // end; the clamp then repeats the edge pixel.
    long long at = (2LL * j + 1) * n - count;
    at = std::clamp<long long>(at, 0, 2LL * count * (n - 1));
    const long long i = at / (2LL * count);
    const long long part = at - i * 2 * count;
    weights[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] += 2LL * count - part;
    // At the upper end of the clamp, i is the last source pixel and `part` is 0, so this check
    // also keeps i + 1 from running past the end of the weights.
    if (part != 0) weights[static_cast<std::size_t>(j)][static_cast<std::size_t>(i + 1)] += part;
  }
  return weights;
}

TEST(AreaResampleTest, MatchesTheTwoDimensionalDefinition) {
  const PassCase cases[] = {
      {7, 3, 3, 7, 24},   {9, 5, 9, 5, 24},     {257, 33, 128, 64, 24}, {257, 33, 84, 48, 32},
      {30, 5, 7, 11, 24}, {5, 30, 11, 7, 24},   {1, 1, 3, 2, 24},       {600, 300, 84, 48, 24},
      {3, 600, 2, 1, 24}, {11, 700, 13, 3, 24}, {128, 64, 128, 64, 24}, {2, 3, 9, 10, 32},
  };
  // The reference sums over the whole source for each destination byte, which is slow but applies
  // both axes at once. The filter is thereby held to a single rounding at the very end, unlike the
  // bicubic one, which rounds between its passes.
  unsigned seed = 300;
  for (const auto& c : cases) {
    SCOPED_TRACE(SizeName(c.sw, c.sh, c.dw, c.dh) + " depth " + std::to_string(c.depth));
    auto source = NoisePicture(c.sw, c.sh, c.depth, seed++);
    auto destination = AreaOf(*source, c.dw, c.dh);
    ASSERT_TRUE(destination);
    long long across_total = 0;
    long long down_total = 0;
    const auto across = AxisWeights(c.dw, c.sw, across_total);
    const auto down = AxisWeights(c.dh, c.sh, down_total);
    const int bytes = c.depth / 8;
    for (int j = 0; j < c.dh; ++j) {
      for (int i = 0; i < c.dw; ++i) {
        for (int ch = 0; ch < bytes; ++ch) {
          long long sum = 0;
          for (int r = 0; r < c.sh; ++r) {
            const long long wr = down[static_cast<std::size_t>(j)][static_cast<std::size_t>(r)];
            if (wr == 0) continue;
            for (int x = 0; x < c.sw; ++x) {
              sum += wr * across[static_cast<std::size_t>(i)][static_cast<std::size_t>(x)] *
                     source->MemoryRow(r)[x * bytes + ch];
            }
          }
          const long long divisor = across_total * down_total;
          // Rounds half up in whole numbers. For a 2 x 2 block with green 0, 0, 1, 1, shrunk from
          // 4 x 2 to 2 x 1, the sum is 4 and the divisor 4 * 2 = 8, so (8 + 8) / 16 = 1.
          const long long want = (2 * sum + divisor) / (2 * divisor);
          ASSERT_EQ(destination->MemoryRow(j)[i * bytes + ch], want) << i << "," << j << " byte " << ch;
        }
      }
    }
  }
}

TEST(AreaResampleTest, RefusesPicturesOfDifferentDepths) {
  auto source = picture::Picture::Create(4, 4, 24);
  auto destination = picture::Picture::Create(2, 2, 32);
  EXPECT_FALSE(AreaResample(*source, *destination));
}

// ---------------------------------------------------------------------------
// ResampleSlot

TEST(ResampleSlotTest, EmptyOrMissingSlotChangesNothing) {
  // Covers an empty slot, an index beyond the table and a negative one. Each has to return null
  // without creating a slot, and the last call shows that the odd indexes did not disturb the
  // working slot.
  picture::ImageStore store;
  EXPECT_EQ(ResampleSlot(store, picture::kWorkingSlot, 128, 64), nullptr);
  EXPECT_EQ(store.SlotWidth(picture::kWorkingSlot), 0);
  EXPECT_EQ(ResampleSlot(store, 500, 128, 64), nullptr);
  EXPECT_EQ(store.Slot(500), nullptr);  // the table did not grow
  EXPECT_EQ(ResampleSlot(store, -1, 128, 64), nullptr);
  EXPECT_EQ(ResampleSlot(store, picture::kWorkingSlot, 128, 64), nullptr);
}

TEST(ResampleSlotTest, SameSizeIsLeftUntouchedInBothMethods) {
  for (int depth : {24, 32}) {
    picture::ImageStore store;
    picture::Picture* picture = store.StorePicture(picture::kWorkingSlot, NoisePicture(128, 64, depth, 7), 8);
    // A full copy of the bytes, taken because the picture itself may be modified in place. The
    // 32-bit case is the telling one: the bicubic filter blurs even at scale 1, so unchanged bytes
    // prove that no filter ran.
    const std::vector<std::uint8_t> before(picture->bits(), picture->bits() + picture->byte_size());
    EXPECT_EQ(ResampleSlot(store, picture::kWorkingSlot, 128, 64), picture) << depth;
    EXPECT_EQ(store.SlotPicture(picture::kWorkingSlot), picture);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), picture->bits())) << depth;
  }
}

// The source depth is a note about where the picture came from and differs from the stored depth
// in two of the cases. It has to survive the replacement of the picture, while width and height in
// the slot have to follow the new one.
TEST(ResampleSlotTest, NewSizeKeepsDepthAndSourceDepth) {
  struct Case {
    int depth, source_depth, width, height;
    const output::EditionProfile* profile;
  } cases[] = {
      {24, 8, 640, 480, &output::kProfile128x64},
      {24, 24, 64, 64, &output::kProfile128x64},
      {32, 32, 64, 64, &output::kProfile84x48},
      {32, 16, 1, 1, &output::kProfile128x64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.depth) + " bits " + std::to_string(c.width) + "x" + std::to_string(c.height));
    picture::ImageStore store;
    store.StorePicture(picture::kWorkingSlot, NoisePicture(c.width, c.height, c.depth, 3), c.source_depth);
    picture::Picture* resized =
        ResampleSlot(store, picture::kWorkingSlot, c.profile->DisplayWidth, c.profile->DisplayHeight);
    ASSERT_NE(resized, nullptr);
    // The returned pointer has to be the picture the slot now holds, not a separate copy.
    EXPECT_EQ(store.SlotPicture(picture::kWorkingSlot), resized);
    EXPECT_EQ(resized->width(), c.profile->DisplayWidth);  // stretched, aspect not kept
    EXPECT_EQ(resized->height(), c.profile->DisplayHeight);
    EXPECT_EQ(resized->bits_per_pixel(), c.depth);
    const picture::ImageSlot& slot = *store.Slot(picture::kWorkingSlot);
    EXPECT_EQ(slot.width, c.profile->DisplayWidth);
    EXPECT_EQ(slot.height, c.profile->DisplayHeight);
    EXPECT_EQ(slot.depth, c.depth);
    EXPECT_EQ(slot.source_depth, c.source_depth);
  }
}

TEST(ResampleSlotTest, AlphaChoosesTheBicubicFilter) {
  // One axis already fits: the area method copies it, the bicubic filter blurs it at scale 1.
  const struct {
    // The 24-bit row keeps its levels 0, 255, 0. The 32-bit row shows the scale-1 blur: 255 / 17 =
    // 15 at the edges and 255 * 8/9, rounded to 227, in the middle.
    int depth;
    int edge, middle;
  } cases[] = {{24, 0, 255}, {32, 15, 227}};
  for (const auto& c : cases) {
    picture::ImageStore store;
    store.StorePicture(picture::kWorkingSlot,
                       MakePicture(3, 1, c.depth, [](int x, int) { return Grey(x == 1 ? 255 : 0); }), c.depth);
    picture::Picture* resized = ResampleSlot(store, picture::kWorkingSlot, 3, 2);
    ASSERT_NE(resized, nullptr);
    for (int y = 0; y < 2; ++y) {
      EXPECT_EQ(RowLevels(*resized, y, 2), (std::vector<int>{c.edge, c.middle, c.edge})) << c.depth << " row " << y;
    }
  }
}

TEST(ResampleSlotTest, FailureLeavesTheSlotEmpty) {
  // Zero, negative and too large sizes: 32767 is accepted as a side elsewhere in these tests, and
  // 32768 is one more.
  const std::pair<int, int> sizes[] = {{0, 64}, {128, 0}, {32768, 1}, {-5, 5}};
  for (int depth : {24, 32}) {
    for (auto [w, h] : sizes) {
      picture::ImageStore store;
      store.StorePicture(picture::kWorkingSlot, NoisePicture(10, 10, depth, 1), depth);
      EXPECT_EQ(ResampleSlot(store, picture::kWorkingSlot, w, h), nullptr) << w << "x" << h;
      // The slot entry itself has to remain, since it is dereferenced here, but the old picture is
      // gone and the sizes are back to 0. A caller that gets null can therefore not go on with the
      // source picture.
      const picture::ImageSlot& slot = *store.Slot(picture::kWorkingSlot);
      EXPECT_EQ(slot.picture, nullptr);
      EXPECT_EQ(slot.width, 0);
      EXPECT_EQ(slot.height, 0);
      EXPECT_EQ(slot.depth, 0);
      EXPECT_EQ(store.SlotWidth(picture::kWorkingSlot), 0);
      EXPECT_FALSE(store.BeginPixelAccess(picture::kWorkingSlot));
    }
  }
}

// The preview is stored before the working slot is filled and resized, so its pointer and width
// would reveal a resize that replaced or moved pictures of other slots.
TEST(ResampleSlotTest, OtherSlotsAreNotTouched) {
  picture::ImageStore store;
  picture::Picture* preview = store.StorePicture(picture::kPreviewSlot, NoisePicture(5, 5, 24, 9), 24);
  store.StorePicture(picture::kWorkingSlot, NoisePicture(50, 50, 24, 10), 24);
  ASSERT_NE(ResampleSlot(store, picture::kWorkingSlot, 84, 48), nullptr);
  EXPECT_EQ(store.SlotPicture(picture::kPreviewSlot), preview);
  EXPECT_EQ(store.SlotWidth(picture::kPreviewSlot), 5);
}

}  // namespace
}  // namespace pagebits::resample
