// Conversion::LoadFor, which sends the decoded rows straight into the fit,
// against Load and Grey, which keep the whole picture first: the same grey
// picture for pictures of every format and every way their rows come (grey
// PNG and JPEG files one byte a pixel), at the editions' sizes and others,
// every fit, on both bicubic paths.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <png.h>
#include <tiffio.h>

#include "conversion/conversion.h"
#include "resample/bicubic_paths.h"
#include "steps/mirror_rows.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/bmp_formats.h"
#include "tests/support/icon_builder.h"
#include "tests/support/jpeg_writer.h"
#include "tests/support/peak_memory.h"
#include "tests/support/png_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tga_builder.h"
#include "tests/support/tiff_writer.h"

namespace pagebits::conversion {
namespace {

using testing::TempDir;

// Colour sample c (0 blue/red.., 3 alpha) of pixel (x, y): varied enough
// that every row and column differs.
std::uint8_t Sample(int x, int y, int c) {
  return static_cast<std::uint8_t>((x * (37 + 11 * c) + y * (53 - 7 * c) + x * y * (c + 1)) % 256);
}
std::uint32_t Colour(int x, int y) {
  return std::uint32_t{Sample(x, y, 2)} << 16 | std::uint32_t{Sample(x, y, 1)} << 8 | Sample(x, y, 0);
}
std::uint32_t ColourWithAlpha(int x, int y) { return Colour(x, y) | std::uint32_t{Sample(x, y, 3)} << 24; }

// A BMP RLE8 picture of width x height: runs of two pixels of one index per
// row (indices 0..15 of a grey palette), each row ended, then the end of file.
std::vector<std::uint8_t> MakeRle8Bmp(int width, int height) {
  testing::BmpFile f;
  f.width = width;
  f.height = height;
  f.bits = 8;
  f.compression = 1;
  for (std::uint32_t i = 0; i < 16; ++i) f.palette.push_back(i * 0x111111u);
  f.colours_used = 16;
  for (int row = 0; row < height; ++row) {
    for (int x = 0; x < width; x += 2) {
      f.pixels.push_back(static_cast<std::uint8_t>(std::min(2, width - x)));
      f.pixels.push_back(static_cast<std::uint8_t>((x + 3 * row) % 16));
    }
    f.pixels.push_back(0);
    f.pixels.push_back(0);
  }
  f.pixels.push_back(0);
  f.pixels.push_back(1);
  return testing::BuildBmp(f);
}

// A run-length BMP (RLE8, or RLE4 with `rle4`) of width x height that uses
// every kind of code: runs of up to three pixels, literal runs (odd lengths
// padded), a run past the end of its row (clipped), rows ended half-way, and
// deltas that move right and up over a whole row, which stays black; then
// the end of the picture. Indices 0..15 of a palette of colours.
std::vector<std::uint8_t> MakeRleBmp(int width, int height, bool rle4) {
  testing::BmpFile f;
  f.width = width;
  f.height = height;
  f.bits = rle4 ? 4 : 8;
  f.compression = rle4 ? 2 : 1;
  for (int i = 0; i < 16; ++i) f.palette.push_back(Colour(i * 13, i * 7));
  f.colours_used = 16;
  std::vector<std::uint8_t>& codes = f.pixels;
  const auto index = [](int x, int row) { return static_cast<std::uint8_t>((x * 3 + row * 5) % 16); };
  // Runs of at most three pixels over [from, to) of file row `row`.
  const auto runs = [&](int from, int to, int row) {
    for (int x = from; x < to; x += 3) {
      codes.push_back(static_cast<std::uint8_t>(std::min(3, to - x)));
      codes.push_back(rle4 ? static_cast<std::uint8_t>(index(x, row) << 4 | index(x + 1, row)) : index(x, row));
    }
  };
  const auto end_row = [&] {
    codes.push_back(0);
    codes.push_back(0);
  };
  for (int row = 0; row < height;) {
    if (row % 4 == 1 && width >= 3) {
      const int n = std::min(width, 255);
      codes.push_back(0);
      codes.push_back(static_cast<std::uint8_t>(n));
      std::vector<std::uint8_t> literal;
      for (int x = 0; x < n; ++x) {
        if (!rle4) {
          literal.push_back(index(x, row));
        } else if (x % 2 == 0) {
          literal.push_back(static_cast<std::uint8_t>(index(x, row) << 4));
        } else {
          literal.back() = static_cast<std::uint8_t>(literal.back() | index(x, row));
        }
      }
      if (literal.size() % 2 == 1) literal.push_back(0);
      codes.insert(codes.end(), literal.begin(), literal.end());
      runs(n, width, row);
      end_row();
      row += 1;
    } else if (row % 4 == 2 && width > 4 && row + 2 < height) {
      // Two pixels, then one to the right and two rows up: row + 1 is skipped.
      runs(0, 2, row);
      codes.insert(codes.end(), {0, 2, 1, 2});
      runs(3, width, row + 2);
      end_row();
      row += 3;
    } else if (row % 4 == 3) {
      codes.push_back(static_cast<std::uint8_t>(std::min(255, width + 5)));
      codes.push_back(static_cast<std::uint8_t>(index(0, row) << 4 | index(1, row)));
      end_row();
      row += 1;
    } else {
      runs(0, (width + 1) / 2, row);
      end_row();
      row += 1;
    }
  }
  codes.push_back(0);
  codes.push_back(1);
  return testing::BuildBmp(f);
}

// A BMP of one of the reader's pixel formats (every depth, with and without
// masks), in either row order.
std::vector<std::uint8_t> MakeFormatBmp(const testing::Format& format, int width, int height, bool top_down) {
  return testing::BuildBmp(testing::FormatFixture(format, testing::BmpHeader::kInfo, width, height, top_down).file);
}

// An icon file of one image (bitmap or PNG bytes) whose directory says
// width x height (sides over 255 wrap, as only the image's own header counts).
std::vector<std::uint8_t> IconOf(std::vector<std::uint8_t> image, int width, int height, int bits) {
  testing::IconFile f;
  f.images.push_back({width, height, bits, std::move(image), {}, {}});
  return testing::BuildIcon(f);
}

// A bitmap icon image of `bits` with a pattern of mask bits; a 32-bit one
// with alpha 0 everywhere takes its alpha from the mask too.
testing::IconDib MaskedDib(int width, int height, int bits) {
  testing::IconDib dib;
  dib.width = width;
  dib.height = height;
  dib.bits = bits;
  dib.transparent = [](int x, int y) { return (x + 2 * y) % 3 == 0; };
  if (bits <= 8) {
    for (int i = 0; i < (1 << bits); ++i) dib.palette.push_back(Colour(i * 5, i * 3));
    dib.pixel = [bits](int x, int y) { return static_cast<std::uint32_t>(x * 7 + y * 3) % (1u << bits); };
  } else {
    dib.pixel = [](int x, int y) { return Colour(x, y); };
  }
  return dib;
}

// A TGA file of true colour, stored from the top or the bottom, raw or as
// runs of at most three equal pixels.
std::vector<std::uint8_t> MakeTga(int width, int height, int depth, bool top_first, bool run_length) {
  testing::TgaBuilder tga(run_length ? 10 : 2, width, height, depth, (top_first ? 0x20 : 0) | (depth == 32 ? 8 : 0));
  for (int file_row = 0; file_row < height; ++file_row) {
    const int y = top_first ? file_row : height - 1 - file_row;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t value = depth == 32 ? ColourWithAlpha(x / 3, y) : Colour(x / 3, y);
      if (!run_length) {
        tga.Value(value);
      } else if (x % 3 == 0) {
        tga.Run(std::min(3, width - x), value);
      }
    }
  }
  return tga.Build();
}

std::vector<std::uint8_t> MakeJpeg(int width, int height, bool progressive, J_COLOR_SPACE input) {
  testing::JpegWriteOptions options;
  options.width = width;
  options.height = height;
  options.progressive = progressive;
  options.input = input;
  return testing::WriteJpeg(options, [](int x, int y, int c) { return Sample(x, y, c); });
}

std::vector<std::uint8_t> MakePng(int width, int height, int type, bool interlaced) {
  testing::PngImage image = testing::PngImage::Make(width, height, type, type == PNG_COLOR_TYPE_PALETTE ? 1 : 8);
  if (type == PNG_COLOR_TYPE_PALETTE) image.palette = {{0, 0, 0}, {250, 200, 100}};
  image.interlaced = interlaced;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < image.Channels(); ++c) {
        image.Sample(x, y, c) = type == PNG_COLOR_TYPE_PALETTE ? static_cast<std::uint16_t>((x ^ y) & 1) : Sample(x, y, c);
      }
    }
  }
  return testing::WritePng(image);
}

