// Grey rows from the decoders: a grey PNG (no tRNS) or JPEG file hands a
// sink that takes grey rows one byte a pixel, and any other sink the 24-bit
// rows of three equal bytes it got before; files with transparency and
// colour files never come grey.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <png.h>

#include "picture/row_sink.h"
#include "readers/picture_loader.h"
#include "tests/support/jpeg_writer.h"
#include "tests/support/png_writer.h"
#include "tests/support/temp_dir.h"

namespace pagebits::readers {
namespace {

using testing::TempDir;

// Keeps every row it is handed (rows from the top) and the depth it began with.
class KeepingSink final : public LoadRowSink {
 public:
  explicit KeepingSink(bool takes_grey) : takes_grey_(takes_grey) {}

  void SetOrientationTag(int /*tag*/) override {}
  bool Begin(int width, int height, int depth, picture::RowOrder /*order*/) override {
    depth_ = depth;
    line_ = static_cast<std::size_t>(width) * static_cast<std::size_t>(depth / 8);
    rows_.assign(static_cast<std::size_t>(height), std::vector<std::uint8_t>(line_, 0));
    return true;
  }
  std::uint8_t* RowBuffer(int /*y*/) override {
    row_.assign(line_, 0);
    return row_.data();
  }
  void RowDone(int y) override { rows_[static_cast<std::size_t>(y)] = row_; }
  bool TakesGreyRows() const override { return takes_grey_; }

  int depth() const { return depth_; }
  const std::vector<std::vector<std::uint8_t>>& rows() const { return rows_; }

 private:
  bool takes_grey_;
  int depth_ = 0;
  std::size_t line_ = 0;
  std::vector<std::uint8_t> row_;
  std::vector<std::vector<std::uint8_t>> rows_;
};

// The sample of pixel (x, y) in a grey PNG of `bits` bits, and the 8-bit
// value it stands for: scaled to 0..255 below 8 bits (1 bit: 0 or 255,
// 2 bits: 85 a step, 4 bits: 17 a step), the high byte at 16 bits.
std::uint16_t GreySample(int x, int y, int bits) {
  if (bits == 16) return static_cast<std::uint16_t>((x * 997 + y * 6151 + x * y * 31) % 65536);
  return static_cast<std::uint16_t>((x * 7 + y * 13 + x * y) % (1 << bits));
}
std::uint8_t GreyValue(std::uint16_t sample, int bits) {
  if (bits == 16) return static_cast<std::uint8_t>(sample >> 8);
  return static_cast<std::uint8_t>(sample * 255 / ((1 << bits) - 1));
}

testing::PngImage GreyPng(int width, int height, int bits, bool interlaced) {
  testing::PngImage image = testing::PngImage::Make(width, height, PNG_COLOR_TYPE_GRAY, bits);
  image.interlaced = interlaced;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.Sample(x, y, 0) = GreySample(x, y, bits);
  }
  return image;
}

KeepingSink Load(const std::string& path, bool takes_grey) {
  KeepingSink sink(takes_grey);
  DecoderRegistry registry;
  RegisterPictureDecoders(registry);
  const picture::LoadStatus status = LoadPictureRows(path, registry, sink);
  EXPECT_TRUE(status.ok()) << status.detail;
  return sink;
}

// The grey value of pixel (x, y) in a 24-bit row, when its three bytes agree.
bool ThreeEqual(const std::vector<std::uint8_t>& row, int x, std::uint8_t& value) {
  const auto at = static_cast<std::size_t>(3 * x);
  value = row[at];
  return row[at + 1] == value && row[at + 2] == value;
}

TEST(GreyRowsTest, GreyPngFilesGiveOneByteAPixelToASinkThatTakesThem) {
  const TempDir dir;
  struct Case {
    int width, height, bits;
    bool interlaced;
  };
  const Case cases[] = {
      {1, 1, 1, false},    {7, 3, 1, false},   {257, 33, 1, false}, {9, 5, 2, false},  {257, 33, 2, false},
      {7, 3, 4, false},    {257, 33, 4, false}, {1, 1, 8, false},   {9, 5, 8, false},  {257, 33, 8, false},
      {7, 3, 16, false},   {257, 33, 16, false}, {9, 5, 1, true},   {257, 33, 1, true}, {257, 33, 8, true},
      {7, 3, 16, true},    {9, 5, 4, true},    {257, 33, 2, true},
  };
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) + "-" + std::to_string(c.bits) +
                             (c.interlaced ? "-interlaced" : "");
    SCOPED_TRACE(name);
    const std::string path =
        dir.Write(name + ".png", testing::WritePng(GreyPng(c.width, c.height, c.bits, c.interlaced)));
    const KeepingSink grey = Load(path, true);
    const KeepingSink widened = Load(path, false);
    ASSERT_EQ(grey.depth(), 8);
    ASSERT_EQ(widened.depth(), 24);
    for (int y = 0; y < c.height; ++y) {
      const auto& grey_row = grey.rows()[static_cast<std::size_t>(y)];
      const auto& wide_row = widened.rows()[static_cast<std::size_t>(y)];
      for (int x = 0; x < c.width; ++x) {
        const std::uint8_t expected = GreyValue(GreySample(x, y, c.bits), c.bits);
        ASSERT_EQ(grey_row[static_cast<std::size_t>(x)], expected) << x << "," << y;
        std::uint8_t value = 0;
        ASSERT_TRUE(ThreeEqual(wide_row, x, value)) << x << "," << y;
        ASSERT_EQ(value, expected) << x << "," << y;
      }
    }
  }
}

