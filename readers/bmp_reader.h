// Our reader of Windows BMP files; every BMP becomes a 24-bit picture.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>

#include "picture/picture.h"
#include "picture/row_sink.h"
#include "readers/rows_reader.h"

namespace pagebits::readers {

// Hands the rows of the BMP in `file`, a file of `length` bytes (any
// position; it is read from its start), to `sink` as the file gives them:
// 24 bits, bottom-up unless the file is top-down. Only the headers, the
// colour table and a window of the pixel data are held, never the picture.
RowsRead ReadBmpRows(std::FILE* file, std::uint64_t length, picture::RowSink& sink, int& source_depth);

// Reads the BMP held in `file` (any position; it is read from its start).
// nullptr when it is no BMP this reader takes; `source_depth` is the file's
// bits per pixel on success.
std::unique_ptr<picture::Picture> ReadBmpFile(std::FILE* file, int& source_depth);
// The same for a file whose length (in bytes) the caller has taken.
std::unique_ptr<picture::Picture> ReadBmpFileOfLength(std::FILE* file, std::uint64_t length, int& source_depth);

// The same for a BMP held in memory.
std::unique_ptr<picture::Picture> ReadBmp(std::span<const std::uint8_t> bytes, int& source_depth);

}  // namespace pagebits::readers
