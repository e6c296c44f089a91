// The files of a run arrive all together or not at all: whatever call of the
// disk fails, every old file stays as it was and no temporary file is left.
#include "output/file_set_writer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#ifdef __linux__
#include <sys/mount.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "output/output_plan.h"
#include "output/sketch_folder_writer.h"
#include "tests/support/failing_disk.h"
#include "tests/support/temp_dir.h"

namespace pagebits::output {
namespace {

namespace fs = std::filesystem;
using testing::FailingDisk;
using testing::ReadFileText;
using testing::TempDir;
using Call = FailingDisk::Call;

// Every file below `folder`, by its path relative to it.
std::set<std::string> FilesBelow(const fs::path& folder) {
  // Folders are left out, so an empty folder left behind does not show, while a leftover temporary
  // at any depth does. generic_string keeps forward slashes, which the expected names use.
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_directory()) names.insert(fs::relative(entry.path(), folder).generic_string());
  }
  return names;
}

// The files of one output of a 40x24 picture below `folder` (ending in a separator).
std::vector<PlannedFile> Planned(Format format, std::optional<SketchLibrary> sketch, const std::string& folder) {
  // The format is set before the layout is chosen, since EffectiveLayout is given the options; a
  // sketch takes the layout of its library instead.
  picture::Bitmap bitmap(40, 24);
  for (int i = 0; i < 24; ++i) bitmap.Set(i, i, true);
  const std::vector<picture::Frame> frames = {{bitmap, 0}};
  EncodeOptions encode;
  encode.format = format;
  encode.layout = sketch ? SketchLayout(*sketch) : EffectiveLayout(encode);
  return PlanOutputFiles(frames, encode, sketch, folder);
}

// A sketch goes through the folder writer and other outputs straight to WriteFileSet, both on the
// same disk, so one failure loop can test either path.
WriteResult WritePlanned(std::span<const PlannedFile> files, bool sketch, const std::string& folder,
                         OutputDisk& disk) {
  return sketch ? WriteSketchFolderFiles(folder, files, disk) : WriteFileSet(files, disk);
}

// An empty `sketch` means plain files with no sketch folder around them.
struct Output {
  const char* what;
  Format format;
  std::optional<SketchLibrary> sketch;
};
const Output kOutputs[] = {
    {"c", Format::kC, std::nullopt},          {"header", Format::kHeader, std::nullopt},
    {"xbm", Format::kXbm, std::nullopt},      {"pbm", Format::kPbm, std::nullopt},
    {"bin", Format::kBin, std::nullopt},      {"sketch folder", Format::kC, SketchLibrary::kAdafruitSsd1306},
};