// A grey PNG of `bits` bits a pixel, every sample below 2^bits; with a
// tRNS chunk when `key` is given.
std::vector<std::uint8_t> MakeGreyPng(int width, int height, int bits, bool interlaced, int key = -1) {
  testing::PngImage image = testing::PngImage::Make(width, height, PNG_COLOR_TYPE_GRAY, bits);
  image.interlaced = interlaced;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned sample = Sample(x, y, 1);
      image.Sample(x, y, 0) =
          static_cast<std::uint16_t>(bits == 16 ? sample * 257 + Sample(x, y, 2) : sample >> (8 - bits));
    }
  }
  if (key >= 0) {
    png_color_16 colour{};
    colour.gray = static_cast<png_uint_16>(key);
    image.transparent = colour;
  }
  return testing::WritePng(image);
}

testing::TiffWriteImage MakeTiffImage(int width, int height, int samples, std::uint16_t orientation,
                                      std::uint32_t rows_per_strip, int tile_size, std::uint16_t compression) {
  testing::TiffWriteImage image;
  image.width = width;
  image.height = height;
  image.samples_per_pixel = static_cast<std::uint16_t>(samples);
  if (samples == 4) image.extra_samples = {EXTRASAMPLE_UNASSALPHA};
  image.orientation = orientation;
  image.rows_per_strip = rows_per_strip;
  image.tile_size = tile_size;
  image.compression = compression;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < samples; ++c) image.rows.push_back(Sample(x, y, c));
    }
  }
  return image;
}

