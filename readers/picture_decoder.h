// The record every picture decoder fills, and the one state shared by a load.
#pragma once

#include <cstdint>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "picture/load_status.h"

#include "picture/picture.h"
#include "picture/row_sink.h"

namespace pagebits::readers {

// What a decoder's Check keeps for its Decode and Release.
struct DecoderData {
  virtual ~DecoderData() = default;
};

struct PictureDecoder;

// The most warnings one load keeps: a hostile file can make a library warn
// without end, and the first few say what there is to know.
inline constexpr std::size_t kMaxLoadWarnings = 8;

// Adds `text` to `warnings` unless it is empty, already there, or the list is
// full. False when the list is full, so a caller can stop making texts.
inline bool AddWarning(std::vector<std::string>& warnings, std::string text) {
  if (warnings.size() >= kMaxLoadWarnings) return false;
  if (text.empty()) return true;
  for (const std::string& kept : warnings) {
    if (kept == text) return true;
  }
  warnings.push_back(std::move(text));
  return true;
}

inline bool WarningsFull(const std::vector<std::string>& warnings) { return warnings.size() >= kMaxLoadWarnings; }

struct DecodeState {
  const PictureDecoder* chosen = nullptr;
  std::string path;
  std::FILE* file = nullptr;  // opened "rb", at its start before each Check
  int width = 0;
  int height = 0;
  int depth = 0;         // 24 or 32: what Decode will write; 8 for grey rows (see grey_rows)
  // Check found every pixel grey: DecodeRows may then hand over one byte a
  // pixel. DecodeAcceptedRows asks the sink, and sets depth to 8 before
  // Begin when it takes them.
  bool grey_rows = false;
  picture::RowOrder row_order = picture::RowOrder::kTopDown;  // the order DecodeRows hands the rows over in
  int source_depth = 0;  // the file's own bits per pixel, as the decoder reports it
  std::uint64_t file_length = 0;  // taken once, when the file was opened; 0 when not taken
  // The memory the load may take, held against each library with its own
  // controls and against what a decoder allocates; 0 for no budget.
  std::uint64_t memory_budget = 0;
  std::unique_ptr<DecoderData> data;

  // A Check that knows the file for one of its own but refuses it, and a
  // Decode that stops early, say why here; a Check that rejects a file of
  // another format leaves both alone.
  picture::LoadProblem problem = picture::LoadProblem::kNone;
  std::string problem_detail;
  std::vector<std::string> warnings;  // what the decoding survived, in the order met
  int orientation = 0;                // the file's EXIF or TIFF orientation tag (1..8), 0 when it has none

  void Refuse(picture::LoadProblem why, std::string detail) {
    problem = why;
    problem_detail = std::move(detail);
  }
  void Refuse(const picture::LoadStatus& why) { Refuse(why.problem, why.detail); }
  // The problem as the load's failure.
  picture::LoadStatus Failure() const { return picture::LoadStatus::Failure(problem, problem_detail); }
  void Warn(std::string what) { AddWarning(warnings, std::move(what)); }
  // Every text a decoder's library left in `texts`, in their order.
  void WarnAll(std::vector<std::string>& texts) {
    for (std::string& text : texts) Warn(std::move(text));
    texts.clear();
  }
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
  // The same decoding with each row handed to `sink` as it is made, in the
  // state's row order, after the caller's sink.Begin; the result as Decode's.
  // A problem it sets in the state (a budget it cannot keep) fails the load.
  // Left out by a decoder that only fills whole pictures.
  int (*DecodeRows)(DecodeState& state, picture::RowSink& sink) = nullptr;
};

// A Decode made of a decoder's DecodeRows: its rows written into the
// caller's picture memory. `kNoPixels` is the result without memory.
template <int (*kDecodeRows)(DecodeState&, picture::RowSink&), int kNoPixels>
int DecodeIntoMemory(DecodeState& state, std::uint8_t* pixels, int pitch) {
  if (pixels == nullptr) return kNoPixels;
  picture::MemoryRows rows(pixels, pitch, state.height);
  return kDecodeRows(state, rows);
}

// Where row y of a bottom-up picture of `height` rows lies in its memory.
inline std::uint8_t* DecodeRow(std::uint8_t* pixels, int pitch, int height, int y) {
  return pixels + picture::BottomUpRowOffset(height, pitch, y);
}

}  // namespace pagebits::readers
