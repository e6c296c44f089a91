/*
 * Runs a streaming row reader against a sink that gathers its rows into a picture in memory; bytes
 * in memory are wrapped in a stream and take the same path as a file.
 */
#include "readers/rows_reader.h"

#include "platform/file_bytes.h"
#include "platform/file_system.h"

namespace pagebits::readers {

RowsRead RowsRead::CutShort() {
  return {picture::LoadStatus::Failure(picture::LoadProblem::kDamaged,
                                       "the file could not be read to the end of its pixels")};
}

PictureRead ReadWholePicture(RowsReader read, std::FILE* file, std::optional<std::uint64_t> length) {
  PictureRead whole;
  if (file == nullptr) {
    whole.status = picture::LoadStatus::Failure(picture::LoadProblem::kCannotOpen);
    return whole;
  }
  // Only an absent length is measured; a given one, even 0, is passed on as it is.
  if (!length) length = platform::FileLength(file);
  if (!length) {
    whole.status = picture::LoadStatus::Failure(picture::LoadProblem::kCannotOpen, "its length cannot be told");
    return whole;
  }
  picture::PictureRows rows;
  RowsRead got = read(file, *length, rows);
  whole.status = std::move(got.status);
  // Rows gathered before a failure are dropped with `rows`, so a failed read never carries a
  // partial picture.
  if (!whole.status.ok()) return whole;
  whole.picture = rows.Take();
  whole.source_depth = got.source_depth;
  return whole;
}

PictureRead ReadWholePicture(RowsReader read, std::span<const std::uint8_t> bytes) {
  // Empty input opens no stream, which lets the null case below tell kEmpty from kOutOfMemory.
  std::FILE* file = bytes.empty() ? nullptr : platform::OpenMemoryStream(bytes);
  if (file == nullptr) {
    PictureRead whole;
    whole.status = picture::LoadStatus::Failure(bytes.empty() ? picture::LoadProblem::kEmpty
                                                              : picture::LoadProblem::kOutOfMemory);
    return whole;
  }
  PictureRead whole = ReadWholePicture(read, file, bytes.size());
  // The overload above leaves the stream open, whatever its status.
  std::fclose(file);
  return whole;
}

}  // namespace pagebits::readers
