#include "readers/rows_reader.h"

#include "platform/file_bytes.h"
#include "platform/file_system.h"

namespace pagebits::readers {

std::unique_ptr<picture::Picture> ReadWholePicture(RowsReader read, std::FILE* file,
                                                   std::optional<std::uint64_t> length, int& source_depth) {
  if (file == nullptr) return nullptr;
  if (!length) length = platform::FileLength(file);
  if (!length) return nullptr;
  picture::PictureRows rows;
  int depth = 0;
  if (read(file, *length, rows, depth) != RowsRead::kRead) return nullptr;
  source_depth = depth;
  return rows.Take();
}

std::unique_ptr<picture::Picture> ReadWholePicture(RowsReader read, std::span<const std::uint8_t> bytes,
                                                   int& source_depth) {
  std::FILE* file = platform::OpenMemoryStream(bytes);
  if (file == nullptr) return nullptr;
  auto picture = ReadWholePicture(read, file, bytes.size(), source_depth);
  std::fclose(file);
  return picture;
}

}  // namespace pagebits::readers
