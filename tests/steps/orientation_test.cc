#include "steps/orientation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/picture_fill.h"

namespace pagebits::steps {
namespace {

using testing::Bgra;
using testing::MakePicture;
using testing::PixelAt;

struct Size {
  int width, height;
};
constexpr Size kSizes[] = {{1, 1}, {7, 3}, {9, 5}, {257, 33}, {3, 8}, {70, 131}};

// Every pixel of a picture carries its own number in its colour bytes and a
// different function of it in its alpha, so any misplaced byte shows.
Bgra NumberedColour(int number) {
  return {number & 255, (number >> 8) & 255, 1 + (number >> 16), (number * 7 + 3) & 255};
}
std::unique_ptr<picture::Picture> NumberedPicture(Size size, int depth) {
  return MakePicture(size.width, size.height, depth, [&](int x, int y) { return NumberedColour(y * size.width + x); });
}

// A picture as a grid of pixel numbers, turned and mirrored the plain way.
struct Grid {
  int width, height;
  std::vector<int> cells;  // row after row from the top
  int At(int x, int y) const { return cells[static_cast<std::size_t>(y * width + x)]; }
};
Grid NumberedGrid(Size size) {
  Grid grid{size.width, size.height, {}};
  for (int i = 0; i < size.width * size.height; ++i) grid.cells.push_back(i);
  return grid;
}
// A clockwise quarter turn: the left column, read bottom to top, becomes the top row.
Grid QuarterTurn(const Grid& in) {
  Grid out{in.height, in.width, {}};
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) out.cells.push_back(in.At(y, in.height - 1 - x));
  }
  return out;
}
Grid Mirror(const Grid& in, Flip flip) {
  Grid out{in.width, in.height, {}};
  for (int y = 0; y < in.height; ++y) {
    for (int x = 0; x < in.width; ++x) {
      out.cells.push_back(flip == Flip::kHorizontal ? in.At(in.width - 1 - x, y)
                          : flip == Flip::kVertical ? in.At(x, in.height - 1 - y)
                                                    : in.At(x, y));
    }
  }
  return out;
}
Grid Reference(Size size, int quarter_turns, Flip flip) {
  Grid grid = NumberedGrid(size);
  for (int i = 0; i < quarter_turns; ++i) grid = QuarterTurn(grid);
  return Mirror(grid, flip);
}

constexpr Rotation kRotations[] = {Rotation::k0, Rotation::k90, Rotation::k180, Rotation::k270};
constexpr Flip kFlips[] = {Flip::kNone, Flip::kHorizontal, Flip::kVertical};

std::string Describe(Orientation o) {
  return std::string(RotationName(o.rotation)) + "/" + std::string(FlipName(o.flip));
}

TEST(OrientPictureTest, EveryRotationAndFlipMovesEveryByteLikeTheStepByStepTurn) {
  for (const Size size : kSizes) {
    for (const int depth : {24, 32}) {
      const auto source = NumberedPicture(size, depth);
      for (int turns = 0; turns < 4; ++turns) {
        for (const Flip flip : kFlips) {
          const Orientation o{kRotations[turns], flip};
          const Grid expected = Reference(size, turns, flip);
          const auto got = OrientPicture(*source, o);
          ASSERT_NE(got, nullptr);
          const std::string where =
              std::to_string(size.width) + "x" + std::to_string(size.height) + "@" + std::to_string(depth) + " " +
              Describe(o);
          ASSERT_EQ(got->width(), expected.width) << where;
          ASSERT_EQ(got->height(), expected.height) << where;
          ASSERT_EQ(got->bits_per_pixel(), depth) << where;
          for (int y = 0; y < expected.height; ++y) {
            for (int x = 0; x < expected.width; ++x) {
              const Bgra want = NumberedColour(expected.At(x, y));
              const Bgra have = PixelAt(*got, x, y);
              ASSERT_TRUE(have.b == want.b && have.g == want.g && have.r == want.r &&
                          have.a == (depth == 32 ? want.a : 255))
                  << where << " at " << x << "," << y;
            }
          }
        }
      }
    }
  }
}

