// Writes the preview (slot 2) as graphics.c: a PROGMEM array `logo` of page
// bytes, sixteen entries to a line, each line closed by a byte-count comment.
// The text comes from the c encoder with its default options.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/bitmap.h"
#include "core/edition_profile.h"
#include "core/file_set_writer.h"
#include "core/output_file.h"
#include "imaging/image_store.h"

namespace pagebits::core {

// The page byte at index i: column i % DisplayWidth of page i / DisplayWidth,
// bit k set when row 8p + k is lit. Needs an active pixel target.
int PageByteAt(const imaging::ImageStore& store, const EditionProfile& profile, int index);

// The preview as a DisplayWidth x DisplayHeight bitmap, a pixel lit where
// slot 2 is not black; nothing when slot 2 allows no pixel access.
std::optional<Bitmap> PreviewBitmap(imaging::ImageStore& store, const EditionProfile& profile);

// The editions' graphics.c text for a bitmap.
std::string ArraySourceText(const Bitmap& bitmap);

// Writes `text` as the file `path` through WriteFileSet, so that a failure
// leaves the old file as it was; kFailed names `path` when any byte did not reach it.
WriteResult WriteTextFile(std::string_view text, std::string_view path, OutputDisk& disk = SystemDisk());

// Writes the whole file text to `out`; false when slot 2 allows no pixel
// access (nothing is written then) or a write failed.
bool WriteArraySourceTo(OutputFile& out, imaging::ImageStore& store, const EditionProfile& profile);

// Creates `path` and writes the array source into it. With no preview to
// write the file is not touched (kNoPicture).
WriteResult WriteArraySource(imaging::ImageStore& store, const EditionProfile& profile, std::string_view path);

}  // namespace pagebits::core
