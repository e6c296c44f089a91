#include "apps/preview_output.h"

#include <png.h>

#include <cerrno>
#include <cstdint>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "imaging/file_system.h"

namespace pagebits::apps {

namespace {

struct PngWriteError {
  std::jmp_buf jump;
  char message[128] = {};
};

void OnPngError(png_structp png, png_const_charp message) {
  auto* error = static_cast<PngWriteError*>(png_get_error_ptr(png));
  std::snprintf(error->message, sizeof error->message, "%s", message);
  std::longjmp(error->jump, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

bool IsGrey(std::uint32_t rgb) { return (rgb >> 16 & 0xFF) == (rgb & 0xFF) && (rgb >> 8 & 0xFF) == (rgb & 0xFF); }

// Rows of the frames one below the other, top row first: `channels` (1 grey,
// 3 RGB) samples a pixel in the colour of its bit.
std::vector<std::vector<png_byte>> PreviewRows(std::span<const core::Bitmap> frames, const core::PanelColours& colours,
                                               int channels) {
  std::vector<std::vector<png_byte>> rows;
  for (const core::Bitmap& bitmap : frames) {
    for (int y = 0; y < bitmap.height(); ++y) {
      std::vector<png_byte> row;
      row.reserve(static_cast<std::size_t>(bitmap.width() * channels));
      for (int x = 0; x < bitmap.width(); ++x) {
        const std::uint32_t rgb = bitmap.Lit(x, y) ? colours.one : colours.zero;
        for (int c = channels - 1; c >= 0; --c) row.push_back(static_cast<png_byte>(rgb >> (8 * c) & 0xFF));
      }
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

// The libpng calls under one jump point; nothing here needs destruction, so
// an error may leave the function by its jump. False when libpng failed.
bool WriteRows(png_structp png, png_infop info, std::FILE* file, png_uint_32 width, png_uint_32 height,
               int colour_type, png_bytepp rows, std::jmp_buf& jump) {
  if (setjmp(jump) != 0) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, colour_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool WritePreviewPng(std::span<const core::Bitmap> frames, const core::PanelColours& colours, const std::string& path,
                     std::string& error) {
  const bool grey = IsGrey(colours.one) && IsGrey(colours.zero);
  auto rows = PreviewRows(frames, colours, grey ? 1 : 3);
  if (rows.empty()) {
    error = "there is no preview";
    return false;
  }
  std::FILE* file = imaging::OpenFileStream(path, "wb");
  if (file == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  PngWriteError png_error;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &png_error, OnPngError, OnPngWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    error = "out of memory";
    return false;
  }
  std::vector<png_bytep> pointers;
  for (auto& row : rows) pointers.push_back(row.data());
  bool written = WriteRows(png, info, file, static_cast<png_uint_32>(frames.front().width()),
                           static_cast<png_uint_32>(rows.size()), grey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB,
                           pointers.data(), png_error.jump);
  if (!written) error = png_error.message;
  png_destroy_write_struct(&png, &info);
  const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
  const int flush_errno = errno;
  const bool closed = std::fclose(file) == 0;
  if (written && !(flushed && closed)) {
    error = std::strerror(flushed ? errno : flush_errno);
    written = false;
  }
  return written;
}

std::string PreviewAscii(std::span<const core::Bitmap> frames) {
  std::string text;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const core::Bitmap& bitmap = frames[i];
    if (i != 0) text += '\n';
    for (int y = 0; y < bitmap.height(); y += 2) {
      for (int x = 0; x < bitmap.width(); ++x) {
        const bool top = bitmap.Lit(x, y);
        const bool bottom = y + 1 < bitmap.height() && bitmap.Lit(x, y + 1);
        text += top && bottom ? "\u2588" : top ? "\u2580" : bottom ? "\u2584" : " ";
      }
      text += '\n';
    }
  }
  return text;
}

}  // namespace pagebits::apps