// Transparency and colour keep their rows whatever the sink takes: a tRNS
// chunk (which 1/2/4-bit files turn into alpha and 8/16-bit ones ignore),
// grey with alpha, a palette, RGB.
TEST(GreyRowsTest, FilesWithTransparencyOrColourNeverComeGrey) {
  const TempDir dir;
  struct Case {
    std::string name;
    std::function<testing::PngImage()> make;
    int depth;
  };
  const auto grey_with_key = [](int bits, std::uint16_t key) {
    testing::PngImage image = GreyPng(9, 5, bits, false);
    png_color_16 colour{};
    colour.gray = key;
    image.transparent = colour;
    return image;
  };
  const Case cases[] = {
      {"grey2-trns", [&] { return grey_with_key(2, 1); }, 32},
      {"grey8-trns", [&] { return grey_with_key(8, 20); }, 24},
      {"grey16-trns", [&] { return grey_with_key(16, 997); }, 24},
      {"grey-alpha", [] { return testing::PngImage::Make(9, 5, PNG_COLOR_TYPE_GRAY_ALPHA, 8); }, 32},
      {"palette",
       [] {
         testing::PngImage image = testing::PngImage::Make(9, 5, PNG_COLOR_TYPE_PALETTE, 2);
         image.palette = {{10, 10, 10}, {20, 20, 20}};
         return image;
       },
       24},
      {"rgb", [] { return testing::PngImage::Make(9, 5, PNG_COLOR_TYPE_RGB, 8); }, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Write(c.name + ".png", testing::WritePng(c.make()));
    EXPECT_EQ(Load(path, true).depth(), c.depth);
    EXPECT_EQ(Load(path, false).depth(), c.depth);
  }
}

// A grey JPEG gives the grey sink the byte that a sink of 24-bit rows gets
// three times; a colour JPEG stays 24-bit.
TEST(GreyRowsTest, GreyJpegFilesGiveOneByteAPixelToASinkThatTakesThem) {
  const TempDir dir;
  struct Case {
    int width, height;
    bool progressive;
  };
  for (const Case c : {Case{1, 1, false}, Case{7, 3, false}, Case{257, 33, false}, Case{9, 5, true},
                       Case{257, 33, true}}) {
    const std::string name =
        std::to_string(c.width) + "x" + std::to_string(c.height) + (c.progressive ? "-progressive" : "");
    SCOPED_TRACE(name);
    testing::JpegWriteOptions options;
    options.width = c.width;
    options.height = c.height;
    options.progressive = c.progressive;
    options.input = JCS_GRAYSCALE;
    const auto sample = [](int x, int y, int) { return static_cast<std::uint8_t>(x * 5 + y * 9); };
    const std::string path = dir.Write(name + ".jpg", testing::WriteJpeg(options, sample));
    const KeepingSink grey = Load(path, true);
    const KeepingSink widened = Load(path, false);
    ASSERT_EQ(grey.depth(), 8);
    ASSERT_EQ(widened.depth(), 24);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        std::uint8_t value = 0;
        ASSERT_TRUE(ThreeEqual(widened.rows()[static_cast<std::size_t>(y)], x, value)) << x << "," << y;
        ASSERT_EQ(grey.rows()[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)], value) << x << "," << y;
      }
    }
  }
  testing::JpegWriteOptions colour;
  colour.width = 9;
  colour.height = 5;
  const std::string path = dir.Write("colour.jpg", testing::WriteJpeg(colour, [](int x, int y, int c) {
    return static_cast<std::uint8_t>(x * 20 + y * 30 + c * 70);
  }));
  EXPECT_EQ(Load(path, true).depth(), 24);
}

// The sinks that keep a whole picture take no grey rows and refuse to begin with them.
TEST(GreyRowsTest, PictureSinksRefuseGreyRows) {
  picture::PictureRows picture;
  EXPECT_FALSE(picture.TakesGreyRows());
  EXPECT_FALSE(picture.Begin(9, 5, 8, picture::RowOrder::kTopDown));
  std::vector<std::uint8_t> memory(static_cast<std::size_t>(picture::PicturePitch(9, 24)) * 5);
  picture::MemoryRows rows(memory.data(), picture::PicturePitch(9, 24), 5);
  EXPECT_FALSE(rows.TakesGreyRows());
  EXPECT_FALSE(rows.Begin(9, 5, 8, picture::RowOrder::kTopDown));
  EXPECT_TRUE(rows.Begin(9, 5, 24, picture::RowOrder::kTopDown));
}

}  // namespace
}  // namespace pagebits::readers