struct PictureCase {
  std::string name;
  std::function<bool(const TempDir&, const std::string&)> write;  // writes the file at the path given
};

PictureCase Bytes(std::string name, std::function<std::vector<std::uint8_t>()> make) {
  return {name, [make](const TempDir&, const std::string& path) { return testing::WriteBytes(path, make()); }};
}

// The first `percent` of a file's bytes: the data end inside the picture.
std::function<std::vector<std::uint8_t>()> Cut(std::function<std::vector<std::uint8_t>()> make, int percent) {
  return [make, percent] {
    std::vector<std::uint8_t> bytes = make();
    bytes.resize(bytes.size() * static_cast<std::size_t>(percent) / 100);
    return bytes;
  };
}

// A PNG whose IDAT chunk has a wrong CRC: libpng finds it once the data of
// the last row have been read into that row, and stops there.
std::vector<std::uint8_t> BadCrcPng(std::vector<std::uint8_t> file) {
  const std::size_t idat = testing::PngChunkOffset(file, "IDAT");
  const std::size_t length = (std::size_t{file[idat]} << 24) | (std::size_t{file[idat + 1]} << 16) |
                             (std::size_t{file[idat + 2]} << 8) | file[idat + 3];
  file[idat + 8 + length] ^= 0x5A;
  return file;
}

PictureCase Tiff(std::string name, testing::TiffWriteImage image) {
  return {name, [image](const TempDir&, const std::string& path) { return testing::WriteTiff(path, {image}); }};
}

