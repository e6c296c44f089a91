// Writes the seed corpus of the BMP, icon or GIF fuzz target, drawn with the
// same fixtures and writers as the reader tests:
//   write_seed_corpus bmp fuzz/corpus/bmp
//   write_seed_corpus icon fuzz/corpus/icon
//   write_seed_corpus gif fuzz/corpus/gif
// Files of the same name are overwritten; others in the folder stay.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/bmp_builder.h"
#include "tests/support/bmp_formats.h"
#include "tests/support/gif_writer.h"
#include "tests/support/icon_builder.h"
#include "tests/support/icon_fixtures.h"

namespace {

using namespace pagebits::testing;  // the fixtures, in a program of its own

class SeedWriter {
 public:
  explicit SeedWriter(std::filesystem::path folder) : folder_(std::move(folder)) {}
  void operator()(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = (folder_ / name).string();
    if (bytes.empty() || !WriteBytes(path, bytes)) {
      std::fprintf(stderr, "write_seed_corpus: cannot write %s\n", path.c_str());
      failed_ = true;
    }
  }
  bool failed() const { return failed_; }

 private:
  std::filesystem::path folder_;
  bool failed_ = false;
};

void WriteBmpSeeds(SeedWriter& write) {
  auto fixture = [](const Format& format, BmpHeader header, int w, int h, bool top_down) {
    return BuildBmp(FormatFixture(format, header, w, h, top_down).file);
  };
  write("seed_1bit_core.bmp", fixture(kFormats[0], BmpHeader::kCore, 9, 5, false));
  write("seed_4bit_os2.bmp", fixture(kFormats[1], BmpHeader::kOs2, 7, 3, true));
  write("seed_8bit.bmp", MakeBmpIndexed(5, 3, 8, Palette(12), [](int x, int y) { return Index(x, y, 14); }));
  write("seed_16bit_555.bmp", fixture(kFormats[3], BmpHeader::kInfo, 9, 5, false));
  write("seed_16bit_565_v3.bmp", fixture(kFormats[4], BmpHeader::kInfo, 7, 3, true));
  write("seed_16bit_565_v5.bmp", fixture(kFormats[4], BmpHeader::kV5, 5, 4, false));
  write("seed_24bit.bmp", fixture(kFormats[5], BmpHeader::kInfo, 7, 3, false));
  write("seed_24bit_topdown.bmp", fixture(kFormats[5], BmpHeader::kV4, 9, 5, true));
  write("seed_32bit.bmp", fixture(kFormats[6], BmpHeader::kInfo, 6, 4, false));
  write("seed_32bit_fields_v2.bmp", fixture(kFormats[7], BmpHeader::kV2, 5, 3, false));
  write("seed_32bit_alpha_fields.bmp", fixture(kFormats[8], BmpHeader::kInfo, 4, 4, true));
  BmpFile rle8 = Rle8(6, 4, {0x03, 0x01, 0x00, 0x03, 0x02, 0x03, 0x01, 0x00, 0x00, 0x00, 0x02, 0x02, 0x00, 0x02, 0x02,
                             0x01, 0x02, 0x03, 0x00, 0x00, 0x00, 0x04, 0x01, 0x02, 0x03, 0x00, 0x00, 0x01});
  write("seed_rle8.bmp", BuildBmp(rle8));
  BmpFile rle4 = Rle8(7, 3, {0x05, 0x12, 0x00, 0x00, 0x00, 0x03, 0x30, 0x10, 0x00, 0x02, 0x01, 0x00, 0x03, 0x21,
                             0x00, 0x00, 0x00, 0x05, 0x01, 0x23, 0x10, 0x00, 0x00, 0x01});
  rle4.bits = 4;
  rle4.compression = 2;
  write("seed_rle4.bmp", BuildBmp(rle4));
}

void WriteIconSeeds(SeedWriter& write) {
  write("seed_1bit.ico", MakeIcon(PatternDib(8, 8, 1).dib));
  write("seed_4bit.ico", MakeIcon(PatternDib(7, 3, 4).dib));
  DibFixture short_palette = PatternDib(5, 4, 8);
  short_palette.dib.palette = Palette(12);
  short_palette.dib.colours_used = 12;
  write("seed_8bit.ico", MakeIcon(short_palette.dib));
  write("seed_24bit.ico", MakeIcon(PatternDib(9, 5, 24).dib));
  write("seed_32bit_mask.ico", MakeIcon(PatternDib(6, 6, 32).dib));
  IconDib alpha = PatternDib(5, 5, 32).dib;
  alpha.pixel = [](int x, int y) { return Pattern(x, y) | static_cast<std::uint32_t>(x * 50) << 24; };
  write("seed_32bit_alpha.ico", MakeIcon(alpha));
  IconDib short_mask = PatternDib(7, 4, 24).dib;
  short_mask.mask_rows = 2;
  write("seed_short_mask.ico", MakeIcon(short_mask));
  IconFile several;
  several.images = {Solid(2, 2, 24, 2, 2, 1), Solid(4, 4, 8, 4, 4, 2), Solid(4, 4, 32, 3, 3, 3)};
  write("seed_three_images.ico", BuildIcon(several));
  IconFile png_rgba;
  png_rgba.images = {IconImage{0, 0, 32, MakePng(4, 3, true, [](int x, int y) { return Pattern(x, y) | 0x80000000u; }), {}, {}}};
  write("seed_png_rgba.ico", BuildIcon(png_rgba));
  IconFile png_rgb;
  png_rgb.images = {IconImage{3, 3, 24, MakePng(3, 3, false, Pattern), {}, {}}};
  write("seed_png_rgb.ico", BuildIcon(png_rgb));
  IconDib v5 = PatternDib(4, 2, 4).dib;
  v5.header_size = 124;
  write("seed_v5_header.ico", MakeIcon(v5));
  write("seed_1x1.ico", MakeIcon(PatternDib(1, 1, 32).dib));
}

// Small animations: a GIF87a still, interlace, a local table with
// transparency, every disposal, and a frame reaching past the screen.
void WriteGifSeeds(SeedWriter& write) {
  const std::vector<GifColorType> table = {{0, 0, 0}, {200, 10, 20}, {30, 180, 40}, {50, 60, 170}};
  auto gif = [](const GifAnimation& animation) { return WriteGif(animation).bytes; };
  GifFrame pattern = GifFrame::Filled(0, 0, 7, 3, 0);
  for (std::size_t i = 0; i < pattern.indices.size(); ++i) pattern.indices[i] = static_cast<std::uint8_t>(i % 4);
  write("still_87a.gif", gif({7, 3, table, {pattern}, false}));
  GifFrame interlaced = GifFrame::Filled(0, 0, 3, 9, 0);
  interlaced.interlaced = true;
  for (std::size_t i = 0; i < interlaced.indices.size(); ++i) interlaced.indices[i] = static_cast<std::uint8_t>(i % 3);
  write("interlaced.gif", gif({3, 9, table, {interlaced}}));
  GifFrame local = GifFrame::Filled(1, 1, 2, 2, 1);
  local.local_table = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  write("local_table_transparent.gif",
        gif({4, 3, table, {GifFrame::Filled(0, 0, 4, 3, 2).Control(1, 3, 0), local.Control(2, 4, 1)}}));
  write("disposals.gif",
        gif({4, 3, table,
             {GifFrame::Filled(0, 0, 4, 3, 1).Control(1, 10), GifFrame::Filled(1, 0, 2, 2, 2).Control(2, 10),
              GifFrame::Filled(2, 1, 2, 2, 3).Control(3, 10), GifFrame::Filled(3, 2, 3, 3, 0).Control(0, 10)}}));
  write("clipped.gif", gif({5, 4, table, {GifFrame::Filled(3, 2, 4, 3, 1)}}));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view target = argc == 3 ? argv[1] : "";
  if (target != "bmp" && target != "icon" && target != "gif") {
    std::fprintf(stderr, "usage: write_seed_corpus bmp|icon|gif FOLDER\n");
    return 2;
  }
  std::error_code error;
  std::filesystem::create_directories(argv[2], error);
  SeedWriter write(argv[2]);
  if (target == "bmp") {
    WriteBmpSeeds(write);
  } else if (target == "icon") {
    WriteIconSeeds(write);
  } else {
    WriteGifSeeds(write);
  }
  return write.failed() ? 1 : 0;
}
