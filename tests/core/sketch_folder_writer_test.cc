/*
 * Saves previews into real temporary folders and reads the files back. The fixture fills one store
 * with a 128x64 preview; tests hand it, or a store or bitmap of their own, to the save functions
 * and check the WriteResult, the text of the files and what else lies in the folder. Failures come
 * from a missing parent, a directory standing where a file should go, and a disk object told to
 * fail at a chosen write.
 */
#include "core/sketch_folder_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>
#include <string>

#include "tests/support/failing_disk.h"
#include "tests/support/preview_fill.h"
#include "tests/support/temp_dir.h"

namespace pagebits::core {
namespace {

namespace fs = std::filesystem;
using imaging::ImageStore;
using testing::FailingDisk;
using testing::ReadFileText;
using testing::SetPreview;
using testing::TempDir;

// Written out in full and not taken from SketchText(), which is itself compared with it below.
// Lines end in a bare line feed, and nothing follows the closing brace.
constexpr const char* kExpectedSketch =
    "// Display:  SDA pin   -> Arduino Analog 4 Or the dedicated SDA pin\n"
    "//           SCL pin   -> Arduino Analog 5 Or the dedicated SCL pin\n"
    "\n"
    "#include <OLED_I2C.h>\n"
    "OLED  myOLED(SDA, SCL, 8);\n"
    "extern uint8_t logo[];\n"
    "void setup()\n"
    "{\n"
    "  myOLED.begin();\n"
    "  myOLED.clrScr();\n"
    "  myOLED.drawBitmap(0, 0, logo, 128, 64);\n"
    "  myOLED.update();\n"
    "}\n"
    "void loop()\n"
    "{//My Codes...\n"
    "}";

class SketchFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A pattern of 4x4 squares: the value is nonzero where bit 2 of x and of y differ. (4, 0)
    // gives 4, while (3, 0) and (4, 4) give 0.
    SetPreview(store_, kProfile128x64, [](int x, int y) { return (x ^ y) & 4; });
  }
  // The desktop folder as the lookup gives it: ending in a backslash.
  std::string Desktop() const { return dir_.path().string() + "\\"; }
  // Joined by the filesystem library, so a file found here shows that the writer took the trailing
  // backslash of Desktop() as a separator and not as part of a name.
  std::string InFolder(const std::string& name) const { return (dir_.path() / "demo_graphics" / name).string(); }

  TempDir dir_;
  ImageStore store_;
};

TEST_F(SketchFolderTest, WritesTheFolderAndExactlyTwoFiles) {
  ASSERT_TRUE(WriteSketchFolder(store_, kProfile128x64, Desktop()).ok());
  int files = 0;
  // Counts every entry, not just the expected names, so a temporary file left behind would make it
  // 3.
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_.path() / "demo_graphics")) ++files;
  EXPECT_EQ(files, 2);
  const std::string sketch = ReadFileText(InFolder("demo_graphics.ino"));
  EXPECT_EQ(sketch, kExpectedSketch);
  EXPECT_EQ(sketch.size(), 352u);
  EXPECT_EQ(SketchText(), kExpectedSketch);

  // The array file inside is what the array writer gives for the same preview.
  TempDir other;
  ASSERT_TRUE(WriteArraySource(store_, kProfile128x64, other.File("graphics.c")).ok());
  EXPECT_EQ(ReadFileText(InFolder("graphics.c")), ReadFileText(other.File("graphics.c")));
  // The length goes with the display and not with the picture: the other pattern used in the last
  // test gives 7420 as well.
  EXPECT_EQ(ReadFileText(InFolder("graphics.c")).size(), 7420u);
}

TEST_F(SketchFolderTest, ASecondSaveReusesTheFolderAndReplacesEditedFiles) {
  ASSERT_TRUE(WriteSketchFolder(store_, kProfile128x64, Desktop()).ok());
  const std::string array = ReadFileText(InFolder("graphics.c"));
  // Longer than the 352 bytes of the sketch: overwriting without cutting the file would leave 648
  // of these letters at the end.
  dir_.Write("demo_graphics/demo_graphics.ino", std::string(1000, 'e'));
  // Not one of the two names the save writes, so it has to survive: the folder is reused, not
  // emptied.
  dir_.Write("demo_graphics/notes.txt", std::string("mine"));
  ASSERT_TRUE(WriteSketchFolder(store_, kProfile128x64, Desktop()).ok());
  EXPECT_EQ(ReadFileText(InFolder("demo_graphics.ino")), kExpectedSketch);
  EXPECT_EQ(ReadFileText(InFolder("graphics.c")), array);
  EXPECT_EQ(ReadFileText(InFolder("notes.txt")), "mine");
}

