// Writes TIFF test pictures with libtiff's own writer (little-endian classic
// TIFF), and edits of a tag value in the first directory for files that
// libtiff will not write itself (an old-style compression code, a size the
// data cannot back).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <tiffio.h>

namespace pagebits::testing {

struct TiffWriteImage {
  int width = 4;
  int height = 4;
  std::uint16_t samples_per_pixel = 3;
  std::uint16_t bits_per_sample = 8;
  std::uint16_t photometric = PHOTOMETRIC_RGB;
  std::uint16_t compression = COMPRESSION_NONE;
  std::uint16_t orientation = ORIENTATION_TOPLEFT;  // 0: no orientation tag
  std::uint32_t rows_per_strip = 0;        // 0: libtiff's default
  int tile_size = 0;                       // tiles of this size (a multiple of 16) instead of strips
  std::vector<std::uint16_t> extra_samples;  // e.g. EXTRASAMPLE_UNASSALPHA
  std::vector<std::uint16_t> colormap;       // palette: all reds, then all greens, then all blues
  std::vector<std::uint8_t> rows;            // stored rows in file order, each packed to whole bytes
};

// Bytes of one stored row of `image`.
inline std::size_t TiffRowBytes(const TiffWriteImage& image) {
  return (static_cast<std::size_t>(image.width) * image.samples_per_pixel * image.bits_per_sample + 7) / 8;
}

// Stored rows made from `sample`(x, y, s) for stored row y: samples of 1, 2, 4
// or 8 bits packed from the high bit, 16-bit samples in the host's byte order
// (which libtiff expects).
inline std::vector<std::uint8_t> PackTiffRows(const TiffWriteImage& image,
                                              const std::function<unsigned(int x, int y, int s)>& sample) {
  const std::size_t row_bytes = TiffRowBytes(image);
  std::vector<std::uint8_t> rows(row_bytes * static_cast<std::size_t>(image.height), 0);
  const int spp = image.samples_per_pixel;
  const int bps = image.bits_per_sample;
  for (int y = 0; y < image.height; ++y) {
    std::uint8_t* row = rows.data() + row_bytes * static_cast<std::size_t>(y);
    for (int x = 0; x < image.width; ++x) {
      for (int s = 0; s < spp; ++s) {
        const unsigned value = sample(x, y, s);
        const std::size_t index = static_cast<std::size_t>(x) * spp + s;
        if (bps == 16) {
          const auto v16 = static_cast<std::uint16_t>(value);
          std::memcpy(row + 2 * index, &v16, 2);
        } else if (bps == 8) {
          row[index] = static_cast<std::uint8_t>(value);
        } else {
          const std::size_t bit = index * bps;
          const int shift = 8 - bps - static_cast<int>(bit % 8);
          row[bit / 8] = static_cast<std::uint8_t>(row[bit / 8] | ((value & ((1u << bps) - 1)) << shift));
        }
      }
    }
  }
  return rows;
}

namespace tiff_writer_detail {
inline bool WriteTiles(TIFF* tiff, const TiffWriteImage& image) {
  const std::size_t pixel_bytes = static_cast<std::size_t>(image.samples_per_pixel) * image.bits_per_sample / 8;
  const auto tile = static_cast<std::size_t>(image.tile_size);
  std::vector<std::uint8_t> buffer(tile * tile * pixel_bytes);
  const std::size_t row_bytes = TiffRowBytes(image);
  for (int ty = 0; ty < image.height; ty += image.tile_size) {
    for (int tx = 0; tx < image.width; tx += image.tile_size) {
      std::fill(buffer.begin(), buffer.end(), 0);
      for (int y = 0; y < image.tile_size && ty + y < image.height; ++y) {
        const int columns = std::min(image.tile_size, image.width - tx);
        std::memcpy(buffer.data() + static_cast<std::size_t>(y) * tile * pixel_bytes,
                    image.rows.data() + static_cast<std::size_t>(ty + y) * row_bytes +
                        static_cast<std::size_t>(tx) * pixel_bytes,
                    static_cast<std::size_t>(columns) * pixel_bytes);
      }
      if (TIFFWriteTile(tiff, buffer.data(), static_cast<std::uint32_t>(tx), static_cast<std::uint32_t>(ty), 0, 0) <
          0)
        return false;
    }
  }
  return true;
}
}  // namespace tiff_writer_detail

// Writes every image as one directory of a new file at `path`, in order.
inline bool WriteTiff(const std::string& path, const std::vector<TiffWriteImage>& images) {
  TIFF* tiff = TIFFOpen(path.c_str(), "wl");
  if (tiff == nullptr) return false;
  bool ok = true;
  for (const TiffWriteImage& image : images) {
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(image.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(image.height));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, image.samples_per_pixel);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, image.bits_per_sample);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, image.photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    if (image.orientation != 0) TIFFSetField(tiff, TIFFTAG_ORIENTATION, image.orientation);
    ok = ok && TIFFSetField(tiff, TIFFTAG_COMPRESSION, image.compression) == 1;
    if (!image.extra_samples.empty())
      TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, static_cast<std::uint16_t>(image.extra_samples.size()),
                   image.extra_samples.data());
    if (!image.colormap.empty()) {
      const std::size_t n = image.colormap.size() / 3;
      TIFFSetField(tiff, TIFFTAG_COLORMAP, image.colormap.data(), image.colormap.data() + n,
                   image.colormap.data() + 2 * n);
    }
    if (image.tile_size > 0) {
      TIFFSetField(tiff, TIFFTAG_TILEWIDTH, static_cast<std::uint32_t>(image.tile_size));
      TIFFSetField(tiff, TIFFTAG_TILELENGTH, static_cast<std::uint32_t>(image.tile_size));
      ok = ok && tiff_writer_detail::WriteTiles(tiff, image);
    } else {
      TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP,
                   image.rows_per_strip != 0 ? image.rows_per_strip : TIFFDefaultStripSize(tiff, 0));
      std::vector<std::uint8_t> row(TiffRowBytes(image));
      for (int y = 0; ok && y < image.height; ++y) {
        std::memcpy(row.data(), image.rows.data() + row.size() * static_cast<std::size_t>(y), row.size());
        ok = TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0) == 1;
      }
    }
    ok = ok && TIFFWriteDirectory(tiff) == 1;
  }
  TIFFClose(tiff);
  return ok;
}

