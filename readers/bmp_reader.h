// Our reader of Windows BMP files; every BMP becomes a 24-bit picture (as
// rows, or whole through ReadWholePicture).
#pragma once

#include <cstdint>
#include <cstdio>

#include "picture/picture.h"
#include "picture/row_sink.h"
#include "readers/rows_reader.h"

namespace pagebits::readers {

// Hands the rows of the BMP in `file`, a file of `length` bytes (any
// position; it is read from its start), to `sink` as the file gives them:
// 24 bits, bottom-up unless the file is top-down. Only the headers, the
// colour table and a window of the pixel data are held, never the picture.
RowsRead ReadBmpRows(std::FILE* file, std::uint64_t length, picture::RowSink& sink);

}  // namespace pagebits::readers
