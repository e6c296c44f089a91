// The load cascade as a whole: each kind of file is taken by its content,
// whatever its name, and becomes the picture the rest of the program expects.
#include "readers/picture_loader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "readers/jpeg_decoder.h"
#include "readers/png_decoder.h"
#include "readers/tga_decoder.h"
#include "readers/tiff_decoder.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/icon_builder.h"
#include "tests/support/jpeg_writer.h"
#include "tests/support/open_files.h"
#include "tests/support/png_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tga_builder.h"
#include "tests/support/tiff_writer.h"

namespace pagebits::readers {
namespace {

using testing::OpenDescriptors;
using testing::TempDir;

const PictureDecoder* OnlyDecoder(void (*reg)(DecoderRegistry&)) {
  DecoderRegistry registry;
  reg(registry);
  return registry.decoders().size() == 1 ? registry.decoders()[0] : nullptr;
}

TEST(PictureLoaderTest, DecodersAreRegisteredOnceInTheirOrder) {
  DecoderRegistry registry;
  RegisterPictureDecoders(registry);
  RegisterPictureDecoders(registry);
  const std::vector<const PictureDecoder*> expected = {
      OnlyDecoder(RegisterJpegDecoder), OnlyDecoder(RegisterPngDecoder), OnlyDecoder(RegisterTgaDecoder),
      OnlyDecoder(RegisterTiffDecoder)};
  for (const PictureDecoder* d : expected) ASSERT_NE(d, nullptr);
  EXPECT_EQ(registry.decoders(), expected);
}

// A file of every kind, each under a name that says something else.
struct KindCase {
  const char* name;
  std::function<std::vector<std::uint8_t>(const TempDir&)> make;
  int depth;
  int source_depth;
};

std::vector<std::uint8_t> FileBytes(const std::string& path) {
  const std::string text = testing::ReadFileText(path);
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

const KindCase kKinds[] = {
    {"bmp24.png", [](const TempDir&) { return testing::MakeBmp24(5, 3, [](int x, int) { return x * 40u; }); }, 24,
     24},
    {"bmp8.jpg",
     [](const TempDir&) {
       return testing::MakeBmpIndexed(5, 3, 8, {0x0000FFu, 0x00FF00u}, [](int x, int) { return x % 2u; });
     },
     24, 8},
    {"bmp32.tga",
     [](const TempDir&) { return testing::MakeBmp32(5, 3, [](int, int) { return 0x80102030u; }); }, 24, 32},
    {"icon.png",
     [](const TempDir&) {
       testing::IconDib dib;
       dib.width = 4;
       dib.height = 4;
       return testing::MakeIcon(dib);
     },
     32, 32},
    {"photo.png",
     [](const TempDir&) {
       testing::JpegWriteOptions options;
       return testing::WriteJpeg(options, [](int x, int, int c) { return static_cast<std::uint8_t>(x * 20 + c); });
     },
     24, 24},
    {"rgba.jpg",
     [](const TempDir&) { return testing::WritePng(testing::PngImage::Make(3, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8)); },
     32, 32},
    {"rgb.bmp", [](const TempDir&) { return testing::WritePng(testing::PngImage::Make(3, 2, PNG_COLOR_TYPE_RGB, 8)); },
     24, 24},
    {"tga32.bmp",
     [](const TempDir&) { return testing::TgaBuilder(2, 2, 1, 32).Values({1, 2}).Build(); }, 32, 32},
    {"tga16.jpg", [](const TempDir&) { return testing::TgaBuilder(10, 2, 1, 16).Run(2, 0x7FFF).Build(); }, 24,
     16},
    {"scan.tga",
     [](const TempDir& dir) {
       testing::TiffWriteImage image;
       image.rows.assign(testing::TiffRowBytes(image) * image.height, 90);
       const std::string path = dir.File("made.tif");
       EXPECT_TRUE(testing::WriteTiff(path, {image}));
       return FileBytes(path);
     },
     32, 24},
};

TEST(PictureLoaderTest, EveryKindLoadsByItsContent) {
  TempDir dir;
  DecoderRegistry registry;
  RegisterPictureDecoders(registry);
  for (const KindCase& kind : kKinds) {
    picture::ImageStore store;
    const std::string path = dir.Write(kind.name, kind.make(dir));
    picture::Picture* picture = LoadPicture(store, picture::kWorkingSlot, path, registry);
    ASSERT_NE(picture, nullptr) << kind.name;
    const picture::ImageSlot& slot = *store.Slot(picture::kWorkingSlot);
    EXPECT_EQ(slot.depth, kind.depth) << kind.name;
    EXPECT_EQ(picture->bits_per_pixel(), kind.depth) << kind.name;
    EXPECT_EQ(slot.source_depth, kind.source_depth) << kind.name;
    EXPECT_EQ(picture::HasAlpha(picture), kind.depth == 32) << kind.name;
    EXPECT_EQ(slot.width, picture->width());
    EXPECT_EQ(slot.height, picture->height());
  }
}

TEST(PictureLoaderTest, AFailedLoadEmptiesTheSlotAndLeavesTheOthers) {
  TempDir dir;
  DecoderRegistry registry;
  RegisterPictureDecoders(registry);
  picture::ImageStore store;
  const std::string good = dir.Write("good.bmp", testing::MakeBmp24(4, 4, [](int, int) { return 0xFFFFFFu; }));
  std::filesystem::create_directory(dir.path() / "folder");
  const std::vector<std::string> bad = {
      dir.File("missing.bmp"),
      dir.Write("anim.gif", std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff!", 19)),
      dir.Write("empty.png", std::string()),
      dir.File("folder"),
      dir.Write("zero.tga", testing::TgaBuilder(2, 0, 5, 24).Build()),
      dir.Write("not_a_jpeg.jpg", std::string("\xFF\xD8 this is no JPEG at all, only text", 37)),
#ifdef _WIN32
      "NUL",  // the null device: no file at all
  };
#else
      "/dev/zero",          // endless, and no file at all
      dir.File("pipe.bmp"),  // opening a pipe must not wait for a writer
  };
  ASSERT_EQ(mkfifo(bad.back().c_str(), 0600), 0);
#endif
  const int descriptors = OpenDescriptors();
  for (const std::string& path : bad) {
    ASSERT_NE(LoadPicture(store, picture::kWorkingSlot, good, registry), nullptr);
    store.CopySlot(picture::kWorkingSlot, picture::kPreviewSlot);
    picture::Picture* preview = store.SlotPicture(picture::kPreviewSlot);
    EXPECT_EQ(LoadPicture(store, picture::kWorkingSlot, path, registry), nullptr) << path;
    EXPECT_EQ(store.SlotWidth(picture::kWorkingSlot), 0) << path;
    EXPECT_EQ(store.SlotPicture(picture::kWorkingSlot), nullptr) << path;
    EXPECT_EQ(store.SlotPicture(picture::kPreviewSlot), preview) << path;
    EXPECT_EQ(OpenDescriptors(), descriptors) << path << ": every file is closed again";
  }
}

// What a load says: why a file did not load (in one line for the command
// line), or what a load that succeeded survived.
TEST(PictureLoaderTest, EveryFailedLoadSaysWhyAndASurvivedOneWhat) {
  TempDir dir;
  DecoderRegistry registry;
  RegisterPictureDecoders(registry);
  std::filesystem::create_directory(dir.path() / "folder");
  testing::JpegWriteOptions options;
  options.width = 96;
  options.height = 96;
  const auto jpeg = testing::WriteJpeg(options, [](int x, int y, int c) { return std::uint8_t(x * 2 + y + c); });
  const std::string list = "(BMP, ICO, JPEG, PNG, TGA and TIFF are)";
  struct Case {
    const char* name;
    std::string path;
    picture::LoadProblem problem;
    std::string text;  // LoadProblemText without GIF
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {"a folder", dir.File("folder"), picture::LoadProblem::kNotRegularFile, "is a folder, not a picture file", {}},
      {"a missing file", dir.File("missing.png"), picture::LoadProblem::kCannotOpen, "No such file or directory", {}},
      {"an empty file", dir.Write("empty.png", std::string()), picture::LoadProblem::kEmpty, "the file is empty", {}},
      {"GIF",
       dir.Write("a.gif", std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13)),
       picture::LoadProblem::kUnknownFormat,
       "GIF pictures are not read " + list,
       {}},
      {"WebP",
       dir.Write("a.webp", std::string("RIFF\x24\x00\x00\x00WEBPVP8 ", 16)),
       picture::LoadProblem::kUnknownFormat,
       "WebP pictures are not read " + list,
       {}},
      {"QOI",
       dir.Write("a.qoi", std::string("qoif\x00\x00\x00\x02\x00\x00\x00\x02\x03\x00", 14)),
       picture::LoadProblem::kUnknownFormat,
       "QOI pictures are not read " + list,
       {}},
      {"PSD",
       dir.Write("a.psd", std::string("8BPS\x00\x01\x00\x00\x00\x00\x00\x00\x00\x03", 14)),
       picture::LoadProblem::kUnknownFormat,
       "PSD pictures are not read " + list,
       {}},
      {"text",
       dir.Write("notes.bmp", std::string("nothing but a few words of text\n")),
       picture::LoadProblem::kUnknownFormat,
       "not a picture in a format that is read " + list,
       {}},
      {"a TGA header of 2 x 0 pixels",
       dir.Write("zero.tga", testing::TgaBuilder(2, 2, 0, 24).Build()),
       picture::LoadProblem::kDamaged,
       "damaged: the file gives a size of 2 x 0 pixels",
       {}},
      {"a TGA header of 40000 x 1 pixels",
       dir.Write("wide.tga", testing::TgaBuilder(2, 40000, 1, 24).Build()),
       picture::LoadProblem::kTooLarge,
       "too large: 40000 x 1 pixels, more than the 32767 a side that can be read",
       {}},
      {"a JPEG file of its start marker only",
       dir.Write("start.jpg", std::string("\xFF\xD8", 2)),
       picture::LoadProblem::kDamaged,
       "damaged: the JPEG data end after their start marker",
       {}},
      {"a JPEG file cut half way",
       dir.Write("cut.jpg", std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2))),
       picture::LoadProblem::kNone,
       "loaded",
       {"the JPEG data end early; the rest of the picture is grey"}},
      {"a whole JPEG file", dir.Write("whole.jpg", jpeg), picture::LoadProblem::kNone, "loaded", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    picture::ImageStore store;
    const picture::LoadStatus status = LoadPictureFile(store, picture::kWorkingSlot, c.path, registry);
    EXPECT_EQ(status.problem, c.problem);
    EXPECT_EQ(picture::LoadProblemText(status, false), c.text);
    EXPECT_EQ(status.warnings, c.warnings);
    EXPECT_EQ(store.SlotPicture(picture::kWorkingSlot) != nullptr, c.problem == picture::LoadProblem::kNone);
  }
}

}  // namespace
}  // namespace pagebits::readers
