// The 128x64 edition's sketch folder and the editions' Save around it: the
// folder made (or used when it is there), both files or neither, the path
// cut at 260 characters.
#include "output/sketch_folder_writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>
#include <string>

#include "output/output_plan.h"
#include "output/output_writer.h"
#include "tests/support/edition_reference.h"
#include "tests/support/failing_disk.h"
#include "tests/support/temp_dir.h"

namespace pagebits::output {
namespace {

namespace fs = std::filesystem;
using testing::BitmapOf;
using testing::ExpectedArrayFile;
using testing::FailingDisk;
using testing::PageBytesOf;
using testing::ReadFileText;
using testing::TempDir;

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
  // The desktop folder as the lookup gives it: ending in a backslash.
  std::string Desktop() const { return dir_.path().string() + "\\"; }
  std::string InFolder(const std::string& name) const { return (dir_.path() / "demo_graphics" / name).string(); }

  // The 128x64 edition's Save of bitmap_ into `folder`.
  WriteResult Save(const std::string& folder) { return WriteEditionFiles(bitmap_, kProfile128x64, folder); }

  TempDir dir_;
  picture::Bitmap bitmap_ = BitmapOf(128, 64, [](int x, int y) { return (x ^ y) & 4; });
};

TEST_F(SketchFolderTest, WritesTheFolderAndExactlyTwoFiles) {
  const WriteResult result = Save(Desktop());
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.written, (std::vector<std::string>{Desktop() + std::string(kProfile128x64.ArrayFilePath),
                                                      Desktop() + std::string(kProfile128x64.SketchFilePath)}));
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_.path() / "demo_graphics")) ++files;
  EXPECT_EQ(files, 2);
  const std::string sketch = ReadFileText(InFolder("demo_graphics.ino"));
  EXPECT_EQ(sketch, kExpectedSketch);
  EXPECT_EQ(sketch.size(), 352u);
  EXPECT_EQ(SketchText(), kExpectedSketch);

  // The array file inside holds the bitmap's page bytes.
  EXPECT_EQ(ReadFileText(InFolder("graphics.c")), ExpectedArrayFile(PageBytesOf(bitmap_)));
  EXPECT_EQ(ReadFileText(InFolder("graphics.c")).size(), 7420u);
}

TEST_F(SketchFolderTest, ASecondSaveReusesTheFolderAndReplacesEditedFiles) {
  ASSERT_TRUE(Save(Desktop()).ok());
  const std::string array = ReadFileText(InFolder("graphics.c"));
  dir_.Write("demo_graphics/demo_graphics.ino", std::string(1000, 'e'));
  dir_.Write("demo_graphics/notes.txt", std::string("mine"));
  ASSERT_TRUE(Save(Desktop()).ok());
  EXPECT_EQ(ReadFileText(InFolder("demo_graphics.ino")), kExpectedSketch);
  EXPECT_EQ(ReadFileText(InFolder("graphics.c")), array);
  EXPECT_EQ(ReadFileText(InFolder("notes.txt")), "mine");
}

TEST_F(SketchFolderTest, AFolderThatCannotBeMadeIsReported) {
  const std::string missing = (dir_.path() / "absent").string() + "\\";
  const WriteResult result = Save(missing);
  EXPECT_EQ(result.status, WriteResult::Status::kFailed);
  EXPECT_EQ(result.failed_path, (dir_.path() / "absent").string() + "\\demo_graphics");
  EXPECT_EQ(result.error, ENOENT);
  EXPECT_FALSE(fs::exists(dir_.path() / "absent"));

  // The disk refusing the folder: named, with its reason, and no file written.
  FailingDisk refusing(FailingDisk::Call::kMakeFolder, 1, EACCES);
  const WriteResult refused = WriteEditionFiles(bitmap_, kProfile128x64, Desktop(), refusing);
  EXPECT_EQ(refused.status, WriteResult::Status::kFailed);
  EXPECT_EQ(refused.failed_path, Desktop() + "demo_graphics");
  EXPECT_EQ(refused.error, EACCES);
  EXPECT_TRUE(refused.written.empty());
  EXPECT_FALSE(fs::exists(dir_.path() / "demo_graphics"));
  // Only one level is made, never the desktop folder itself.
  EXPECT_EQ(refusing.folders(), 1);
}