// Every format and every way its rows come: bottom-up and top-down, raw and
// run-length, row by row and in whole passes, strips and tiles.
std::vector<PictureCase> Pictures(int w, int h) {
  std::vector<PictureCase> cases = {
      Bytes("bmp24-bottom-up", [=] { return testing::MakeBmp24(w, h, Colour); }),
      Bytes("bmp24-top-down", [=] { return testing::MakeBmp24(w, h, Colour, true); }),
      Bytes("bmp32-alpha", [=] { return testing::MakeBmp32(w, h, ColourWithAlpha); }),
      Bytes("bmp-rle8", [=] { return MakeRle8Bmp(w, h); }),
      Bytes("bmp-rle8-deltas", [=] { return MakeRleBmp(w, h, false); }),
      Bytes("bmp-rle4-deltas", [=] { return MakeRleBmp(w, h, true); }),
      Bytes("bmp-rle8-deltas-cut", Cut([=] { return MakeRleBmp(w, h, false); }, 60)),
      Bytes("bmp8-cut", Cut([=] { return MakeFormatBmp(testing::kFormats[2], w, h, false); }, 90)),
      Bytes("tga24-bottom", [=] { return MakeTga(w, h, 24, false, false); }),
      Bytes("tga24-top", [=] { return MakeTga(w, h, 24, true, false); }),
      Bytes("tga32-rle-bottom", [=] { return MakeTga(w, h, 32, false, true); }),
      Bytes("tga24-rle-top", [=] { return MakeTga(w, h, 24, true, true); }),
      Bytes("jpeg-baseline", [=] { return MakeJpeg(w, h, false, JCS_RGB); }),
      Bytes("jpeg-progressive", [=] { return MakeJpeg(w, h, true, JCS_RGB); }),
      Bytes("jpeg-grey", [=] { return MakeJpeg(w, h, false, JCS_GRAYSCALE); }),
      Bytes("png-rgb", [=] { return MakePng(w, h, PNG_COLOR_TYPE_RGB, false); }),
      Bytes("png-rgb-interlaced", [=] { return MakePng(w, h, PNG_COLOR_TYPE_RGB, true); }),
      Bytes("png-rgba", [=] { return MakePng(w, h, PNG_COLOR_TYPE_RGB_ALPHA, false); }),
      Bytes("png-rgba-interlaced", [=] { return MakePng(w, h, PNG_COLOR_TYPE_RGB_ALPHA, true); }),
      Bytes("png-1bit-palette", [=] { return MakePng(w, h, PNG_COLOR_TYPE_PALETTE, false); }),
      // Grey files, whose rows come one byte a pixel into the fit; with a
      // tRNS chunk they come as before (8 bits: 24-bit rows; 2 bits: alpha).
      Bytes("png-grey1", [=] { return MakeGreyPng(w, h, 1, false); }),
      Bytes("png-grey2", [=] { return MakeGreyPng(w, h, 2, false); }),
      Bytes("png-grey4", [=] { return MakeGreyPng(w, h, 4, false); }),
      Bytes("png-grey8", [=] { return MakeGreyPng(w, h, 8, false); }),
      Bytes("png-grey16", [=] { return MakeGreyPng(w, h, 16, false); }),
      Bytes("png-grey1-interlaced", [=] { return MakeGreyPng(w, h, 1, true); }),
      Bytes("png-grey8-interlaced", [=] { return MakeGreyPng(w, h, 8, true); }),
      Bytes("png-grey8-trns", [=] { return MakeGreyPng(w, h, 8, false, 60); }),
      Bytes("png-grey2-trns", [=] { return MakeGreyPng(w, h, 2, false, 1); }),
      Bytes("jpeg-grey-progressive", [=] { return MakeJpeg(w, h, true, JCS_GRAYSCALE); }),
      // Files that end inside their data or are damaged: what was decoded
      // of the row the decoder stopped in stays, the rest is black.
      Bytes("bmp24-cut", Cut([=] { return testing::MakeBmp24(w, h, Colour); }, 70)),
      Bytes("tga32-rle-cut", Cut([=] { return MakeTga(w, h, 32, false, true); }, 70)),
      Bytes("jpeg-baseline-cut", Cut([=] { return MakeJpeg(w, h, false, JCS_RGB); }, 70)),
      Bytes("jpeg-progressive-cut", Cut([=] { return MakeJpeg(w, h, true, JCS_RGB); }, 70)),
      Bytes("png-rgb-cut", Cut([=] { return MakePng(w, h, PNG_COLOR_TYPE_RGB, false); }, 70)),
      Bytes("png-rgb-bad-crc", [=] { return BadCrcPng(MakePng(w, h, PNG_COLOR_TYPE_RGB, false)); }),
      Bytes("png-rgba-bad-crc", [=] { return BadCrcPng(MakePng(w, h, PNG_COLOR_TYPE_RGB_ALPHA, false)); }),
      Bytes("png-rgba-interlaced-cut", Cut([=] { return MakePng(w, h, PNG_COLOR_TYPE_RGB_ALPHA, true); }, 70)),
      Bytes("png-grey8-cut", Cut([=] { return MakeGreyPng(w, h, 8, false); }, 70)),
      Bytes("png-grey16-interlaced-cut", Cut([=] { return MakeGreyPng(w, h, 16, true); }, 70)),
      Bytes("png-grey1-bad-crc", [=] { return BadCrcPng(MakeGreyPng(w, h, 1, false)); }),
      Bytes("jpeg-grey-cut", Cut([=] { return MakeJpeg(w, h, false, JCS_GRAYSCALE); }, 70)),
      Bytes("jpeg-grey-progressive-cut", Cut([=] { return MakeJpeg(w, h, true, JCS_GRAYSCALE); }, 70)),
      Tiff("tiff-strips", MakeTiffImage(w, h, 3, ORIENTATION_TOPLEFT, 5, 0, COMPRESSION_LZW)),
      Tiff("tiff-one-strip", MakeTiffImage(w, h, 3, ORIENTATION_TOPLEFT, static_cast<std::uint32_t>(h), 0,
                                           COMPRESSION_NONE)),
      Tiff("tiff-tiles", MakeTiffImage(w, h, 4, ORIENTATION_TOPLEFT, 0, 16, COMPRESSION_ADOBE_DEFLATE)),
      Tiff("tiff-bottom-left", MakeTiffImage(w, h, 3, ORIENTATION_BOTLEFT, 3, 0, COMPRESSION_NONE)),
      Tiff("tiff-top-right", MakeTiffImage(w, h, 4, ORIENTATION_TOPRIGHT, 7, 0, COMPRESSION_NONE)),
      Tiff("tiff-bottom-right-tiles", MakeTiffImage(w, h, 3, ORIENTATION_BOTRIGHT, 0, 16, COMPRESSION_NONE)),
      Tiff("tiff-right-top", MakeTiffImage(w, h, 3, ORIENTATION_RIGHTTOP, 4, 0, COMPRESSION_NONE)),
  };
  for (const testing::Format& format : testing::kFormats) {
    for (const bool top_down : {false, true}) {
      cases.push_back(Bytes(std::string("bmp-") + format.name + (top_down ? "-top-down" : "-bottom-up"),
                            [=, &format] { return MakeFormatBmp(format, w, h, top_down); }));
    }
  }
  for (const int bits : {1, 4, 8, 24, 32}) {
    cases.push_back(Bytes("icon-masked-" + std::to_string(bits), [=] {
      return IconOf(testing::BuildIconDib(MaskedDib(w, h, bits)), w, h, bits);
    }));
  }
  cases.push_back(Bytes("icon-mask-cut", [=] {
    testing::IconDib dib = MaskedDib(w, h, 24);
    dib.mask_rows = h / 2;
    return IconOf(testing::BuildIconDib(dib), w, h, 24);
  }));
  cases.push_back(Bytes("icon-png-rgb", [=] { return IconOf(MakePng(w, h, PNG_COLOR_TYPE_RGB, false), w, h, 32); }));
  cases.push_back(Bytes("icon-png-rgba", [=] { return IconOf(MakePng(w, h, PNG_COLOR_TYPE_RGB_ALPHA, false), w, h, 32); }));
  cases.push_back(Bytes("icon-png-interlaced", [=] { return IconOf(MakePng(w, h, PNG_COLOR_TYPE_RGB, true), w, h, 32); }));
  // The rows after the cut are opaque black for RGB, all 0 for RGBA.
  cases.push_back(Bytes("icon-png-rgb-cut", [=] {
    return IconOf(Cut([=] { return MakePng(w, h, PNG_COLOR_TYPE_RGB, false); }, 70)(), w, h, 32);
  }));
  cases.push_back(Bytes("icon-png-rgba-cut", [=] {
    return IconOf(Cut([=] { return MakePng(w, h, PNG_COLOR_TYPE_RGB_ALPHA, false); }, 70)(), w, h, 32);
  }));
  if (w <= 256 && h <= 256) {
    testing::IconDib dib;
    dib.width = w;
    dib.height = h;
    dib.bits = 32;
    dib.pixel = [](int x, int y) { return ColourWithAlpha(x, y); };
    cases.push_back(Bytes("icon32", [dib] { return testing::MakeIcon(dib); }));
  }
  return cases;
}

