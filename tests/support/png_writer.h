// Writes PNG files for tests with libpng's own write API, into memory: any
// colour type, bit depth and interlacing, with optional tRNS and gAMA chunks.
// Large grey pictures go straight to a file a row at a time (WriteGreyPngRows).
// Also small helpers to find and patch chunks for broken-file tests.
//
//   auto image = PngImage::Make(3, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8);
//   image.SetPixel(0, 0, {255, 0, 0, 128});
//   std::vector<std::uint8_t> file = WritePng(image);
#pragma once

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pagebits::testing {

struct PngImage {
  int width = 0;
  int height = 0;
  int colour_type = PNG_COLOR_TYPE_RGB;
  int bit_depth = 8;
  bool interlaced = false;
  // width * height * Channels() samples, rows from the top, each below
  // 2^bit_depth; a palette file holds one index per pixel.
  std::vector<std::uint16_t> samples;
  std::vector<png_color> palette;
  std::vector<png_byte> palette_alpha;      // tRNS of a palette file
  std::optional<png_color_16> transparent;  // tRNS of a grey or RGB file (gray or red/green/blue)
  std::optional<double> gamma;              // gAMA chunk

  // A picture of all-zero samples.
  static PngImage Make(int w, int h, int type, int depth) {
    PngImage image;
    image.width = w;
    image.height = h;
    image.colour_type = type;
    image.bit_depth = depth;
    image.samples.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * image.Channels(), 0);
    return image;
  }

  int Channels() const {
    switch (colour_type) {
      case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
      case PNG_COLOR_TYPE_RGB: return 3;
      case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
      default: return 1;  // grey, palette
    }
  }
  std::uint16_t& Sample(int x, int y, int channel) {
    return samples[(static_cast<std::size_t>(y) * width + x) * Channels() + channel];
  }
  void SetPixel(int x, int y, std::initializer_list<std::uint16_t> values) {
    int channel = 0;
    for (std::uint16_t v : values) Sample(x, y, channel++) = v;
  }
};

namespace png_writer_detail {

inline void Append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
inline void Flush(png_structp) {}
[[noreturn]] inline void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
inline void Quiet(png_structp, png_const_charp) {}

// The packed rows of the file: MSB-first below 8 bits, big-endian at 16.
inline std::vector<std::uint8_t> PackRows(const PngImage& image, std::size_t& row_bytes) {
  const std::size_t bits_per_row = static_cast<std::size_t>(image.width) * image.Channels() * image.bit_depth;
  row_bytes = (bits_per_row + 7) / 8;
  std::vector<std::uint8_t> rows(row_bytes * image.height, 0);
  const std::size_t per_row = static_cast<std::size_t>(image.width) * image.Channels();
  for (int y = 0; y < image.height; ++y) {
    std::uint8_t* row = rows.data() + row_bytes * y;
    for (std::size_t i = 0; i < per_row; ++i) {
      const unsigned v = image.samples[per_row * y + i];
      if (image.bit_depth == 16) {
        row[2 * i] = static_cast<std::uint8_t>(v >> 8);
        row[2 * i + 1] = static_cast<std::uint8_t>(v);
      } else if (image.bit_depth == 8) {
        row[i] = static_cast<std::uint8_t>(v);
      } else {
        const std::size_t bit = i * image.bit_depth;
        const int shift = 8 - image.bit_depth - static_cast<int>(bit % 8);
        row[bit / 8] = static_cast<std::uint8_t>(row[bit / 8] | (v << shift));
      }
    }
  }
  return rows;
}

// Everything libpng does, under one jump point; no object with a destructor here.
inline bool Write(png_structp png, png_infop info, const PngImage& image, png_bytepp row_pointers,
                  std::vector<std::uint8_t>* out) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_write_fn(png, out, Append, Flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height),
               image.bit_depth, image.colour_type, image.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!image.palette.empty()) {
    png_set_PLTE(png, info, image.palette.data(), static_cast<int>(image.palette.size()));
  }
  if (!image.palette_alpha.empty()) {
    png_set_tRNS(png, info, image.palette_alpha.data(), static_cast<int>(image.palette_alpha.size()), nullptr);
  }
  if (image.transparent) {
    png_color_16 colour = *image.transparent;
    png_set_tRNS(png, info, nullptr, 0, &colour);
  }
  if (image.gamma) png_set_gAMA(png, info, *image.gamma);
  png_write_info(png, info);
  png_write_image(png, row_pointers);
  png_write_end(png, nullptr);
  return true;
}

}  // namespace png_writer_detail

