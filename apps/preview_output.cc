#include "apps/preview_output.h"

#include <png.h>

#include <cstdint>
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

bool IsGrey(std::uint32_t rgb) { return (rgb >> 16 & 0xFF) == (rgb & 0xFF) && (rgb >> 8 & 0xFF) == (rgb & 0xFF); }

// Rows of the frames one below the other, top row first: `channels` (1 grey,
// 3 RGB) samples a pixel in the colour of its bit.
std::vector<std::vector<png_byte>> PreviewRows(std::span<const picture::Bitmap> frames,
                                               const output::PanelColours& colours, int channels) {
  std::vector<std::vector<png_byte>> rows;
  for (const picture::Bitmap& bitmap : frames) {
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

// libpng's output: appended to the std::string behind the io pointer.
void AppendPngBytes(png_structp png, png_bytep data, png_size_t size) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

void FlushNothing(png_structp) {}

// The libpng calls under one jump point; nothing here needs destruction, so
// an error may leave the function by its jump. False when libpng failed.
bool WriteRows(png_structp png, png_infop info, std::string* bytes, png_uint_32 width, png_uint_32 height,
               int colour_type, png_bytepp rows, std::jmp_buf& jump) {
  if (setjmp(jump) != 0) return false;
  png_set_write_fn(png, bytes, AppendPngBytes, FlushNothing);
  png_set_IHDR(png, info, width, height, 8, colour_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

std::optional<std::string> PreviewPng(std::span<const picture::Bitmap> frames, const output::PanelColours& colours,
                                      std::string& error) {
  const bool grey = IsGrey(colours.one) && IsGrey(colours.zero);
  auto rows = PreviewRows(frames, colours, grey ? 1 : 3);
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
  const bool written = WriteRows(png, info, &bytes, static_cast<png_uint_32>(frames.front().width()),
                                 static_cast<png_uint_32>(rows.size()), grey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB,
                                 pointers.data(), png_error.jump);
  png_destroy_write_struct(&png, &info);
  if (!written) {
    error = png_error.message;
    return std::nullopt;
  }
  return bytes;
}

std::string PreviewAscii(std::span<const picture::Bitmap> frames) {
  std::string text;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const picture::Bitmap& bitmap = frames[i];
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