// Picture options of a size, a fit, a turn and a background.
PictureOptions Options(int width, int height, steps::Fit fit, steps::Orientation turn = {},
                       steps::Background background = steps::Background::kKeep) {
  PictureOptions options;
  options.width = width;
  options.height = height;
  options.fit = fit;
  options.orientation = turn;
  options.background = background;
  return options;
}

std::vector<std::pair<std::string, PictureOptions>> OptionSets() {
  PictureOptions automatic;
  automatic.auto_orientation = true;
  automatic.fit = steps::Fit::kContain;
  return {
      {"edition 128x64", EditionOptions(output::kProfile128x64, 127).picture},
      {"edition 84x48", EditionOptions(output::kProfile84x48, 127).picture},
      {"100x37 contain", Options(100, 37, steps::Fit::kContain)},
      {"200x100 contain white", Options(200, 100, steps::Fit::kContain, {}, steps::Background::kWhite)},
      {"64x64 cover white", Options(64, 64, steps::Fit::kCover, {}, steps::Background::kWhite)},
      {"300x200 centre black", Options(300, 200, steps::Fit::kCentre, {}, steps::Background::kBlack)},
      {"1024x9 stretch", Options(1024, 9, steps::Fit::kStretch)},
      {"turned 90", Options(128, 64, steps::Fit::kStretch, {steps::Rotation::k90, steps::Flip::kNone})},
      {"turned 180 50x21", Options(50, 21, steps::Fit::kStretch, {steps::Rotation::k180, steps::Flip::kNone})},
      {"flipped horizontally, cover",
       Options(128, 64, steps::Fit::kCover, {steps::Rotation::k0, steps::Flip::kHorizontal})},
      {"turned 270 40x90 cover", Options(40, 90, steps::Fit::kCover, {steps::Rotation::k270, steps::Flip::kNone})},
      {"transverse 200x300 centre white",
       Options(200, 300, steps::Fit::kCentre, {steps::Rotation::k90, steps::Flip::kVertical},
               steps::Background::kWhite)},
      // A 130 x 300 picture transposed fits 300 x 130 as it is: the copy.
      {"transposed 300x130", Options(300, 130, steps::Fit::kStretch, {steps::Rotation::k90, steps::Flip::kHorizontal})},
      {"flipped vertically 300x200 centre",
       Options(300, 200, steps::Fit::kCentre, {steps::Rotation::k0, steps::Flip::kVertical})},
      {"auto contain", automatic},
  };
}

