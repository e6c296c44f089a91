/*
 * Checks pictures, colour words and the numbered slots of an ImageStore that hold pictures.
 * Pictures come from Picture::Create, NewPicture or MakePicture and pass into a slot through
 * StorePicture; from there the tests read sizes and depths from the record and bytes from the
 * picture. Pixel access is a state of the store: BeginPixelAccess picks the target slot, ReadPixel
 * and WritePixel work on it, and EndPixelAccess or freeing the slot ends it. Without a target,
 * reads give 0 and writes do nothing.
 */
#include "picture/image_store.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/picture_fill.h"

namespace pagebits::picture {
namespace {

using testing::MakePicture;

// 84 pixels at 24 bits take 252 bytes, already a multiple of four; 85 take 255 and round up to
// 256. At 32 bits no row needs padding, so 7 pixels take 28.
TEST(PictureTest, PitchRoundsRowsUpToFourBytes) {
  struct Case {
    int width, depth, pitch;
  } cases[] = {{1, 24, 4}, {84, 24, 252}, {85, 24, 256}, {128, 24, 384}, {3, 24, 12}, {1, 32, 4}, {7, 32, 28}};
  for (const auto& c : cases) {
    EXPECT_EQ(PicturePitch(c.width, c.depth), c.pitch) << c.width << "x" << c.depth;
    auto picture = Picture::Create(c.width, 2, c.depth);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pitch(), c.pitch);
  }
}

// Both sides must lie in 1..32767, and a depth of 16 is refused; the last line shows that 32767
// itself still works.
TEST(PictureTest, CreateRefusesSizesTheSlotCannotHold) {
  EXPECT_FALSE(Picture::Create(0, 5, 24));
  EXPECT_FALSE(Picture::Create(5, 0, 24));
  EXPECT_FALSE(Picture::Create(-1, 5, 24));
  EXPECT_FALSE(Picture::Create(32768, 1, 24));
  EXPECT_FALSE(Picture::Create(1, 32768, 32));
  EXPECT_FALSE(Picture::Create(4, 4, 16));
  EXPECT_TRUE(Picture::Create(32767, 1, 24));
}

TEST(PictureTest, NewPictureIsBlackAndAtLeast24Bits) {
  auto picture = NewPicture(5, 3, 8);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->bits_per_pixel(), 24);
  // The loop covers the padding too: 5 pixels take 15 bytes of a 16-byte row.
  for (std::size_t i = 0; i < picture->byte_size(); ++i) ASSERT_EQ(picture->bits()[i], 0);
  EXPECT_EQ(NewPicture(5, 3, 32)->bits_per_pixel(), 32);
}

TEST(PictureTest, RowsAreStoredBottomUp) {
  auto picture = Picture::Create(2, 3, 24);
  // Pixel (0, 0) is the first pixel of the last row in memory, (0, h-1) of the first.
  EXPECT_EQ(picture->Row(0), picture->bits() + 2 * picture->pitch());
  EXPECT_EQ(picture->Row(2), picture->bits());
  EXPECT_EQ(picture->MemoryRow(0), picture->bits());
}

TEST(PictureTest, OnlyThirtyTwoBitPicturesHaveAlpha) {
  // Each pixel is opaque, yet HasAlpha is true: alpha values of 255 do not make it false.
  auto opaque32 = MakePicture(2, 2, 32, [](int, int) { return testing::Bgra{1, 2, 3, 255}; });
  EXPECT_TRUE(HasAlpha(opaque32.get()));
  EXPECT_FALSE(HasAlpha(Picture::Create(2, 2, 24).get()));
  EXPECT_FALSE(HasAlpha(nullptr));
}

TEST(ColourWordTest, PartsAndBuild) {
  const ColourWord c = MakeColour(0x12, 0x34, 0x56);
  // Red is the lowest byte and blue the third, so 0x12, 0x34, 0x56 become 0x563412.
  EXPECT_EQ(c, 0x563412u);
  EXPECT_EQ(RedOf(c), 0x12);
  EXPECT_EQ(GreenOf(c), 0x34);
  EXPECT_EQ(BlueOf(c), 0x56);
  EXPECT_EQ(RedOf(0xFF000000u | c), 0x12);
}

class PixelAccessTest : public ::testing::TestWithParam<int> {};

// White reads exactly 0xFFFFFF and black exactly 0 in both depths, whatever the alpha.
TEST_P(PixelAccessTest, WritesColourBytesAndLeavesAlpha) {
  const int depth = GetParam();
  for (int alpha : {0, 1, 128, 255}) {
    ImageStore store;
    store.StorePicture(1, MakePicture(3, 2, depth, [&](int, int) { return testing::Bgra{9, 9, 9, alpha}; }), depth);
    ASSERT_TRUE(store.BeginPixelAccess(1));
    // The last value has its top byte set; a read gives back only the colour, 0x123456.
    for (ColourWord value : {0x000000u, 0xFFFFFFu, MakeColour(77, 77, 77), 0xFF123456u}) {
      store.WritePixel(2, 1, value);
      EXPECT_EQ(store.ReadPixel(2, 1), value & 0xFFFFFFu);
    }
    store.WritePixel(2, 1, 0);
    store.EndPixelAccess();
    const auto pixel = testing::PixelAt(*store.SlotPicture(1), 2, 1);
    EXPECT_EQ(pixel.b + pixel.g + pixel.r, 0);
    if (depth == 32) {
      EXPECT_EQ(pixel.a, alpha);
    }
    // The neighbours were not touched.
    EXPECT_EQ(testing::PixelAt(*store.SlotPicture(1), 1, 1).b, 9);
    EXPECT_EQ(testing::PixelAt(*store.SlotPicture(1), 2, 0).b, 9);
  }
}