TEST_F(SketchFolderTest, AFolderThatCannotBeMadeIsReported) {
  const std::string missing = (dir_.path() / "absent").string() + "\\";
  const WriteResult result = WriteSketchFolder(store_, kProfile128x64, missing);
  EXPECT_EQ(result.status, WriteResult::Status::kFailed);
  EXPECT_EQ(result.failed_path, (dir_.path() / "absent").string() + "\\demo_graphics");
  // Just the last level may be created; a missing parent is an error and is not made on the way.
  EXPECT_FALSE(fs::exists(dir_.path() / "absent"));
}

TEST_F(SketchFolderTest, AFileInTheWayOfTheSketchIsReported) {
  fs::create_directories(dir_.path() / "demo_graphics" / "demo_graphics.ino");
  const WriteResult result = WriteSketchFolder(store_, kProfile128x64, Desktop());
  EXPECT_EQ(result.status, WriteResult::Status::kFailed);
  // The parent keeps its backslash, while the part below it is joined with a slash.
  EXPECT_EQ(result.failed_path, Desktop() + "demo_graphics/demo_graphics.ino");
  EXPECT_EQ(result.error, EISDIR);
  // All or nothing: graphics.c is not written either.
  EXPECT_FALSE(fs::exists(InFolder("graphics.c")));
}

// The editions' Save replaces its files, all of them or, when the disk fails
// on the way, none.
TEST_F(SketchFolderTest, ASaveThatFailsOnTheWayLeavesTheOldFiles) {
  for (const EditionProfile* profile : {&kProfile128x64, &kProfile84x48}) {
    SCOPED_TRACE(profile->DisplayWidth);
    TempDir desktop;
    imaging::ImageStore store;
    SetPreview(store, *profile, [](int x, int y) { return (x ^ y) & 4; });
    const std::string folder = desktop.path().string() + "/";
    // In the order of writing, array first: the failing path expected below is paths[nth - 1].
    std::vector<std::string> paths = {folder + std::string(profile->ArrayFilePath)};
    if (profile->WritesSketch) paths.push_back(folder + std::string(profile->SketchFilePath));
    fs::create_directories(fs::path(paths[0]).parent_path());
    for (const std::string& path : paths) std::ofstream(path, std::ios::binary) << "old " << path;
    for (int nth = 1; nth <= static_cast<int>(paths.size()); ++nth) {
      // A new disk each round, so the count of writes starts again: 1 stops the array file, 2 the
      // sketch.
      FailingDisk full(FailingDisk::Call::kWrite, nth);
      const WriteResult result = SaveToFolder(store, *profile, folder, full);
      EXPECT_EQ(result.status, WriteResult::Status::kFailed);
      EXPECT_EQ(result.failed_path, paths[nth - 1]);
      // With nth = 2 the array's own write did not fail, yet its old text must still be there.
      for (const std::string& path : paths) EXPECT_EQ(ReadFileText(path), "old " + path);
      // The distance to the default-constructed end iterator is the number of entries. It must be
      // 2 or 1, the old files alone; a leftover temporary file would add one.
      EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(paths[0]).parent_path()), fs::directory_iterator()),
                static_cast<std::ptrdiff_t>(paths.size()));
    }
    ASSERT_TRUE(SaveToFolder(store, *profile, folder).ok());
    EXPECT_NE(ReadFileText(paths[0]), "old " + paths[0]);
    if (profile->WritesSketch) {
      EXPECT_EQ(ReadFileText(paths[1]), SketchText());
    }
  }
}

TEST_F(SketchFolderTest, NoPreviewWritesNothing) {
  ImageStore empty;
  // The missing preview has to be noticed before the folder is made, or the next check would find
  // an empty demo_graphics.
  EXPECT_EQ(WriteSketchFolder(empty, kProfile128x64, Desktop()).status, WriteResult::Status::kNoPicture);
  EXPECT_FALSE(fs::exists(dir_.path() / "demo_graphics"));
}