TEST(StreamedLoadTest, GivesTheGreyPictureOfTheWholePictureLoad) {
  std::vector<resample::BicubicPath> paths = {resample::BicubicPath::kPortable};
  if (resample::BicubicPathAvailable(resample::BicubicPath::kAvx2)) paths.push_back(resample::BicubicPath::kAvx2);
  const resample::BicubicPath before = resample::ActiveBicubicPath();
  const TempDir dir;
  struct Size {
    int w, h;
  };
  for (const Size size : {Size{1, 1}, Size{7, 3}, Size{9, 5}, Size{257, 33}, Size{130, 300}}) {
    for (const PictureCase& picture : Pictures(size.w, size.h)) {
      const std::string name = picture.name + "-" + std::to_string(size.w) + "x" + std::to_string(size.h);
      const std::string path = dir.File(name);
      ASSERT_TRUE(picture.write(dir, path)) << name;
      for (const auto& [options_name, options] : OptionSets()) {
        for (resample::BicubicPath path_kind : paths) {
          SCOPED_TRACE(name + ", " + options_name + ", " + resample::BicubicPathName(path_kind));
          ASSERT_TRUE(resample::SetBicubicPath(path_kind));
          Conversion whole;
          const picture::LoadStatus whole_status = whole.Load(path);
          Conversion streamed;
          // The rows are fitted on a second thread on one path and on the
          // decoder's own on the other.
          streamed.set_fit_thread(path_kind == resample::BicubicPath::kPortable);
          const picture::LoadStatus status = streamed.LoadFor(path, options);
          // A file too short to load fails the same way.
          EXPECT_EQ(status.problem, whole_status.problem);
          EXPECT_EQ(status.detail, whole_status.detail);
          if (!whole_status.ok()) continue;
          const bool alpha = whole.source(0)->bits_per_pixel() == 32;
          const steps::GreyImage* expected = whole.Grey(options);
          ASSERT_NE(expected, nullptr);
          EXPECT_EQ(status.warnings, whole_status.warnings);
          EXPECT_EQ(status.orientation, whole_status.orientation);
          const steps::GreyImage* grey = streamed.Grey(options);
          ASSERT_NE(grey, nullptr);
          EXPECT_TRUE(*grey == *expected);
          // Only the grey picture is kept: no other options can follow.
          PictureOptions other = options;
          other.width += 1;
          steps::Orientation turn = options.orientation;
          if (options.auto_orientation) turn = steps::Then(steps::FromExifOrientation(status.orientation), turn);
          // Pictures without alpha stream for every turn; with alpha, for all but quarter turns.
          if (steps::TurnsRowsIntoRows(turn) || !alpha) {
            EXPECT_EQ(streamed.Grey(other), nullptr);
          }
        }
      }
    }
  }
  resample::SetBicubicPath(before);
}

