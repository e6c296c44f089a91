// Readers that take a file themselves and hand its picture's rows to a sink
// (Begin to End), and the whole picture made of such a reader.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>

#include "picture/picture.h"
#include "picture/row_sink.h"

namespace pagebits::readers {

// What such a reader made of a file.
enum class RowsRead {
  kNotTaken,  // no file the reader takes: the sink was never begun
  kRefused,   // the sink refused the picture at Begin (its refusal says why)
  kCutShort,  // begun, but the file could not be read as far as its length promised
  kRead,      // every row the file holds handed over, then End
};

// Reads the file of `length` bytes (any position; read from its start) into
// `sink`; `source_depth` is the file's bits per pixel when the rows were read.
using RowsReader = RowsRead (*)(std::FILE* file, std::uint64_t length, picture::RowSink& sink, int& source_depth);

// The whole picture `read` makes of `file` (its length taken here unless
// given), or nullptr; `source_depth` is set only with a picture.
std::unique_ptr<picture::Picture> ReadWholePicture(RowsReader read, std::FILE* file,
                                                   std::optional<std::uint64_t> length, int& source_depth);
// The same for a file held in memory.
std::unique_ptr<picture::Picture> ReadWholePicture(RowsReader read, std::span<const std::uint8_t> bytes,
                                                   int& source_depth);

}  // namespace pagebits::readers
