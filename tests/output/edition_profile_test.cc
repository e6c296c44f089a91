#include "output/edition_profile.h"

#include <gtest/gtest.h>

#include <string>

namespace pagebits::output {
namespace {

TEST(EditionProfileTest, InvariantsHoldForBothEditions) {
  for (const EditionProfile* p : {&kProfile128x64, &kProfile84x48}) {
    EXPECT_EQ(p->DisplayHeight % 8, 0);
    EXPECT_EQ(p->PageByteCount, p->DisplayWidth * p->DisplayHeight / 8);
    if (p->WritesSketch) {
      EXPECT_EQ(p->ArrayFilePath, std::string(p->SketchFolderName) + "/graphics.c");
      EXPECT_EQ(p->SketchFilePath, std::string(p->SketchFolderName) + "/demo_graphics.ino");
    } else {
      EXPECT_TRUE(p->SketchFolderName.empty());
      EXPECT_TRUE(p->SketchFilePath.empty());
      EXPECT_EQ(p->ArrayFilePath, "graphics.c");
    }
  }
}

TEST(EditionProfileTest, TheTwoEditions) {
  EXPECT_EQ(kProfile128x64.PageByteCount, 1024);
  EXPECT_EQ(kProfile84x48.PageByteCount, 504);
  EXPECT_TRUE(kProfile128x64.WritesSketch);
  EXPECT_FALSE(kProfile84x48.WritesSketch);
}

}  // namespace
}  // namespace pagebits::output