// A PNG of 2000 x 2000 black pixels (a small file): its 24-bit rows need two
// rows of sums of 2000 x 3 x 6 bytes and the 128 x 64 result, 96576 bytes in
// all. Turned by a quarter, the transpose is fitted as the rows come: a
// 64-bit sum for each byte of the result and of one more row (129 x 64 x 3
// x 8), room for two takers of 40 bytes for each destination column and
// source row (2 x 2128 x 40) and the result (24576): 392960 bytes. A grey PNG
// of that size comes one byte a pixel: two rows of sums of 2000 x 6 bytes and
// the result, 48576 bytes; turned, 129 x 64 x 8 + 170240 + 24576 = 260864.
// With alpha, a turned picture is kept whole and turned as a whole: the
// picture and its turned copy take 2 x 2000 x 8000 bytes before the resample
// takes its own. The budget holds on every path, and a refusal names the
// size and the memory.
TEST(StreamedLoadTest, AMemoryBudgetRefusesWhatWouldNeedMore) {
  const TempDir dir;
  const std::string path = dir.Write("black.png", MakePng(1, 1, PNG_COLOR_TYPE_RGB, false));
  const std::string big = dir.Write("big.png", testing::WritePng(testing::PngImage::Make(2000, 2000, PNG_COLOR_TYPE_RGB, 8)));
  const std::string grey = dir.Write("grey.png", MakeGreyPng(2000, 2000, 1, false));
  const std::string alpha =
      dir.Write("alpha.png", testing::WritePng(testing::PngImage::Make(2000, 2000, PNG_COLOR_TYPE_RGB_ALPHA, 8)));
  PictureOptions turned;
  turned.orientation = steps::Orientation{steps::Rotation::k90, steps::Flip::kNone};
  struct Case {
    std::string file;
    PictureOptions options;
    std::uint64_t budget;
    bool loads;
  };
  const Case cases[] = {
      {big, PictureOptions{}, 96576, true},
      {big, PictureOptions{}, 96575, false},
      {big, turned, 392960, true},
      {big, turned, 392959, false},
      {grey, PictureOptions{}, 48576, true},
      {grey, PictureOptions{}, 48575, false},
      {grey, turned, 260864, true},
      {grey, turned, 260863, false},
      {alpha, turned, 36000000, true},
      {alpha, turned, 32000000, false},
      // 1 x 1 enlarged to 128 x 64: up to 130 rows of sums of 18 bytes, and the result.
      {path, PictureOptions{}, 26916, true},
      {path, PictureOptions{}, 26915, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.budget));
    Conversion conversion;
    conversion.set_memory_budget(c.budget);
    const picture::LoadStatus status = conversion.LoadFor(c.file, c.options);
    EXPECT_EQ(status.ok(), c.loads) << status.detail;
    if (!c.loads) {
      EXPECT_EQ(status.problem, picture::LoadProblem::kTooLarge);
      EXPECT_NE(status.detail.find(c.file == path ? "1 x 1 pixels" : "2000 x 2000 pixels"), std::string::npos)
          << status.detail;
      EXPECT_NE(status.detail.find("MiB"), std::string::npos) << status.detail;
    } else {
      EXPECT_NE(conversion.Grey(c.options), nullptr);
    }
  }
}

