#include "apps/preview_output.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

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

// Grey rows of the frames one below the other, top row first.
std::vector<std::vector<png_byte>> PreviewRows(std::span<const core::Bitmap> frames) {
  std::vector<std::vector<png_byte>> rows;
  for (const core::Bitmap& bitmap : frames) {
    for (int y = 0; y < bitmap.height(); ++y) {
      std::vector<png_byte> row(static_cast<std::size_t>(bitmap.width()));
      for (int x = 0; x < bitmap.width(); ++x) row[static_cast<std::size_t>(x)] = bitmap.Lit(x, y) ? 255 : 0;
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

// libpng's output: appended to the std::string behind the io pointer.
void AppendPngBytes(png_structp png, png_bytep data, png_size_t size) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

void FlushNothing(png_structp) {}

// The libpng calls under one jump point; nothing here needs destruction, so
// an error may leave the function by its jump. False when libpng failed.
bool WriteRows(png_structp png, png_infop info, std::string* bytes, png_uint_32 width, png_uint_32 height,
               png_bytepp rows, std::jmp_buf& jump) {
  if (setjmp(jump) != 0) return false;
  png_set_write_fn(png, bytes, AppendPngBytes, FlushNothing);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

std::optional<std::string> PreviewPng(std::span<const core::Bitmap> frames, std::string& error) {
  auto rows = PreviewRows(frames);
  if (rows.empty()) {
    error = "there is no preview";
    return std::nullopt;
  }
  PngWriteError png_error;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &png_error, OnPngError, OnPngWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, &info);
    error = "out of memory";
    return std::nullopt;
  }
  std::vector<png_bytep> pointers;
  for (auto& row : rows) pointers.push_back(row.data());
  std::string bytes;
  const bool written = WriteRows(png, info, &bytes, static_cast<png_uint_32>(rows[0].size()),
                                 static_cast<png_uint_32>(rows.size()), pointers.data(), png_error.jump);
  png_destroy_write_struct(&png, &info);
  if (!written) {
    error = png_error.message;
    return std::nullopt;
  }
  return bytes;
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