TEST_P(PixelAccessTest, ReadsRedFromByteTwoAndBlueFromByteZero) {
  const int depth = GetParam();
  ImageStore store;
  // Blue holds x and green holds y, so swapped coordinates or swapped channels would show in the
  // two reads below.
  store.StorePicture(1, MakePicture(2, 2, depth, [](int x, int y) { return testing::Bgra{x, y, 200, 50}; }), depth);
  ASSERT_TRUE(store.BeginPixelAccess(1));
  EXPECT_EQ(store.ReadPixel(1, 0), MakeColour(200, 0, 1));
  EXPECT_EQ(store.ReadPixel(0, 1), MakeColour(200, 1, 0));
}

TEST_P(PixelAccessTest, OutsideTheTargetNothingIsTouched) {
  const int depth = GetParam();
  ImageStore store;
  store.StorePicture(1, MakePicture(2, 2, depth, [](int, int) { return testing::Bgra{5, 5, 5, 5}; }), depth);
  ASSERT_TRUE(store.BeginPixelAccess(1));
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}, {100000, 100000}}) {
    store.WritePixel(x, y, 0xFFFFFF);
    EXPECT_EQ(store.ReadPixel(x, y), 0u);
  }
  store.EndPixelAccess();
  EXPECT_EQ(store.ReadPixel(0, 0), 0u);  // no target any more
}

INSTANTIATE_TEST_SUITE_P(Depths, PixelAccessTest, ::testing::Values(24, 32));

TEST(ImageStoreTest, UnusedAndEmptySlotsReadZeroAndRefuseAccess) {
  ImageStore store;
  for (int n : {0, 1, 2, 15, 16, 400, -3}) {
    EXPECT_EQ(store.SlotWidth(n), 0);
    EXPECT_EQ(store.SlotHeight(n), 0);
    EXPECT_EQ(store.SlotPicture(n), nullptr);
    EXPECT_FALSE(store.BeginPixelAccess(n));
  }
}

TEST(ImageStoreTest, ClaimGrowsTheTableAndFreesTheOldPicture) {
  ImageStore store;
  store.StorePicture(40, Picture::Create(3, 4, 24), 8);
  EXPECT_EQ(store.SlotWidth(40), 3);
  EXPECT_EQ(store.Slot(40)->source_depth, 8);
  ASSERT_NE(store.Slot(55), nullptr);  // grown to 40 + 16 records
  // 56 records have the numbers 0 to 55, so 56 is the first one missing.
  EXPECT_EQ(store.Slot(56), nullptr);
  store.ClaimSlot(40);
  EXPECT_EQ(store.SlotWidth(40), 0);
  EXPECT_EQ(store.SlotPicture(40), nullptr);
}

TEST(ImageStoreTest, FailedStoreLeavesTheSlotEmpty) {
  ImageStore store;
  store.StorePicture(1, Picture::Create(3, 4, 24), 24);
  // The refused size makes Create return null; storing that still drops the 3x4 picture already in
  // the slot.
  EXPECT_EQ(store.StorePicture(1, Picture::Create(0, 4, 24), 24), nullptr);
  EXPECT_EQ(store.SlotWidth(1), 0);
  EXPECT_EQ(store.SlotHeight(1), 0);
}

TEST(ImageStoreTest, CopySlotCopiesEveryByteAndTheRecord) {
  ImageStore store;
  // The source depth 16 differs from the picture's 32 bits, so a copy that mixed up the two fields
  // would fail.
  store.StorePicture(1, MakePicture(5, 3, 32, [](int x, int y) { return testing::Bgra{x, y, x + y, 7 * x}; }), 16);
  Picture* copy = store.CopySlot(1, 2);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, store.SlotPicture(1));
  const ImageSlot& to = *store.Slot(2);
  EXPECT_EQ(to.width, 5);
  EXPECT_EQ(to.height, 3);
  EXPECT_EQ(to.depth, 32);
  EXPECT_EQ(to.source_depth, 16);
  EXPECT_EQ(0, std::memcmp(copy->bits(), store.SlotPicture(1)->bits(), copy->byte_size()));
}

// Unlike a failed store, a copy with nothing to copy leaves the destination's picture in place,
// down to the same pointer.
TEST(ImageStoreTest, CopyFromAnEmptySlotKeepsTheDestination) {
  ImageStore store;
  store.StorePicture(2, Picture::Create(4, 4, 24), 24);
  Picture* before = store.SlotPicture(2);
  EXPECT_EQ(store.CopySlot(1, 2), nullptr);
  EXPECT_EQ(store.SlotPicture(2), before);
  EXPECT_EQ(store.SlotWidth(2), 4);
}

TEST(ImageStoreTest, FreeingTheTargetPictureEndsAccess) {
  ImageStore store;
  store.StorePicture(1, Picture::Create(4, 4, 24), 24);
  ASSERT_TRUE(store.BeginPixelAccess(1));
  // The slot is freed while it is still the target, with no EndPixelAccess first; the store itself
  // must drop the target.
  store.FreeSlot(1);
  EXPECT_FALSE(store.HasPixelTarget());
  store.WritePixel(0, 0, 0xFFFFFF);  // must not touch freed memory (ASan checks)
  store.StorePicture(3, Picture::Create(1, 1, 24), 24);
  store.FreeAllSlots();
  EXPECT_EQ(store.SlotPicture(3), nullptr);
}

}  // namespace
}  // namespace pagebits::picture