// Each library is held to the budget too, and so is what a decoder keeps of
// its own. 512 x 512 pixels under a budget of 700000 bytes: a progressive
// JPEG's coefficient buffers (64 x 64 luma and two 32 x 32 chroma blocks of
// 128 bytes: 786432), an interlaced PNG's whole picture (786432), a TIFF of
// one LZW strip (a band of 512 x 512 x 4 bytes and the strip; libtiff cuts
// an uncompressed one into small strips of its own) do not fit; the
// baseline JPEG, the plain PNG, an interlaced grey PNG (its whole picture one
// byte a pixel: 262144) and a TIFF of 8-row strips do.
TEST(StreamedLoadTest, EachLibraryIsHeldToTheBudget) {
  const TempDir dir;
  struct Case {
    std::string name;
    std::function<bool(const std::string&)> write;
    bool loads;
  };
  const auto bytes = [](std::vector<std::uint8_t> file) {
    return [file](const std::string& path) { return testing::WriteBytes(path, file); };
  };
  const auto tiff = [](testing::TiffWriteImage image) {
    return [image](const std::string& path) { return testing::WriteTiff(path, {image}); };
  };
  const Case cases[] = {
      {"progressive.jpg", bytes(MakeJpeg(512, 512, true, JCS_RGB)), false},
      {"baseline.jpg", bytes(MakeJpeg(512, 512, false, JCS_RGB)), true},
      {"interlaced.png", bytes(MakePng(512, 512, PNG_COLOR_TYPE_RGB, true)), false},
      {"plain.png", bytes(MakePng(512, 512, PNG_COLOR_TYPE_RGB, false)), true},
      {"interlaced-grey.png", bytes(MakeGreyPng(512, 512, 8, true)), true},
      {"one-strip.tif", tiff(MakeTiffImage(512, 512, 3, ORIENTATION_TOPLEFT, 512, 0, COMPRESSION_LZW)), false},
      {"strips.tif", tiff(MakeTiffImage(512, 512, 3, ORIENTATION_TOPLEFT, 8, 0, COMPRESSION_NONE)), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(c.name);
    ASSERT_TRUE(c.write(path));
    Conversion conversion;
    conversion.set_memory_budget(700000);
    const picture::LoadStatus status = conversion.LoadFor(path, PictureOptions{});
    EXPECT_EQ(status.ok(), c.loads) << status.detail;
    if (!c.loads) {
      EXPECT_EQ(status.problem, picture::LoadProblem::kTooLarge);
      EXPECT_NE(status.detail.find("512 x 512 pixels"), std::string::npos) << status.detail;
      EXPECT_NE(status.detail.find("MiB of memory"), std::string::npos) << status.detail;
    }
    // The default budget takes every one of them.
    Conversion roomy;
    EXPECT_TRUE(roomy.LoadFor(path, PictureOptions{}).ok());
  }
}

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer keeps what is freed resident for a while, and that
// grows with the rows.
constexpr std::uint64_t kHeldShare = 2;
#else
constexpr std::uint64_t kHeldShare = 4;
#endif

// BMP and icon files are read from the file a window at a time and their
// rows go on as they come: a streamed load of a large picture grows the
// resident set by less than a quarter of the picture (half with the address
// sanitizer), where a reader that made the whole picture grows it by all of
// the picture and more. A whole picture of these is 18 to 36 MB; what the
// load needs is a few rows of sums (for the icons' 32-bit pictures a band of
// the bicubic filter), a window of the file and the 128 x 64 result. The
// load runs in a child process.
TEST(StreamedLoadTest, BmpAndIconFilesAreNotHeldWhole) {
  if (!testing::kHasPeakMemory) GTEST_SKIP() << "no measure of the resident set on this platform";
  const TempDir dir;
  // A long run of one index: a run-length file of a few bytes a row.
  const auto long_runs = [](int width, int height) {
    testing::BmpFile f;
    f.width = width;
    f.height = height;
    f.bits = 8;
    f.compression = 1;
    f.palette = {0x102030, 0xF0E0D0};
    f.colours_used = 2;
    for (int row = 0; row < height; ++row) {
      for (int x = 0; x < width; x += 255) {
        f.pixels.push_back(static_cast<std::uint8_t>(std::min(255, width - x)));
        f.pixels.push_back(static_cast<std::uint8_t>((x / 255 + row / 64) % 2));
      }
      f.pixels.insert(f.pixels.end(), {0, 0});
    }
    f.pixels.insert(f.pixels.end(), {0, 1});
    return testing::BuildBmp(f);
  };
  struct Case {
    std::string name;
    std::function<std::vector<std::uint8_t>(int w, int h)> make;
    int w, h;
    int pixel_bytes;  // of the whole picture the old readers made
  };
  const Case cases[] = {
      {"24-bit.bmp", [](int w, int h) { return testing::MakeBmp24(w, h, Colour); }, 3001, 2000, 3},
      {"8-bit-top-down.bmp", [](int w, int h) { return MakeFormatBmp(testing::kFormats[2], w, h, true); }, 3001, 2000, 3},
      {"rle8.bmp", long_runs, 4000, 3000, 3},
      // Icons become 32-bit pictures, which the bicubic filter takes, keeping
      // a 128-pixel-wide band of the picture's height.
      {"32-bit.ico", [](int w, int h) { return IconOf(testing::BuildIconDib(MaskedDib(w, h, 32)), 0, 0, 32); }, 3001,
       3000, 4},
      {"8-bit-masked.ico", [](int w, int h) { return IconOf(testing::BuildIconDib(MaskedDib(w, h, 8)), 0, 0, 8); },
       3001, 3000, 4},
  };
  // The growth of a streamed load of the file made at w x h. The file is made
  // and written in a child of its own: memory this process freed stays
  // resident, and a load that reused it would grow by nothing.
  const auto load_growth = [&](const Case& c, int w, int h) -> std::optional<std::uint64_t> {
    const std::string path = dir.File(std::to_string(w) + "-" + c.name);
    if (!testing::PeakGrowthBytes([&] { return testing::WriteBytes(path, c.make(w, h)); })) return std::nullopt;
    return testing::PeakGrowthBytes([&] {
      Conversion conversion;
      return conversion.LoadFor(path, PictureOptions{}).ok() && conversion.Grey(PictureOptions{}) != nullptr;
    });
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // What a load of a small file of the kind takes (the sanitizers' own
    // memory among it) is not the picture's.
    const auto small = load_growth(c, 64, 48);
    const auto large = load_growth(c, c.w, c.h);
    ASSERT_TRUE(small.has_value() && large.has_value());
    const std::uint64_t picture_bytes = std::uint64_t{static_cast<unsigned>(c.w * c.pixel_bytes)} * static_cast<unsigned>(c.h);
    const std::uint64_t growth = *large > *small ? *large - *small : 0;
    EXPECT_LT(growth, picture_bytes / kHeldShare) << *large << " bytes, " << *small << " for a small file";
  }
}

}  // namespace
}  // namespace pagebits::conversion