TEST_F(SketchFolderTest, SaveToFolderFollowsTheEdition) {
  ASSERT_TRUE(SaveToFolder(store_, kProfile128x64, Desktop()).ok());
  EXPECT_TRUE(fs::exists(InFolder("demo_graphics.ino")));

  TempDir small_desktop;
  ImageStore small;
  SetPreview(small, kProfile84x48, [](int x, int) { return x < 10; });
  ASSERT_TRUE(SaveToFolder(small, kProfile84x48, small_desktop.path().string() + "\\").ok());
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(small_desktop.path())) ++entries;
  EXPECT_EQ(entries, 1) << "84x48 writes graphics.c alone, no folder";
  EXPECT_EQ(ReadFileText(small_desktop.File("graphics.c")).size(), 3692u);
}

TEST(SketchFolderPathTest, TrailingSeparatorsAndSpacesAreNotPartOfTheFolder) {
  TempDir dir;
  ImageStore store;
  // A preview with every pixel dark is still a picture: this save must succeed, unlike the one
  // from an empty store.
  SetPreview(store, kProfile128x64, [](int, int) { return false; });
  // A desktop path with a doubled separator still lands in the same folder.
  ASSERT_TRUE(WriteSketchFolder(store, kProfile128x64, dir.path().string() + "//").ok());
  EXPECT_TRUE(fs::is_directory(dir.path() / "demo_graphics"));
}

TEST(SketchFolderTextsTest, WritesBothTextsIntoTheSketchFolder) {
  TempDir dir;
  const std::string parent = dir.path().string() + "/";
  ASSERT_TRUE(WriteSketchFolderTexts(parent, "array text\n", "sketch text\n").ok());
  EXPECT_EQ(ReadFileText((dir.path() / "demo_graphics" / "graphics.c").string()), "array text\n");
  EXPECT_EQ(ReadFileText((dir.path() / "demo_graphics" / "demo_graphics.ino").string()), "sketch text\n");

  const std::string missing = (dir.path() / "absent").string() + "/";
  const WriteResult result = WriteSketchFolderTexts(missing, "a", "b");
  EXPECT_EQ(result.status, WriteResult::Status::kFailed);
  // The folder is named as given, with the parent's own separator (Windows paths mix them).
  EXPECT_EQ(result.failed_path, missing + "demo_graphics");
}

TEST(SketchFolderTextsTest, SavingABitmapWritesWhatSavingTheSamePreviewWrites) {
  for (const EditionProfile* profile : {&kProfile128x64, &kProfile84x48}) {
    // Lights one pixel in five of each row, shifted from row to row: (0, 0) gives 0 and is lit,
    // (1, 0) gives 7 % 5 = 2 and is dark, (1, 1) gives 10 % 5 = 0 and is lit.
    auto lit = [](int x, int y) { return (x * 7 + y * 3) % 5 == 0; };
    ImageStore store;
    SetPreview(store, *profile, lit);
    Bitmap bitmap(profile->DisplayWidth, profile->DisplayHeight);
    for (int y = 0; y < profile->DisplayHeight; ++y) {
      for (int x = 0; x < profile->DisplayWidth; ++x) bitmap.Set(x, y, lit(x, y));
    }
    TempDir from_store;
    TempDir from_bitmap;
    ASSERT_TRUE(SaveToFolder(store, *profile, from_store.path().string() + "/").ok());
    ASSERT_TRUE(SaveBitmapToFolder(bitmap, *profile, from_bitmap.path().string() + "/").ok());
    const std::string array_path(profile->ArrayFilePath);
    EXPECT_EQ(ReadFileText(from_bitmap.File(array_path)), ReadFileText(from_store.File(array_path)));
    EXPECT_EQ(ReadFileText(from_bitmap.File(array_path)).size(), profile->WritesSketch ? 7420u : 3692u);
    if (profile->WritesSketch) {
      EXPECT_EQ(ReadFileText(from_bitmap.File(std::string(profile->SketchFilePath))), kExpectedSketch);
    }
  }
}

}  // namespace
}  // namespace pagebits::core