// Sets the value of a one-value SHORT or LONG field of the first directory of
// a little-endian TIFF held in `bytes`. False when the field is not there.
inline bool PatchTiffTag(std::vector<std::uint8_t>& bytes, std::uint16_t tag, std::uint32_t value) {
  auto u16 = [&](std::size_t at) { return static_cast<unsigned>(bytes[at] | (bytes[at + 1] << 8)); };
  auto u32 = [&](std::size_t at) { return u16(at) | (u16(at + 2) << 16); };
  if (bytes.size() < 8 || bytes[0] != 'I' || bytes[1] != 'I') return false;
  const std::size_t ifd = u32(4);
  if (ifd + 2 > bytes.size()) return false;
  const unsigned count = u16(ifd);
  for (unsigned i = 0; i < count; ++i) {
    const std::size_t entry = ifd + 2 + 12 * static_cast<std::size_t>(i);
    if (entry + 12 > bytes.size()) return false;
    if (u16(entry) != tag || u32(entry + 4) != 1) continue;
    const unsigned type = u16(entry + 2);
    if (type != TIFF_SHORT && type != TIFF_LONG) return false;
    if (type == TIFF_SHORT && value > 0xFFFF) {
      // Widen the field to LONG; the value still fits in the entry.
      bytes[entry + 2] = TIFF_LONG;
      bytes[entry + 3] = 0;
    }
    const int width = bytes[entry + 2] == TIFF_SHORT ? 2 : 4;
    for (int b = 0; b < width; ++b) bytes[entry + 8 + b] = static_cast<std::uint8_t>(value >> (8 * b));
    return true;
  }
  return false;
}

}  // namespace pagebits::testing