// Runs each output once on a disk that only counts, then again for each counted call with that
// call failing. The failure list thus follows the number of writes an output really makes.
TEST(FileSetWriterTest, AnyFailingCallLeavesEveryOldFileAndNoTemporary) {
  for (const Output& output : kOutputs) {
    SCOPED_TRACE(output.what);
    TempDir dir;
    const std::string folder = dir.path().string() + "/";
    const std::vector<PlannedFile> files = Planned(output.format, output.sketch, folder);
    // The old files need their folder before the run, and a sketch's files lie one level down.
    fs::create_directories(fs::path(files.front().path).parent_path());
    // Each old text holds its own path, so a file that received another's contents would be
    // noticed too.
    for (const PlannedFile& file : files) dir.Write(fs::relative(file.path, dir.path()).string(), "old " + file.path);
    const std::set<std::string> before = FilesBelow(dir.path());

    // How many calls of each kind a whole run makes.
    FailingDisk counting;
    const WriteResult whole = WritePlanned(files, output.sketch.has_value(), folder, counting);
    ASSERT_TRUE(whole.ok());
    std::vector<std::string> paths;
    for (const PlannedFile& file : files) paths.push_back(file.path);
    EXPECT_EQ(whole.written, paths);
    // One temporary a file is what allows n to serve below as the number of create, sync and close
    // calls.
    ASSERT_EQ(counting.temporaries(), static_cast<int>(files.size()));
    for (const PlannedFile& file : files) {
      ASSERT_EQ(ReadFileText(file.path), file.text);
      // Without this the failure runs would start from the new text and their check for old
      // contents would fail.
      dir.Write(fs::relative(file.path, dir.path()).string(), "old " + file.path);  // old again
    }

    struct Failure {
      Call call;
      int count;
    };
    // Each write, each create, sync and close; the first rename, before any file was replaced.
    const int n = static_cast<int>(files.size());
    // Only the first rename is refused here, because a later one leaves earlier files already
    // replaced; the next test covers that case.
    const Failure failures[] = {{Call::kWrite, counting.writes()}, {Call::kCreateTemporary, n},
                                {Call::kSync, n}, {Call::kClose, n}, {Call::kReplace, 1}};
    for (const Failure& failure : failures) {
      // The old files are not written again between runs: each failed run has to leave them as it
      // found them. After one failed expectation, later messages in this loop may only be its
      // consequences.
      for (int nth = 1; nth <= failure.count; ++nth) {
        SCOPED_TRACE(::testing::Message() << "call " << static_cast<int>(failure.call) << " #" << nth);
        // The call number counts from 1, and ENOSPC must come back unchanged in the result.
        FailingDisk disk(failure.call, nth, ENOSPC);
        const WriteResult result = WritePlanned(files, output.sketch.has_value(), folder, disk);
        EXPECT_EQ(result.status, WriteResult::Status::kFailed);
        EXPECT_EQ(result.error, ENOSPC);
        EXPECT_TRUE(result.written.empty());
        for (const PlannedFile& file : files) EXPECT_EQ(ReadFileText(file.path), "old " + file.path);
        // The same set of names as before means that no temporary stayed behind and no file was
        // lost.
        EXPECT_EQ(FilesBelow(dir.path()), before);
      }
    }
  }
}

// A rename the system refuses after others were done cannot be undone: the
// result names the files it did replace, and only those.
TEST(FileSetWriterTest, ARenameRefusedHalfWayReportsTheFilesAlreadyReplaced) {
  // Only a.c exists beforehand. The second rename, that of b.c, is refused, so a.c is new, b.c and
  // c.c never appear, and the temporaries of both must be removed.
  TempDir dir;
  dir.Write("a.c", std::string("old a"));
  const PlannedFile files[] = {{dir.File("a.c"), "new a"}, {dir.File("b.c"), "new b"}, {dir.File("c.c"), "new c"}};
  FailingDisk disk(Call::kReplace, 2, EIO);
  const WriteResult result = WriteFileSet(files, disk);
  EXPECT_EQ(result.status, WriteResult::Status::kFailed);
  EXPECT_EQ(result.failed_path, dir.File("b.c"));
  EXPECT_EQ(result.error, EIO);
  EXPECT_EQ(result.written, std::vector<std::string>{dir.File("a.c")});
  EXPECT_EQ(ReadFileText(dir.File("a.c")), "new a");
  EXPECT_EQ(FilesBelow(dir.path()), (std::set<std::string>{"a.c"}));
}