// Where the stored picture's corners show once the picture is upright, from
// the Exif wording of each orientation: "the 0th row is the visual <side>,
// the 0th column the visual <side>".
enum Corner { kTopLeft, kTopRight, kBottomLeft, kBottomRight };

TEST(OrientationTest, AllEightExifOrientationsPutTheCornersUpright) {
  struct Case {
    int tag;
    bool sides_swap;
    Corner top_left, top_right, bottom_left;  // where the stored corners end up
  } cases[] = {
      {1, false, kTopLeft, kTopRight, kBottomLeft},      // row 0 top, column 0 left
      {2, false, kTopRight, kTopLeft, kBottomRight},     // row 0 top, column 0 right
      {3, false, kBottomRight, kBottomLeft, kTopRight},  // row 0 bottom, column 0 right
      {4, false, kBottomLeft, kBottomRight, kTopLeft},   // row 0 bottom, column 0 left
      {5, true, kTopLeft, kBottomLeft, kTopRight},       // row 0 left, column 0 top
      {6, true, kTopRight, kBottomRight, kTopLeft},      // row 0 right, column 0 top
      {7, true, kBottomRight, kTopRight, kBottomLeft},   // row 0 right, column 0 bottom
      {8, true, kBottomLeft, kTopLeft, kBottomRight},    // row 0 left, column 0 bottom
  };
  const Bgra grey{90, 90, 90, 200}, red{0, 0, 255, 10}, green{0, 255, 0, 20}, blue{255, 0, 0, 30};
  for (const Size size : {Size{7, 3}, Size{9, 5}, Size{257, 33}, Size{2, 1}, Size{1, 2}}) {
    for (const int depth : {24, 32}) {
      const auto stored = MakePicture(size.width, size.height, depth, [&](int x, int y) {
        if (x == 0 && y == 0) return red;
        if (x == size.width - 1 && y == 0) return green;
        if (x == 0 && y == size.height - 1) return blue;
        return grey;
      });
      for (const auto& c : cases) {
        const auto upright = OrientPicture(*stored, FromExifOrientation(c.tag));
        ASSERT_NE(upright, nullptr);
        const int w = c.sides_swap ? size.height : size.width;
        const int h = c.sides_swap ? size.width : size.height;
        ASSERT_EQ(upright->width(), w) << c.tag;
        ASSERT_EQ(upright->height(), h) << c.tag;
        auto at = [&](Corner corner) {
          return PixelAt(*upright, corner == kTopRight || corner == kBottomRight ? w - 1 : 0,
                         corner == kBottomLeft || corner == kBottomRight ? h - 1 : 0);
        };
        auto same = [&](Bgra a, Bgra b) { return a.b == b.b && a.g == b.g && a.r == b.r && (depth == 24 || a.a == b.a); };
        const std::string where = "tag " + std::to_string(c.tag) + " " + std::to_string(size.width) + "x" +
                                  std::to_string(size.height) + "@" + std::to_string(depth);
        if (size.width > 1 && size.height > 1) {
          EXPECT_TRUE(same(at(c.top_left), red)) << where;
          EXPECT_TRUE(same(at(c.top_right), green)) << where;
          EXPECT_TRUE(same(at(c.bottom_left), blue)) << where;
        } else if (size.height == 1) {
          EXPECT_TRUE(same(at(c.top_left), red)) << where;   // top-left and bottom-left are one pixel
          EXPECT_TRUE(same(at(c.top_right), green)) << where;
        } else {
          EXPECT_TRUE(same(at(c.top_left), red)) << where;   // top-left and top-right are one pixel
          EXPECT_TRUE(same(at(c.bottom_left), blue)) << where;
        }
      }
    }
  }
}

TEST(OrientationTest, TagsOutsideOneToEightLeaveThePictureAsItIs) {
  for (const int tag : {0, -1, 9, 255, 65536}) EXPECT_EQ(FromExifOrientation(tag), Orientation{}) << tag;
}

