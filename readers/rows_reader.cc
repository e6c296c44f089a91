#include "readers/rows_reader.h"

#include "platform/file_bytes.h"
#include "platform/file_system.h"

namespace pagebits::imaging {

std::unique_ptr<Picture> ReadWholePicture(RowsReader read, std::FILE* file, std::optional<std::uint64_t> length,
                                          int& source_depth) {
  if (file == nullptr) return nullptr;
  if (!length) length = FileLength(file);
  if (!length) return nullptr;
  PictureRows rows;
  int depth = 0;
  if (read(file, *length, rows, depth) != RowsRead::kRead) return nullptr;
  source_depth = depth;
  return rows.Take();
}

std::unique_ptr<Picture> ReadWholePicture(RowsReader read, std::span<const std::uint8_t> bytes, int& source_depth) {
  std::FILE* file = OpenMemoryStream(bytes);
  if (file == nullptr) return nullptr;
  auto picture = ReadWholePicture(read, file, bytes.size(), source_depth);
  std::fclose(file);
  return picture;
}

}  // namespace pagebits::imaging
