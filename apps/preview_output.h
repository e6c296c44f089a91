// The two views of the black-and-white preview that pagebits can give besides
// the C source: a PNG file and text for the terminal.
#pragma once

#include <string>

#include "imaging/image_store.h"

namespace pagebits::apps {

// Writes slot 2 as an 8-bit grey PNG; false (with errno-style reason in
// `error`) when the file cannot be written or there is no preview.
bool WritePreviewPng(imaging::ImageStore& store, const std::string& path, std::string& error);

// Slot 2 as text, two pixel rows per line: a full block where both pixels are
// lit (white), an upper or lower half block where one is, a space where none is.
std::string PreviewAscii(imaging::ImageStore& store);

}  // namespace pagebits::apps
