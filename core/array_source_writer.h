// Writes the preview (slot 2) as graphics.c: a PROGMEM array `logo` of page
// bytes, sixteen entries to a line, each line closed by a byte-count comment.
// The text comes from the c encoder with its default options.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/bitmap.h"
#include "core/edition_profile.h"
#include "core/output_file.h"
#include "imaging/image_store.h"

namespace pagebits::core {

// What a save came to. Nothing is reported as written that was not.
struct WriteResult {
  enum class Status { kWritten, kNoPicture, kFailed };
  Status status = Status::kWritten;
  std::string failed_path;  // with kFailed: the first file or folder that could not be written
  int error = 0;            // with kFailed: the system's error number, when one is known

  bool ok() const { return status == Status::kWritten; }
};

// The page byte at index i: column i % DisplayWidth of page i / DisplayWidth,
// bit k set when row 8p + k is lit. Needs an active pixel target.
int PageByteAt(const imaging::ImageStore& store, const EditionProfile& profile, int index);

// The preview as a DisplayWidth x DisplayHeight bitmap, a pixel lit where
// slot 2 is not black; nothing when slot 2 allows no pixel access.
std::optional<Bitmap> PreviewBitmap(imaging::ImageStore& store, const EditionProfile& profile);

// The editions' graphics.c text for a bitmap.
std::string ArraySourceText(const Bitmap& bitmap);

// Creates `path` and writes `text` into it; kFailed names `path` when any byte did not reach it.
WriteResult WriteTextFile(std::string_view text, std::string_view path);

// Writes the whole file text to `out`; false when slot 2 allows no pixel
// access (nothing is written then) or a write failed.
bool WriteArraySourceTo(OutputFile& out, imaging::ImageStore& store, const EditionProfile& profile);

// Creates `path` and writes the array source into it. With no preview to
// write the file is not touched (kNoPicture).
WriteResult WriteArraySource(imaging::ImageStore& store, const EditionProfile& profile, std::string_view path);

}  // namespace pagebits::core
