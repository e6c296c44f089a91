// Our reader of Windows icon files: the largest image of the file becomes a
// 32-bit picture (colour from the icon image, alpha from its alpha channel or
// its AND mask; PNG-compressed images through the PNG decoder).
#pragma once

#include <cstdint>
#include <cstdio>

#include "picture/picture.h"
#include "picture/row_sink.h"
#include "readers/rows_reader.h"

namespace pagebits::readers {

// Hands the rows of the chosen image of the icon file in `file`, a file of
// `length` bytes (any position; it is read from its start), to `sink`: 32
// bits, bottom-up for a bitmap image, top-down for a PNG one. Of a bitmap
// image only its colour table and windows of its rows and mask are held; of
// a PNG image its bytes, never its picture.
RowsRead ReadIconRows(std::FILE* file, std::uint64_t length, picture::RowSink& sink);

}  // namespace pagebits::readers
