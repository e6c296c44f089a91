// Readers that take a file themselves and hand its picture's rows to a sink
// (Begin to End), and the whole picture made of such a reader.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>

#include "picture/load_status.h"
#include "picture/picture.h"
#include "picture/row_sink.h"

namespace pagebits::readers {

// What such a reader made of a file. The status is ok when every row the
// file holds was handed over and End called; of an unknown format (no
// detail) when the file is none the reader takes, the sink never begun, so
// that the next reader may try; else why the rows stopped: the sink's
// refusal at Begin, or the file damaged (it could not be read as far as its
// length promised).
struct RowsRead {
  picture::LoadStatus status;
  int source_depth = 0;  // the file's bits per pixel, with an ok status

  bool taken() const { return status.problem != picture::LoadProblem::kUnknownFormat; }
  static RowsRead NotTaken() { return {picture::LoadStatus::Failure(picture::LoadProblem::kUnknownFormat)}; }
  static RowsRead Refused(const picture::RowSink& sink) { return {sink.refusal()}; }
  static RowsRead CutShort();
  static RowsRead Read(int source_depth) { return {{}, source_depth}; }
};

// Reads the file of `length` bytes (any position; read from its start) into `sink`.
using RowsReader = RowsRead (*)(std::FILE* file, std::uint64_t length, picture::RowSink& sink);

// A whole picture of such a reader: with an ok status the picture and the
// file's bits per pixel, else no picture and why.
struct PictureRead {
  std::unique_ptr<picture::Picture> picture;
  int source_depth = 0;
  picture::LoadStatus status;
};

// The whole picture `read` makes of `file` (its length taken here unless given).
PictureRead ReadWholePicture(RowsReader read, std::FILE* file, std::optional<std::uint64_t> length);
// The same for a file held in memory.
PictureRead ReadWholePicture(RowsReader read, std::span<const std::uint8_t> bytes);

}  // namespace pagebits::readers
