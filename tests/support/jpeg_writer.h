// Writes JPEG test pictures with libjpeg's own compressor, and a few byte
// edits of JPEG files that tests need (a frame size the data cannot back).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <jpeglib.h>

namespace pagebits::testing {

struct JpegWriteOptions {
  int width = 8;
  int height = 8;
  // Samples handed to libjpeg: JCS_RGB (3 per pixel), JCS_GRAYSCALE (1) or JCS_CMYK (4).
  J_COLOR_SPACE input = JCS_RGB;
  // Colour space stored in the file; JCS_UNKNOWN keeps libjpeg's default for the input.
  J_COLOR_SPACE stored = JCS_UNKNOWN;
  int quality = 90;
  bool progressive = false;
  bool arithmetic = false;
  bool full_chroma = false;  // every component at full resolution (no subsampling)
  int restart_rows = 0;      // a restart marker every this many MCU rows; 0 for none
  int adobe_marker = -1;     // -1 as libjpeg chooses, 0 never, 1 always
  std::vector<jpeg_scan_info> scans;  // a scan script of its own (progressive); empty for libjpeg's
};

// Sample `component` of pixel (x, y), top-left origin.
using JpegSampleFunction = std::function<std::uint8_t(int x, int y, int component)>;

namespace jpeg_writer_detail {
[[noreturn]] inline void Fail(j_common_ptr common) {
  (*common->err->output_message)(common);
  std::abort();
}
}  // namespace jpeg_writer_detail

// An Exif APP1 segment of one orientation tag (`orientation`, 1..8) put
// right after the SOI marker of the JPEG file `jpeg`.
inline void AddExifOrientation(std::vector<std::uint8_t>& jpeg, int orientation) {
  const std::vector<std::uint8_t> tiff = {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0,  // header, IFD0 of one entry
                                          0x12, 0x01, 3, 0, 1, 0, 0, 0,       // orientation, SHORT, count 1
                                          static_cast<std::uint8_t>(orientation), 0, 0, 0, 0, 0, 0, 0};
  std::vector<std::uint8_t> segment = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
  segment.insert(segment.end(), tiff.begin(), tiff.end());
  const std::size_t length = segment.size() - 2;
  segment[2] = static_cast<std::uint8_t>(length >> 8);
  segment[3] = static_cast<std::uint8_t>(length & 255);
  jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
}

inline int JpegInputComponents(J_COLOR_SPACE space) {
  return space == JCS_GRAYSCALE ? 1 : space == JCS_CMYK ? 4 : 3;
}

// The whole JPEG file for `options`, every sample from `sample`.
inline std::vector<std::uint8_t> WriteJpeg(const JpegWriteOptions& options, const JpegSampleFunction& sample) {
  jpeg_compress_struct compressor{};
  jpeg_error_mgr error{};
  compressor.err = jpeg_std_error(&error);
  error.error_exit = jpeg_writer_detail::Fail;
  jpeg_create_compress(&compressor);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&compressor, &buffer, &size);

  const int components = JpegInputComponents(options.input);
  compressor.image_width = static_cast<JDIMENSION>(options.width);
  compressor.image_height = static_cast<JDIMENSION>(options.height);
  compressor.input_components = components;
  compressor.in_color_space = options.input;
  jpeg_set_defaults(&compressor);
  if (options.stored != JCS_UNKNOWN) jpeg_set_colorspace(&compressor, options.stored);
  jpeg_set_quality(&compressor, options.quality, TRUE);
  if (options.full_chroma) {
    for (int c = 0; c < compressor.num_components; ++c) {
      compressor.comp_info[c].h_samp_factor = 1;
      compressor.comp_info[c].v_samp_factor = 1;
    }
  }
  if (options.progressive) jpeg_simple_progression(&compressor);
  if (!options.scans.empty()) {
    compressor.scan_info = options.scans.data();
    compressor.num_scans = static_cast<int>(options.scans.size());
  }
  if (options.arithmetic) compressor.arith_code = TRUE;
  compressor.restart_in_rows = options.restart_rows;
  if (options.adobe_marker >= 0) compressor.write_Adobe_marker = options.adobe_marker != 0 ? TRUE : FALSE;

  jpeg_start_compress(&compressor, TRUE);
  std::vector<JSAMPLE> row(static_cast<std::size_t>(options.width) * static_cast<std::size_t>(components));
  for (int y = 0; y < options.height; ++y) {
    for (int x = 0; x < options.width; ++x)
      for (int c = 0; c < components; ++c)
        row[static_cast<std::size_t>(x * components + c)] = sample(x, y, c);
    JSAMPROW pointer = row.data();
    jpeg_write_scanlines(&compressor, &pointer, 1);
  }
  jpeg_finish_compress(&compressor);
  jpeg_destroy_compress(&compressor);
  std::vector<std::uint8_t> bytes(buffer, buffer + size);
  std::free(buffer);
  return bytes;
}

// Offset of the first marker `code` (the 0xFF byte), or 0 when there is none.
inline std::size_t FindJpegMarker(const std::vector<std::uint8_t>& bytes, std::uint8_t code) {
  for (std::size_t i = 2; i + 1 < bytes.size(); ++i)
    if (bytes[i] == 0xFF && bytes[i + 1] == code) return i;
  return 0;
}

// Rewrites the size in the frame header (SOF0, SOF1, SOF2 or SOF9), as a file
// that claims a picture its data do not hold. False when there is no frame header.
inline bool SetJpegFrameSize(std::vector<std::uint8_t>& bytes, int width, int height) {
  for (int code : {0xC0, 0xC1, 0xC2, 0xC9}) {
    const std::size_t at = FindJpegMarker(bytes, static_cast<std::uint8_t>(code));
    if (at == 0 || at + 9 > bytes.size()) continue;
    bytes[at + 5] = static_cast<std::uint8_t>(height >> 8);
    bytes[at + 6] = static_cast<std::uint8_t>(height);
    bytes[at + 7] = static_cast<std::uint8_t>(width >> 8);
    bytes[at + 8] = static_cast<std::uint8_t>(width);
    return true;
  }
  return false;
}

}  // namespace pagebits::testing
