// Writes GIF test files with giflib's own encoder into memory: a screen with
// an optional global table, then frames with optional local tables, graphics
// control extensions (disposal, delay, transparent index) and interlacing.
// Also where each frame starts and ends in the file, for cut and patched files.
//
//   GifAnimation gif{3, 2, {{255, 0, 0}, {0, 0, 255}}};
//   gif.frames.push_back(GifFrame::Filled(0, 0, 3, 2, 1));
//   WrittenGif file = WriteGif(gif);
#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <vector>

namespace pagebits::testing {

struct GifFrame {
  int left = 0;
  int top = 0;
  int width = 1;
  int height = 1;
  bool interlaced = false;
  std::vector<GifColorType> local_table;  // empty: none; padded with black to a power of two
  std::vector<std::uint8_t> indices;      // width * height, rows from the top
  bool control = false;                   // writes a graphics control extension before the image
  int disposal = 0;
  int delay_cs = 0;
  int transparent = -1;

  static GifFrame Filled(int left, int top, int width, int height, std::uint8_t index) {
    GifFrame frame;
    frame.left = left;
    frame.top = top;
    frame.width = width;
    frame.height = height;
    frame.indices.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), index);
    return frame;
  }
  GifFrame& Control(int disposal_method, int delay, int transparent_index = -1) {
    control = true;
    disposal = disposal_method;
    delay_cs = delay;
    transparent = transparent_index;
    return *this;
  }
};

struct GifAnimation {
  int width = 1;
  int height = 1;
  std::vector<GifColorType> global_table;  // empty: none; padded as a local table
  std::vector<GifFrame> frames;
  bool gif89 = true;  // "GIF89a", else "GIF87a"
};

struct WrittenGif {
  std::vector<std::uint8_t> bytes;        // empty when giflib refused the animation
  std::vector<std::size_t> frame_starts;  // offset of each frame's first byte (its control extension or image)
  std::vector<std::size_t> descriptors;   // offset of each image descriptor's introducer (0x2C)
  std::vector<std::size_t> frame_ends;    // offset just past each image's data
};

// The order in which an interlaced image stores its rows: every eighth row
// from 0, every eighth from 4, every fourth from 2, every second from 1.
inline std::vector<int> InterlacedRowOrder(int height) {
  std::vector<int> order;
  for (int y = 0; y < height; ++y)
    if (y % 8 == 0) order.push_back(y);
  for (int y = 0; y < height; ++y)
    if (y % 8 == 4) order.push_back(y);
  for (int y = 0; y < height; ++y)
    if (y % 4 == 2) order.push_back(y);
  for (int y = 0; y < height; ++y)
    if (y % 2 == 1) order.push_back(y);
  return order;
}

namespace gif_writer_detail {

inline int Append(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

// A colour map of the table padded to a power of two (2..256), or nullptr for none.
inline ColorMapObject* MakeMap(std::vector<GifColorType> table) {
  if (table.empty()) return nullptr;
  std::size_t size = 2;
  while (size < table.size()) size *= 2;
  table.resize(size, GifColorType{0, 0, 0});
  return GifMakeMapObject(static_cast<int>(size), table.data());
}

inline bool WriteFrame(GifFileType* gif, const GifFrame& frame, WrittenGif& out) {
  out.frame_starts.push_back(out.bytes.size());
  if (frame.control) {
    GraphicsControlBlock block{frame.disposal, false, frame.delay_cs, frame.transparent};
    GifByteType extension[4];
    const auto length = EGifGCBToExtension(&block, extension);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_ERROR) return false;
  }
  out.descriptors.push_back(out.bytes.size());
  ColorMapObject* map = MakeMap(frame.local_table);
  const bool described =
      EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlaced, map) == GIF_OK;
  GifFreeMapObject(map);
  if (!described) return false;
  std::vector<int> rows;
  if (frame.interlaced) {
    rows = InterlacedRowOrder(frame.height);
  } else {
    for (int y = 0; y < frame.height; ++y) rows.push_back(y);
  }
  std::vector<GifPixelType> line(static_cast<std::size_t>(frame.width));
  for (int y : rows) {
    for (int x = 0; x < frame.width; ++x)
      line[static_cast<std::size_t>(x)] = frame.indices[static_cast<std::size_t>(y) * frame.width + x];
    if (EGifPutLine(gif, line.data(), frame.width) == GIF_ERROR) return false;
  }
  out.frame_ends.push_back(out.bytes.size());
  // giflib 5.2 drops (and leaks) a frame's local table when the next frame
  // has none; the table is no longer needed once the rows are written.
  GifFreeMapObject(gif->Image.ColorMap);
  gif->Image.ColorMap = nullptr;
  return true;
}

}  // namespace gif_writer_detail

inline WrittenGif WriteGif(const GifAnimation& animation) {
  WrittenGif out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out.bytes, gif_writer_detail::Append, &error);
  if (gif == nullptr) return {};
  EGifSetGifVersion(gif, animation.gif89);
  ColorMapObject* global = gif_writer_detail::MakeMap(animation.global_table);
  bool ok = EGifPutScreenDesc(gif, animation.width, animation.height, 8, 0, global) == GIF_OK;
  GifFreeMapObject(global);
  for (const GifFrame& frame : animation.frames) ok = ok && gif_writer_detail::WriteFrame(gif, frame, out);
  ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
  if (!ok) return {};
  return out;
}

}  // namespace pagebits::testing