// The file's bytes; empty when libpng refused the image.
inline std::vector<std::uint8_t> WritePng(const PngImage& image) {
  std::size_t row_bytes = 0;
  std::vector<std::uint8_t> rows = png_writer_detail::PackRows(image, row_bytes);
  std::vector<png_bytep> row_pointers(static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) row_pointers[y] = rows.data() + row_bytes * y;

  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_writer_detail::Fail,
                                            png_writer_detail::Quiet);
  if (png == nullptr) return {};
  png_infop info = png_create_info_struct(png);
  const bool ok = info != nullptr && png_writer_detail::Write(png, info, image, row_pointers.data(), &out);
  png_destroy_write_struct(&png, &info);
  if (!ok) out.clear();
  return out;
}

namespace png_writer_detail {

inline void WriteToFile(png_structp png, png_bytep data, png_size_t length) {
  if (std::fwrite(data, 1, length, static_cast<std::FILE*>(png_get_io_ptr(png))) != length) png_longjmp(png, 1);
}

// The file of WriteGreyPngRows, under one jump point; no object with a destructor here.
inline bool WriteRows(png_structp png, png_infop info, std::FILE* file, int width, int height, int bit_depth,
                      const std::function<void(int, std::uint8_t*)>& row, std::uint8_t* samples,
                      std::uint8_t* packed) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_write_fn(png, file, WriteToFile, Flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), bit_depth,
               PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const auto count = static_cast<std::size_t>(width);
  const std::size_t row_bytes = (count * static_cast<std::size_t>(bit_depth) + 7) / 8;
  for (int y = 0; y < height; ++y) {
    row(y, samples);
    std::memset(packed, 0, row_bytes);
    for (std::size_t x = 0; x < count; ++x) {
      const std::size_t bit = x * static_cast<std::size_t>(bit_depth);
      const int shift = 8 - bit_depth - static_cast<int>(bit % 8);
      packed[bit / 8] = static_cast<std::uint8_t>(packed[bit / 8] | (samples[x] << shift));
    }
    png_write_row(png, packed);
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace png_writer_detail

// A grey PNG of 1, 2, 4 or 8 bits written to `path` a row at a time, so that a
// picture of any size takes two rows of memory to make: `row(y, samples)`
// sets the row's `width` samples, each below 2^bit_depth. False when the file
// could not be written.
inline bool WriteGreyPngRows(const std::string& path, int width, int height, int bit_depth,
                             const std::function<void(int, std::uint8_t*)>& row) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  std::vector<std::uint8_t> samples(static_cast<std::size_t>(width), 0);
  std::vector<std::uint8_t> packed(static_cast<std::size_t>(width), 0);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_writer_detail::Fail,
                                            png_writer_detail::Quiet);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool ok = info != nullptr && png_writer_detail::WriteRows(png, info, file, width, height, bit_depth, row,
                                                            samples.data(), packed.data());
  png_destroy_write_struct(&png, &info);
  ok = std::fclose(file) == 0 && ok;
  return ok;
}

// Offset of the length field of the first chunk of `type` ("IHDR", "IDAT"...),
// or 0 when there is none.
inline std::size_t PngChunkOffset(const std::vector<std::uint8_t>& file, std::string_view type) {
  std::size_t at = 8;
  while (at + 8 <= file.size()) {
    const std::size_t length = (std::size_t{file[at]} << 24) | (std::size_t{file[at + 1]} << 16) |
                               (std::size_t{file[at + 2]} << 8) | file[at + 3];
    if (std::memcmp(file.data() + at + 4, type.data(), 4) == 0) return at;
    at += 12 + length;
  }
  return 0;
}

// Recomputes the CRC of the chunk whose length field is at `offset`.
inline void FixPngChunkCrc(std::vector<std::uint8_t>& file, std::size_t offset) {
  const std::size_t length = (std::size_t{file[offset]} << 24) | (std::size_t{file[offset + 1]} << 16) |
                             (std::size_t{file[offset + 2]} << 8) | file[offset + 3];
  const auto crc = crc32(0, file.data() + offset + 4, static_cast<uInt>(length + 4));
  for (int i = 0; i < 4; ++i) file[offset + 8 + length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
}

// Rewrites the width and height in the IHDR chunk, with a correct CRC, so a
// small file can declare a large picture.
inline void SetPngHeaderSize(std::vector<std::uint8_t>& file, std::uint32_t width, std::uint32_t height) {
  const std::size_t ihdr = PngChunkOffset(file, "IHDR");
  for (int i = 0; i < 4; ++i) {
    file[ihdr + 8 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
    file[ihdr + 12 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
  }
  FixPngChunkCrc(file, ihdr);
}

}  // namespace pagebits::testing