// The one way output folders are made: one level, or with the folders above.
TEST(FileSetWriterTest, CreateFolderMakesTheLevelsAskedForAndNamesThePathWhenItCannot) {
  // One row is one call of CreateFolder in a fresh folder, so no row depends on what an earlier
  // one made.
  struct Case {
    const char* what;
    const char* path;  // below the test's folder, which holds the file "plain"
    FolderParents parents;
    int error;                   // 0: made (or there already)
    // Left null where no folder is expected; the check for it is then skipped.
    const char* made = nullptr;  // a folder there afterwards
  };
  // A file in the place of the folder gives EEXIST when only one level is made but ENOTDIR when
  // parents are made too. A folder already there is a success either way.
  const Case cases[] = {
      {"one level", "one", FolderParents::kMustExist, 0, "one"},
      {"one level, there already", "there", FolderParents::kMustExist, 0, "there"},
      {"one level, its parent missing", "two/three", FolderParents::kMustExist, ENOENT},
      {"one level, a file in its place", "plain", FolderParents::kMustExist, EEXIST},
      {"with parents", "a/b/c", FolderParents::kMadeToo, 0, "a/b/c"},
      {"with parents, a separator at the end", "d/e/", FolderParents::kMadeToo, 0, "d/e"},
      {"with parents, there already", "there", FolderParents::kMadeToo, 0, "there"},
      {"with parents, a file in its place", "plain", FolderParents::kMadeToo, ENOTDIR},
      {"with parents, a file above it", "plain/sub", FolderParents::kMadeToo, ENOTDIR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.Write("plain", std::string("file"));
    // Gives the "there already" rows a folder to find.
    fs::create_directory(dir.path() / "there");
    const std::string path = dir.File(c.path);
    const WriteResult result = CreateFolder(path, c.parents);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(result.ok(), c.error == 0);
    // The failed path is the whole path asked for, even when a level above is at fault:
    // "plain/sub" is named, not "plain".
    EXPECT_EQ(result.failed_path, c.error == 0 ? "" : path);
    if (c.made != nullptr) {
      EXPECT_TRUE(fs::is_directory(dir.path() / c.made));
    }
    // Whatever the outcome, the file in the way must keep its contents.
    EXPECT_EQ(ReadFileText(dir.File("plain")), "file");
  }
  EXPECT_TRUE(CreateFolder("", FolderParents::kMadeToo).ok());  // the current folder
}

// Each level goes through the disk: a refused one names the path asked for
// with the errno of the level that failed, and nothing below it is made.
TEST(FileSetWriterTest, AFolderLevelTheDiskRefusesFailsTheFolder) {
  // With nth 1 the refusal is EACCES rather than a missing parent, so no parent is tried. With nth
  // 2 the parent itself is refused. With nth 3 the parent is made and only the second try at a/b
  // fails, which is why "a" exists in that case alone.
  for (int nth = 1; nth <= 3; ++nth) {
    SCOPED_TRACE(nth);
    TempDir dir;
    FailingDisk disk(Call::kMakeFolder, nth, EACCES);
    const WriteResult result = CreateFolder(dir.File("a/b"), FolderParents::kMadeToo, disk);
    // Calls: a/b (missing parent), a, a/b again.
    EXPECT_EQ(result.failed_path, dir.File("a/b"));
    EXPECT_EQ(result.error, EACCES);
    EXPECT_EQ(fs::exists(dir.path() / "a"), nth == 3);
    EXPECT_FALSE(fs::exists(dir.path() / "a" / "b"));
  }
  // Confirms that an undisturbed run makes three folder calls; if that number changes, the loop
  // bound above must follow.
  FailingDisk counting;
  TempDir dir;
  EXPECT_TRUE(CreateFolder(dir.File("a/b"), FolderParents::kMadeToo, counting).ok());
  EXPECT_EQ(counting.folders(), 3);
}

// The folder starts empty, so the writer has to make demo_graphics itself.
TEST(FileSetWriterTest, ANewRunLeavesNothingButItsFiles) {
  TempDir dir;
  const std::string folder = dir.path().string() + "/";
  const std::vector<PlannedFile> files = Planned(Format::kC, SketchLibrary::kU8g2, folder);
  ASSERT_TRUE(WriteSketchFolderFiles(folder, files).ok());
  EXPECT_EQ(FilesBelow(dir.path()), (std::set<std::string>{"demo_graphics/demo_graphics.ino", "demo_graphics/graphics.c"}));
  // A failed first run leaves no file at all.
  TempDir fresh;
  // The second write fails. FilesBelow ignores folders, so the check below says nothing about
  // whether demo_graphics itself remains.
  FailingDisk disk(Call::kWrite, 2);
  const std::vector<PlannedFile> fresh_files = Planned(Format::kC, SketchLibrary::kU8g2, fresh.path().string() + "/");
  EXPECT_FALSE(WriteSketchFolderFiles(fresh.path().string() + "/", fresh_files, disk).ok());
  EXPECT_TRUE(FilesBelow(fresh.path()).empty());
}

// The folder stands at the second path on purpose: a.c could have been renamed first, so its old
// text shows that the obstacle was found before any rename.
TEST(FileSetWriterTest, AFolderInTheWayStopsTheRunBeforeAnyFileIsReplaced) {
  TempDir dir;
  const PlannedFile files[] = {{dir.File("a.c"), "new a"}, {dir.File("b.c"), "new b"}};
  dir.Write("a.c", std::string("old a"));
  fs::create_directory(dir.File("b.c"));
  const WriteResult result = WriteFileSet(files);
  EXPECT_EQ(result.failed_path, dir.File("b.c"));
  EXPECT_EQ(result.error, EISDIR);
  EXPECT_EQ(ReadFileText(dir.File("a.c")), "old a");
  // b.c is missing from the set because it is a folder; a leftover temporary would show up here.
  EXPECT_EQ(FilesBelow(dir.path()), std::set<std::string>{"a.c"});
}

// The same refusal of a temporary has two outcomes: a file that exists is rewritten in place,
// while a missing one is an error and is not created.
TEST(FileSetWriterTest, WithoutATemporaryAWritableFileIsWrittenInPlaceAndANewOneFails) {
  // A folder that refuses new files (EACCES), told by the disk, whoever runs the test.
  TempDir dir;
  dir.Write("there.c", std::string("old"));
  const PlannedFile there{dir.File("there.c"), "new"};
  FailingDisk refusing(Call::kCreateTemporary, 1, EACCES);
  EXPECT_TRUE(WriteFileSet(std::span<const PlannedFile>(&there, 1), refusing).ok());
  EXPECT_EQ(ReadFileText(there.path), "new");
  // The count shows that the new text arrived by the in-place route and not through a second try
  // at a temporary.
  EXPECT_EQ(refusing.in_place(), 1);

  const PlannedFile missing{dir.File("missing.c"), "new"};
  FailingDisk refusing_again(Call::kCreateTemporary, 1, EACCES);
  const WriteResult result = WriteFileSet(std::span<const PlannedFile>(&missing, 1), refusing_again);
  // The caller gets the errno of the refused temporary.
  EXPECT_EQ(result.error, EACCES);
  EXPECT_STREQ(std::strerror(result.error), std::strerror(EACCES));
  EXPECT_FALSE(fs::exists(missing.path));
}

TEST(FileSetWriterTest, InPlaceFilesWaitUntilEveryTemporaryIsComplete) {
  // b.c must go in place; a.c's failing write still leaves b.c old.
  TempDir dir;
  dir.Write("a.c", std::string("old a"));
  dir.Write("b.c", std::string("old b"));
  const PlannedFile files[] = {{dir.File("b.c"), "new b"}, {dir.File("a.c"), "new a"}};
  // Works on real files through SystemDisk, changing two things: the first CreateTemporary returns
  // EACCES and the first Write fails. A FailingDisk as used in these tests is set up with one kind
  // of failing call, so two are combined here.
  struct RefuseFirstTemporaryFailSecondWrite final : OutputDisk {
    FailingDisk writes{Call::kWrite, 1};
    int temporaries = 0;
    int CreateTemporary(const std::string& path, std::string& temporary, int& fd) override {
      // The refusal returns before `temporary` and `fd` are set, so the writer must not use either
      // after an error.
      return ++temporaries == 1 ? EACCES : SystemDisk().CreateTemporary(path, temporary, fd);
    }
    int CreateInPlace(const std::string& path, int& fd) override { return SystemDisk().CreateInPlace(path, fd); }
    int Write(int fd, const char* data, std::size_t size, std::size_t& written) override {
      // Every write passes through the inner disk, temporary or in place, so the first one fails
      // wherever it goes.
      return writes.Write(fd, data, size, written);
    }
    int Sync(int fd) override { return SystemDisk().Sync(fd); }
    int Close(int fd) override { return SystemDisk().Close(fd); }
    int Replace(const std::string& from, const std::string& to) override { return SystemDisk().Replace(from, to); }
    int Remove(const std::string& path) override { return SystemDisk().Remove(path); }
    int MakeFolder(const std::string& path) override { return SystemDisk().MakeFolder(path); }
  } disk;
  EXPECT_FALSE(WriteFileSet(files, disk).ok());
  EXPECT_EQ(ReadFileText(dir.File("a.c")), "old a");
  EXPECT_EQ(ReadFileText(dir.File("b.c")), "old b");
  // Neither the finished nor the abandoned work may leave an extra name.
  EXPECT_EQ(FilesBelow(dir.path()), (std::set<std::string>{"a.c", "b.c"}));
}

#ifndef _WIN32
// Going through a temporary must not change permissions: a new file gets 0666 less the umask, and
// a replaced one keeps the mode it had.
TEST(FileSetWriterTest, ANewFileHonoursTheUmaskAndAReplacedOneKeepsItsMode) {
  TempDir dir;
  // The umask belongs to the whole process, so it is put back before the first assertion, which
  // could leave the test early.
  const mode_t old_mask = ::umask(027);
  const PlannedFile created{dir.File("new.c"), "new"};
  const WriteResult made = WriteFileSet(std::span<const PlannedFile>(&created, 1));
  ::umask(old_mask);
  ASSERT_TRUE(made.ok());
  struct stat info {};
  ASSERT_EQ(::stat(created.path.c_str(), &info), 0);
  // 0666 without the bits of 027 is 0640.
  EXPECT_EQ(info.st_mode & 07777, 0640u);

  const std::string kept = dir.Write("kept.c", std::string("old"));
  // 0604 is an unusual mode: a new file under the common umask 022 would be 0644, so finding 0604
  // afterwards shows that the old mode was carried over.
  ASSERT_EQ(::chmod(kept.c_str(), 0604), 0);
  const PlannedFile replaced{kept, "new"};
  ASSERT_TRUE(WriteFileSet(std::span<const PlannedFile>(&replaced, 1)).ok());
  ASSERT_EQ(::stat(kept.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0604u);
  EXPECT_EQ(ReadFileText(kept), "new");
}

// Renaming a temporary onto the link's own path would replace the link with a plain file and leave
// real.c old. The writer therefore has to replace the file the link points to.
TEST(FileSetWriterTest, ALinkIsWrittenThroughAndStaysALink) {
  TempDir dir;
  const std::string real = dir.Write("real.c", std::string("old"));
  fs::create_symlink(real, dir.File("link.c"));
  const PlannedFile file{dir.File("link.c"), "new"};
  ASSERT_TRUE(WriteFileSet(std::span<const PlannedFile>(&file, 1)).ok());
  EXPECT_TRUE(fs::is_symlink(dir.File("link.c")));
  EXPECT_EQ(ReadFileText(real), "new");
}

TEST(FileSetWriterTest, AReadOnlyFolderAndAReadOnlyFileSayPermissionDenied) {
  // Root passes the permission checks this test relies on.
  if (::geteuid() == 0) GTEST_SKIP() << "root may write anything";
  TempDir dir;
  const std::string writable = dir.Write("writable.c", std::string("old"));
  const std::string read_only = dir.Write("read_only.c", std::string("old"));
  // A rename asks for write permission on the folder, not on the file it replaces, so the writer
  // has to notice the file's own mode.
  ASSERT_EQ(::chmod(read_only.c_str(), 0444), 0);
  // The read-only file is not replaced, though its folder would let it be.
  const PlannedFile protected_file{read_only, "new"};
  WriteResult result = WriteFileSet(std::span<const PlannedFile>(&protected_file, 1));
  EXPECT_EQ(result.error, EACCES);
  EXPECT_EQ(ReadFileText(read_only), "old");

  // Without write permission the folder takes no new names, neither the file nor a temporary. The
  // mode is put back at the end, since files cannot be deleted from such a folder either.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
  const PlannedFile missing{dir.File("missing.c"), "new"};
  result = WriteFileSet(std::span<const PlannedFile>(&missing, 1));
  EXPECT_EQ(result.error, EACCES);
  EXPECT_STREQ(std::strerror(result.error), "Permission denied");
  // Where no temporary can be made, a file that may be written is written in place.
  const PlannedFile in_place{writable, "new"};
  // Writing into an existing file needs only that file's permission, so this succeeds in the same
  // folder that refused missing.c.
  EXPECT_TRUE(WriteFileSet(std::span<const PlannedFile>(&in_place, 1)).ok());
  EXPECT_EQ(ReadFileText(writable), "new");
  ::chmod(dir.path().c_str(), 0755);
}
#endif

#ifdef __linux__
// A real file system that fills up: a small tmpfs, which only root may mount.
class SmallTmpfs {
 public:
  // Mounts over an existing folder, hiding what it held. A refused mount is not an error here:
  // mounted() stays false and the test is skipped.
  explicit SmallTmpfs(const std::string& at) : at_(at) {
    mounted_ = ::geteuid() == 0 && ::mount("pagebits-test", at.c_str(), "tmpfs", 0, "size=64k") == 0;
  }
  ~SmallTmpfs() {
    // Only a mount made by this object is undone.
    if (mounted_) ::umount(at_.c_str());
  }
  bool mounted() const { return mounted_; }
  // Fills what room is left with one file.
  void Fill() const {
    // Writes up to 64 blocks of 4096 bytes, 256 KiB, four times the size of the mount, so the room
    // runs out before the loop does. The flush after each block brings the error out at once, and
    // the next write then ends the loop.
    std::ofstream filler(at_ + "/filler", std::ios::binary);
    const std::string block(4096, 'f');
    for (int i = 0; i < 64 && filler.write(block.data(), block.size()); ++i) filler.flush();
  }

 private:
  std::string at_;
  bool mounted_ = false;
};

// Checks the same promise as the failing disk does, but with ENOSPC coming from the kernel.
TEST(FileSetWriterTest, OnARealFullDiskTheOldFilesStay) {
  TempDir dir;
  // Declared after the temporary folder, so it is destroyed first and the mount is gone before the
  // folder's own clean-up.
  const SmallTmpfs disk(dir.path().string());
  if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
  const std::string folder = dir.path().string() + "/";
  const std::vector<PlannedFile> files = Planned(Format::kC, SketchLibrary::kAdafruitSsd1306, folder);
  fs::create_directories(fs::path(files.front().path).parent_path());
  // The old files have to be in place before Fill, which leaves no room for them.
  for (const PlannedFile& file : files) dir.Write(fs::relative(file.path, dir.path()).string(), "old " + file.path);
  disk.Fill();
  // Taken after Fill, so that the filler file counts among the names expected afterwards.
  const std::set<std::string> before = FilesBelow(dir.path());
  const WriteResult result = WriteSketchFolderFiles(folder, files);
  EXPECT_EQ(result.error, ENOSPC);
  for (const PlannedFile& file : files) EXPECT_EQ(ReadFileText(file.path), "old " + file.path);
  EXPECT_EQ(FilesBelow(dir.path()), before);
}
#endif

}  // namespace
}  // namespace pagebits::output