TEST_F(SketchFolderTest, AFileInTheWayOfTheSketchIsReported) {
  fs::create_directories(dir_.path() / "demo_graphics" / "demo_graphics.ino");
  const WriteResult result = Save(Desktop());
  EXPECT_EQ(result.status, WriteResult::Status::kFailed);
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
    const picture::Bitmap bitmap =
        BitmapOf(profile->DisplayWidth, profile->DisplayHeight, [](int x, int y) { return (x ^ y) & 4; });
    const std::string folder = desktop.path().string() + "/";
    std::vector<std::string> paths = {folder + std::string(profile->ArrayFilePath)};
    if (profile->WritesSketch) paths.push_back(folder + std::string(profile->SketchFilePath));
    fs::create_directories(fs::path(paths[0]).parent_path());
    for (const std::string& path : paths) std::ofstream(path, std::ios::binary) << "old " << path;
    for (int nth = 1; nth <= static_cast<int>(paths.size()); ++nth) {
      FailingDisk full(FailingDisk::Call::kWrite, nth);
      const WriteResult result = WriteEditionFiles(bitmap, *profile, folder, full);
      EXPECT_EQ(result.status, WriteResult::Status::kFailed);
      EXPECT_EQ(result.failed_path, paths[nth - 1]);
      for (const std::string& path : paths) EXPECT_EQ(ReadFileText(path), "old " + path);
      EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(paths[0]).parent_path()), fs::directory_iterator()),
                static_cast<std::ptrdiff_t>(paths.size()));
    }
    ASSERT_TRUE(WriteEditionFiles(bitmap, *profile, folder).ok());
    EXPECT_EQ(ReadFileText(paths[0]), ExpectedArrayFile(PageBytesOf(bitmap)));
    if (profile->WritesSketch) {
      EXPECT_EQ(ReadFileText(paths[1]), SketchText());
    }
  }
}

TEST_F(SketchFolderTest, TheSaveFollowsTheEdition) {
  ASSERT_TRUE(Save(Desktop()).ok());
  EXPECT_TRUE(fs::exists(InFolder("demo_graphics.ino")));

  TempDir small_desktop;
  const picture::Bitmap small = BitmapOf(84, 48, [](int x, int) { return x < 10; });
  ASSERT_TRUE(WriteEditionFiles(small, kProfile84x48, small_desktop.path().string() + "\\").ok());
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(small_desktop.path())) ++entries;
  EXPECT_EQ(entries, 1) << "84x48 writes graphics.c alone, no folder";
  EXPECT_EQ(ReadFileText(small_desktop.File("graphics.c")).size(), 3692u);
}

TEST(SketchFolderPathTest, TrailingSeparatorsAndSpacesAreNotPartOfTheFolder) {
  TempDir dir;
  const picture::Bitmap dark(128, 64);
  // A desktop path with a doubled separator still lands in the same folder.
  ASSERT_TRUE(WriteEditionFiles(dark, kProfile128x64, dir.path().string() + "//").ok());
  EXPECT_TRUE(fs::is_directory(dir.path() / "demo_graphics"));
}

TEST(SketchFolderPathTest, TheFolderPathIsCutAt260Characters) {
#ifdef _WIN32
  GTEST_SKIP() << "paths of more than 260 characters need the long-path prefix here";
#endif
  TempDir dir;
  const picture::Bitmap dark(128, 64);
  // A desktop whose sketch folder path is 265 characters long: the folder
  // made is its first 260, and the files, still named in full, are not written.
  const std::string base = dir.path().string() + "/";
  const std::string desktop = base + std::string(265 - 13 - 1 - base.size(), 'd') + "/";
  ASSERT_TRUE(fs::create_directory(desktop));
  ASSERT_EQ((desktop + "demo_graphics").size(), 265u);
  const WriteResult result = WriteEditionFiles(dark, kProfile128x64, desktop);
  EXPECT_EQ(result.status, WriteResult::Status::kFailed);
  EXPECT_EQ(result.failed_path, desktop + "demo_graphics/graphics.c");
  EXPECT_TRUE(fs::is_directory(desktop + "demo_gra"));
  EXPECT_FALSE(fs::exists(desktop + "demo_graphics"));

  // Cut right after a separator, the separator goes too: the desktop itself is "made".
  const std::string exact = base + std::string(260 - 1 - base.size(), 'e') + "/";
  ASSERT_TRUE(fs::create_directory(exact));
  ASSERT_TRUE(fs::create_directory(exact + "demo_graphics"));
  ASSERT_EQ(exact.size(), 260u);
  EXPECT_TRUE(WriteEditionFiles(dark, kProfile128x64, exact).ok());
  EXPECT_EQ(ReadFileText(exact + std::string(kProfile128x64.SketchFilePath)), kExpectedSketch);
}

TEST(SketchFolderFilesTest, WritesTheFilesIntoTheSketchFolder) {
  TempDir dir;
  const std::string parent = dir.path().string() + "/";
  const PlannedFile files[] = {{parent + "demo_graphics/graphics.c", "array text\n"},
                               {parent + "demo_graphics/demo_graphics.ino", "sketch text\n"}};
  ASSERT_TRUE(WriteSketchFolderFiles(parent, files).ok());
  EXPECT_EQ(ReadFileText((dir.path() / "demo_graphics" / "graphics.c").string()), "array text\n");
  EXPECT_EQ(ReadFileText((dir.path() / "demo_graphics" / "demo_graphics.ino").string()), "sketch text\n");

  const std::string missing = (dir.path() / "absent").string() + "/";
  const PlannedFile absent[] = {{missing + "demo_graphics/graphics.c", "a"}};
  const WriteResult result = WriteSketchFolderFiles(missing, absent);
  EXPECT_EQ(result.status, WriteResult::Status::kFailed);
  // The folder is named as given, with the parent's own separator (Windows paths mix them).
  EXPECT_EQ(result.failed_path, missing + "demo_graphics");
}

}  // namespace
}  // namespace pagebits::output