TEST(OrientationTest, ThenDoesWhatBothStepsDoOneAfterTheOther) {
  const auto source = NumberedPicture({7, 3}, 32);
  for (const Rotation r1 : kRotations) {
    for (const Flip f1 : kFlips) {
      for (const Rotation r2 : kRotations) {
        for (const Flip f2 : kFlips) {
          const Orientation first{r1, f1}, second{r2, f2};
          const auto step_by_step = OrientPicture(*OrientPicture(*source, first), second);
          const auto at_once = OrientPicture(*source, Then(first, second));
          ASSERT_EQ(step_by_step->width(), at_once->width());
          ASSERT_EQ(step_by_step->height(), at_once->height());
          EXPECT_EQ(0, std::memcmp(step_by_step->bits(), at_once->bits(), at_once->byte_size()))
              << Describe(first) << " then " << Describe(second);
        }
      }
    }
  }
}

TEST(OrientationTest, ThenWritesAHalfTurnAndAMirrorTheShortWay) {
  struct Case {
    Orientation first, second, expected;
  } cases[] = {
      {{Rotation::k90, Flip::kNone}, {Rotation::k0, Flip::kHorizontal}, {Rotation::k90, Flip::kHorizontal}},
      // Mirror, then a quarter turn: the top-left corner goes top-right, then bottom-right;
      // a quarter turn and a vertical mirror send it there too.
      {{Rotation::k0, Flip::kHorizontal}, {Rotation::k90, Flip::kNone}, {Rotation::k90, Flip::kVertical}},
      {{Rotation::k180, Flip::kNone}, {Rotation::k0, Flip::kHorizontal}, {Rotation::k0, Flip::kVertical}},
      {{Rotation::k90, Flip::kNone}, {Rotation::k270, Flip::kNone}, {Rotation::k0, Flip::kNone}},
      {{Rotation::k0, Flip::kVertical}, {Rotation::k0, Flip::kVertical}, {Rotation::k0, Flip::kNone}},
      {{Rotation::k270, Flip::kNone}, {Rotation::k270, Flip::kNone}, {Rotation::k180, Flip::kNone}},
      {{Rotation::k90, Flip::kVertical}, {Rotation::k0, Flip::kNone}, {Rotation::k90, Flip::kVertical}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Then(c.first, c.second), c.expected) << Describe(c.first) << " then " << Describe(c.second);
  }
  // The user's rotation after the camera's: a picture stored turned left (tag 8)
  // and then turned right by the user is back as stored.
  EXPECT_EQ(Then(FromExifOrientation(8), {Rotation::k90, Flip::kNone}), Orientation{});
}

TEST(OrientationTest, WordsReadBothWays) {
  struct Case {
    const char* word;
    Rotation rotation;
  } rotations[] = {{"0", Rotation::k0}, {"90", Rotation::k90}, {"180", Rotation::k180}, {"270", Rotation::k270}};
  for (const auto& c : rotations) {
    EXPECT_EQ(ParseRotation(c.word), c.rotation) << c.word;
    EXPECT_EQ(RotationName(c.rotation), c.word);
  }
  struct FlipCase {
    const char* word;
    Flip flip;
  } flips[] = {{"none", Flip::kNone}, {"horizontal", Flip::kHorizontal}, {"vertical", Flip::kVertical}};
  for (const auto& c : flips) {
    EXPECT_EQ(ParseFlip(c.word), c.flip) << c.word;
    EXPECT_EQ(FlipName(c.flip), c.word);
  }
  for (const char* bad : {"", "45", "360", "-90", "auto", "90 ", "00"}) EXPECT_FALSE(ParseRotation(bad)) << bad;
  for (const char* bad : {"", "Horizontal", "h", "both", "vertical\n"}) EXPECT_FALSE(ParseFlip(bad)) << bad;
}

TEST(OrientationTest, OptionsThatDoAnOrientation) {
  EXPECT_EQ(OrientationOptions({}), "--rotate 0");
  EXPECT_EQ(OrientationOptions({Rotation::k270, Flip::kNone}), "--rotate 270");
  EXPECT_EQ(OrientationOptions({Rotation::k0, Flip::kVertical}), "--flip vertical");
  EXPECT_EQ(OrientationOptions({Rotation::k90, Flip::kHorizontal}), "--rotate 90 --flip horizontal");
}

}  // namespace
}  // namespace pagebits::steps
