// The record every picture decoder fills, and the one state shared by a load.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "imaging/picture.h"

namespace pagebits::imaging {

// What a decoder's Check keeps for its Decode and Release.
struct DecoderData {
  virtual ~DecoderData() = default;
};

struct PictureDecoder;

struct DecodeState {
  const PictureDecoder* chosen = nullptr;
  std::string path;
  std::FILE* file = nullptr;  // opened "rb", at its start before each Check
  int width = 0;
  int height = 0;
  int depth = 0;         // 24 or 32: what Decode will write
  int source_depth = 0;  // the file's own bits per pixel, as the decoder reports it
  std::unique_ptr<DecoderData> data;
};

// Three operations, tried in registration order; the first Check that accepts decodes.
struct PictureDecoder {
  const char* name;
  // Non-zero to accept the file (width, height, depth and source depth set), 0 to reject.
  // A rejecting Check has freed everything it took.
  int (*Check)(DecodeState& state);
  // Writes picture row y (0 = top) at the memory row a bottom-up picture of
  // `pitch` keeps it, bytes blue, green, red (, alpha). 0 when a library error
  // stopped the decoding, else 1; what was written stays either way.
  int (*Decode)(DecodeState& state, std::uint8_t* pixels, int pitch);
  // Frees what Check kept.
  void (*Release)(DecodeState& state);
};

// Where row y of a bottom-up picture of `height` rows lies in its memory.
inline std::uint8_t* DecodeRow(std::uint8_t* pixels, int pitch, int height, int y) {
  return pixels + BottomUpRowOffset(height, pitch, y);
}

}  // namespace pagebits::imaging
